// Divisibility masks: their output, the rule handle, and the five mask rules.
#include "Zarta/DivMask.h"

#include "Zarta/error.h"

#include <cstdint>
#include <ostream>

namespace Zarta {

namespace {

// The number of bits in a mask.
constexpr std::int32_t maskBits = 32;

void CheckNumIndets(std::int32_t NumIndets)
{
    if (NumIndets < 0)
        ZARTA_THROW(ERR::BadArg, "myAssignFromExpv(dm, expv, NumIndets)");
}

constexpr std::uint32_t Bit(std::int32_t i) noexcept
{
    return std::uint32_t{1} << i;
}

} // namespace

std::ostream& operator<<(std::ostream& out, DivMask dm)
{
    char bits[maskBits + 1];
    for (std::int32_t i = 0; i < maskBits; ++i)
        bits[maskBits - 1 - i] = (dm.myBits() & Bit(i)) != 0 ? '1' : '0';
    bits[maskBits] = '\0';
    return out << "DivMask(" << bits << ")";
}

DivMaskRuleBase::~DivMaskRuleBase() = default;

DivMaskRule::DivMaskRule(DivMaskRuleBase* rule) : myRule(rule)
{
    if (myRule == nullptr)
        ZARTA_THROW(ERR::SERIOUS, "DivMaskRule(DivMaskRuleBase*)");
    myRule->myRefCountInc();
}

DivMaskRule::DivMaskRule(const DivMaskRule& other) noexcept : myRule(other.myRule)
{
    myRule->myRefCountInc();
}

DivMaskRule& DivMaskRule::operator=(const DivMaskRule& other) noexcept
{
    // NB: increment first, so self-assignment never lets the count reach 0.
    other.myRule->myRefCountInc();
    myRule->myRefCountDec();
    myRule = other.myRule;
    return *this;
}

DivMaskRule::~DivMaskRule()
{
    myRule->myRefCountDec();
}

std::ostream& operator<<(std::ostream& out, const DivMaskRule& rule)
{
    rule->myOutputSelf(out);
    return out;
}

namespace DvMskRule {

// Every mask is empty.
class NullImpl final : public DivMaskRuleBase
{
public:
    void myAssignFromExpv(DivMask& dm, const std::uint16_t* /*expv*/,
                          std::int32_t NumIndets) const override
    {
        CheckNumIndets(NumIndets);
        dm = DivMask();
    }
    void myOutputSelf(std::ostream& out) const override { out << "DivMaskNull"; }
};

// Bit i records e_i > 0 for the first 32 indeterminates; later ones are ignored.
class SingleBitImpl final : public DivMaskRuleBase
{
public:
    void myAssignFromExpv(DivMask& dm, const std::uint16_t* expv,
                          std::int32_t NumIndets) const override
    {
        CheckNumIndets(NumIndets);
        const std::int32_t n = NumIndets < maskBits ? NumIndets : maskBits;
        std::uint32_t word = 0;
        for (std::int32_t i = 0; i < n; ++i)
            if (expv[i] > 0)
                word |= Bit(i);
        dm = DivMask(word);
    }
    void myOutputSelf(std::ostream& out) const override { out << "DivMaskSingleBit"; }
};

// Bit i mod 32 records e_i > 0 for every indeterminate, so indeterminates 32 apart share a bit.
class SingleBitWrapImpl final : public DivMaskRuleBase
{
public:
    void myAssignFromExpv(DivMask& dm, const std::uint16_t* expv,
                          std::int32_t NumIndets) const override
    {
        CheckNumIndets(NumIndets);
        std::uint32_t word = 0;
        for (std::int32_t i = 0; i < NumIndets; ++i)
            if (expv[i] > 0)
                word |= Bit(i % maskBits);
        dm = DivMask(word);
    }
    void myOutputSelf(std::ostream& out) const override { out << "DivMaskSingleBitWrap"; }
};

// With few indeterminates the spare bits record each exponent in steps of 2, so that a mask can
// show that x^3 does not divide x^2, which single bits cannot.
class EvenPowersImpl final : public DivMaskRuleBase
{
public:
    void myAssignFromExpv(DivMask& dm, const std::uint16_t* expv,
                          std::int32_t NumIndets) const override
    {
        CheckNumIndets(NumIndets);
        const std::int32_t n = NumIndets;
        if (n == 0) {
            // No exponents, so nothing to record (and no e_0 for the left-over bits).
            dm = DivMask();
            return;
        }
        std::uint32_t word = 0;
        std::int32_t used = 0; // bits 0 .. used-1 are assigned a condition
        if (n <= maskBits / 2) {
            const std::int32_t levels = maskBits / n;
            for (std::int32_t level = 0; level < levels; ++level)
                for (std::int32_t j = 0; j < n; ++j)
                    if (expv[j] > 2 * level)
                        word |= Bit(level * n + j);
            used = levels * n;
        } else {
            for (std::int32_t i = 0; i < n; ++i)
                if (expv[i] > 0)
                    word |= Bit(i % maskBits);
            used = n;
        }
        // NB: fewer than n bits are left over in either case, so k stays below n.
        for (std::int32_t k = 0; used + k < maskBits; ++k)
            if (expv[k] > 1)
                word |= Bit(used + k);
        dm = DivMask(word);
    }
    void myOutputSelf(std::ostream& out) const override { out << "DivMaskEvenPowers"; }
};

// Spreads each exponent over ceil(sqrt(e)) bits of a per-indeterminate sequence, so that large
// exponents of many indeterminates still leave distinguishing bits.
class HashingImpl final : public DivMaskRuleBase
{
public:
    void myAssignFromExpv(DivMask& dm, const std::uint16_t* expv,
                          std::int32_t NumIndets) const override
    {
        CheckNumIndets(NumIndets);
        std::uint32_t word = 0;
        for (std::int32_t i = 0; i < NumIndets; ++i) {
            const std::int32_t e = expv[i];
            if (e == 0)
                continue;
            // The stride is odd, so the 32 positions of one sequence are distinct.
            const std::int32_t stride = (24 * (i / maskBits) + 13) % maskBits;
            std::int32_t b = i % maskBits;
            for (std::int32_t t = 0; t < maskBits && t * t < e; ++t) {
                word |= Bit(b);
                b = (b + stride) % maskBits;
            }
        }
        dm = DivMask(word);
    }
    void myOutputSelf(std::ostream& out) const override { out << "DivMaskHashing"; }
};

} // namespace DvMskRule

DivMaskRule NewDivMaskNull()
{
    return DivMaskRule(new DvMskRule::NullImpl);
}

DivMaskRule NewDivMaskSingleBit()
{
    return DivMaskRule(new DvMskRule::SingleBitImpl);
}

DivMaskRule NewDivMaskSingleBitWrap()
{
    return DivMaskRule(new DvMskRule::SingleBitWrapImpl);
}

DivMaskRule NewDivMaskEvenPowers()
{
    return DivMaskRule(new DvMskRule::EvenPowersImpl);
}

DivMaskRule NewDivMaskHashing()
{
    return DivMaskRule(new DvMskRule::HashingImpl);
}

} // namespace Zarta
