// Divisibility masks: 32-bit summaries of exponent vectors that reject most non-divisors with
// one word operation, and the shared rules that compute them.
#ifndef ZARTA_DIVMASK_H
#define ZARTA_DIVMASK_H

#include "Zarta/IntrusiveReferenceCount.h"

#include <cstdint>
#include <iosfwd>

namespace Zarta {

// A set of 32 bits, numbered 0 to 31, held in one 32-bit word.  A rule computes it from a power
// product's exponents so that whenever t divides u, IsSubset(mask(t), mask(u)) holds.
class DivMask
{
public:
    // The empty mask.
    constexpr DivMask() noexcept : myWord(0) {}
    // The mask whose bit i is bit i of word.
    constexpr explicit DivMask(std::uint32_t word) noexcept : myWord(word) {}

    // The bits as one word, bit i of the mask being bit i of the word.
    constexpr std::uint32_t myBits() const noexcept { return myWord; }

    DivMask& operator&=(DivMask other) noexcept
    {
        myWord &= other.myWord;
        return *this;
    }
    DivMask& operator|=(DivMask other) noexcept
    {
        myWord |= other.myWord;
        return *this;
    }

    friend constexpr DivMask operator&(DivMask a, DivMask b) noexcept
    {
        return DivMask(a.myWord & b.myWord);
    }
    friend constexpr DivMask operator|(DivMask a, DivMask b) noexcept
    {
        return DivMask(a.myWord | b.myWord);
    }
    friend constexpr bool operator==(DivMask a, DivMask b) noexcept { return a.myWord == b.myWord; }
    friend constexpr bool operator!=(DivMask a, DivMask b) noexcept { return !(a == b); }

    // Whether every bit set in a is also set in b: the quick necessary test for divisibility.
    friend constexpr bool IsSubset(DivMask a, DivMask b) noexcept
    {
        return (a.myWord & ~b.myWord) == 0;
    }

private:
    std::uint32_t myWord;
};

// Writes "DivMask(" then the 32 bits as 0 and 1, from bit 31 down to bit 0, then ")".
std::ostream& operator<<(std::ostream& out, DivMask dm);

class DivMaskRule;

// Abstract rule computing divisibility masks from exponent vectors.  Each rule sets a bit only
// when one fixed exponent exceeds a threshold, so raising exponents never clears a bit.
// Concrete rules are made by the NewDivMask* factories and shared through DivMaskRule handles.
class DivMaskRuleBase : protected IntrusiveReferenceCount
{
    friend class DivMaskRule;

public:
    // Overwrites dm with the mask of the NumIndets exponents at expv.  Precondition: expv points
    // to NumIndets exponents (it may be null when NumIndets is 0); no indeterminates give the
    // empty mask.  ERR::BadArg (where "myAssignFromExpv(dm, expv, NumIndets)") for
    // NumIndets < 0, leaving dm unchanged.
    virtual void myAssignFromExpv(DivMask& dm, const std::uint16_t* expv,
                                  std::int32_t NumIndets) const = 0;
    // Writes the rule's name, such as "DivMaskEvenPowers".
    virtual void myOutputSelf(std::ostream& out) const = 0;

protected:
    DivMaskRuleBase() = default;
    ~DivMaskRuleBase() override;
};

// Handle sharing one mask rule; copies share the rule and the last handle deletes it.
class DivMaskRule
{
public:
    // Takes ownership of a newly created rule.  ERR::SERIOUS (where
    // "DivMaskRule(DivMaskRuleBase*)") for a null pointer.
    explicit DivMaskRule(DivMaskRuleBase* rule);
    DivMaskRule(const DivMaskRule& other) noexcept;
    DivMaskRule& operator=(const DivMaskRule& other) noexcept;
    ~DivMaskRule();

    const DivMaskRuleBase* operator->() const noexcept { return myRule; }
    // The shared rule; handles compare equal as rules exactly when these pointers are equal.
    const DivMaskRuleBase* myRawPtr() const noexcept { return myRule; }

private:
    DivMaskRuleBase* myRule;
};

// Each factory returns a new rule in a fresh handle.  With n = NumIndets and e_i the exponents:

// No bits at all: every mask test passes.  Prints "DivMaskNull".
DivMaskRule NewDivMaskNull();
// Bit i when e_i > 0, for i < 32 only.  Prints "DivMaskSingleBit".
DivMaskRule NewDivMaskSingleBit();
// Bit (i mod 32) when e_i > 0, for every i.  Prints "DivMaskSingleBitWrap".
DivMaskRule NewDivMaskSingleBitWrap();
// For n <= 16, a = 32 / n levels of n bits: bit L*n + j when e_j > 2*L, then the bits a*n to 31
// in order, bit a*n + k when e_k > 1.  For n >= 17, bit (i mod 32) when e_i > 0 and, for
// n <= 31, bit n + k when e_k > 1 up to bit 31.  Prints "DivMaskEvenPowers".
DivMaskRule NewDivMaskEvenPowers();
// For each e_i > 0, the first min(32, ceil(sqrt(e_i))) positions of the sequence starting at
// bit i mod 32 with the odd stride (24*(i div 32) + 13) mod 32.  Prints "DivMaskHashing".
DivMaskRule NewDivMaskHashing();

// Writes the rule's name (its myOutputSelf).
std::ostream& operator<<(std::ostream& out, const DivMaskRule& rule);

} // namespace Zarta

#endif // ZARTA_DIVMASK_H
