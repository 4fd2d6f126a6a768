// Term orderings of power products: the abstract ordering, its counted handle, the factories of
// the lexicographic, degree-lexicographic, degree-reverse-lexicographic and matrix orderings,
// their integer matrices, and the constructors that name an ordering before its number of
// indeterminates is known.
#ifndef ZARTA_PPORDERING_H
#define ZARTA_PPORDERING_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/matrix.h"

#include <cstdint>
#include <iosfwd>

namespace Zarta {

class PPOrdering;

// An immutable term ordering on a fixed number of indeterminates, whose first GradingDim matrix
// rows are grading weights.  It compares nothing itself: the power-product monoids pick their
// comparison from its kind (IsLex, IsStdDegLex, IsStdDegRevLex) or from its matrix (OrdMat).
class PPOrderingBase : protected IntrusiveReferenceCount
{
    friend class PPOrdering;

public:
    std::int32_t myNumIndets() const noexcept { return myNumIndetsValue; }
    std::int32_t myGradingDim() const noexcept { return myGradingDimValue; }

    // Writes the ordering's own text, such as "PPOrderingLex(3)".
    virtual void myOutputSelf(std::ostream& out) const = 0;
    // Sends the ordering as an OpenMath application of its zarta symbol to its sizes.
    virtual void myOutputSelf(OpenMathOutput& out) const = 0;
    // Writes the ordering's NumIndets x NumIndets integer matrix into M.  Precondition: M has
    // that size, its ring is the integers and every entry is writable.
    virtual void myOrderMatrix(MatrixView& M) const = 0;

protected:
    PPOrderingBase(std::int32_t NumIndets, std::int32_t GradingDim) noexcept;
    ~PPOrderingBase() override;

private:
    const std::int32_t myNumIndetsValue;
    const std::int32_t myGradingDimValue;
};

// Handle sharing one ordering; copies share it and the last handle deletes it.
class PPOrdering
{
public:
    // Takes a newly created (or already held) ordering.  Precondition: ord is not null.
    explicit PPOrdering(const PPOrderingBase* ord) noexcept;
    PPOrdering(const PPOrdering& other) noexcept;
    PPOrdering& operator=(const PPOrdering& other) noexcept;
    ~PPOrdering();

    const PPOrderingBase* operator->() const noexcept { return myPtr; }
    // The shared ordering; two handles hold the same ordering exactly when these are equal.
    const PPOrderingBase* myRawPtr() const noexcept { return myPtr; }

private:
    const PPOrderingBase* myPtr;
};

// New orderings in fresh handles.  n is the number of indeterminates.
// Lexicographic, grading dimension 0.  ERR::BadArg (where "NewLexOrdering(n)") for n < 1.
PPOrdering NewLexOrdering(const MachineInteger& NumIndets);
// Standard degree, then lexicographic; grading dimension 1.  ERR::BadArg (where
// "NewStdDegLexOrdering(n)") for n < 1.
PPOrdering NewStdDegLexOrdering(const MachineInteger& NumIndets);
// Standard degree, then reverse lexicographic; grading dimension 1.  ERR::BadArg (where
// "NewStdDegRevLexOrdering(n)") for n < 1.
PPOrdering NewStdDegRevLexOrdering(const MachineInteger& NumIndets);
// The ordering by the weights M*x compared lexicographically, whose first GradingDim rows are
// the grading.  The ordering keeps its own integer copy of M.  Checks in order: ERR::BadArg
// (where "NewMatrixOrdering(n,gd,M)") unless n > 0 and 0 <= GradingDim <= NumRows(M), and also
// when an entry of M is not an integer; then, with where "MatrixOrderingImpl ctor",
// ERR::BadMatrixSize unless M has n columns and n rows, ERR::NotFullRank unless M has rank n.
// Whether M defines a term ordering is tested by the order-vector monoids that are built on it.
PPOrdering NewMatrixOrdering(const MachineInteger& NumIndets, const MachineInteger& GradingDim,
                             const ConstMatrixView& M);

std::int32_t NumIndets(const PPOrdering& ord) noexcept;
std::int32_t GradingDim(const PPOrdering& ord) noexcept;
// Whether ord was made by NewLexOrdering, NewStdDegLexOrdering or NewStdDegRevLexOrdering; a
// matrix ordering answers false to all three, whatever its matrix.
bool IsLex(const PPOrdering& ord) noexcept;
bool IsStdDegLex(const PPOrdering& ord) noexcept;
bool IsStdDegRevLex(const PPOrdering& ord) noexcept;
// A new dense NumIndets x NumIndets matrix over RingZ() holding the ordering's matrix.
// ERR::NoGlobalMgr (where "RingZ()") without a global manager.
matrix OrdMat(const PPOrdering& ord);

// Writes (sends) the ordering's own form.
std::ostream& operator<<(std::ostream& out, const PPOrdering& ord);
OpenMathOutput& operator<<(OpenMathOutput& out, const PPOrdering& ord);

// Names an ordering before the number of indeterminates is known; the monoid factories call it
// with the number of indeterminate names.  Stateless.
class PPOrderingCtor
{
public:
    virtual ~PPOrderingCtor() = default;
    // A new ordering on NumIndets indeterminates; the factory's errors pass through.
    virtual PPOrdering operator()(const MachineInteger& NumIndets) const = 0;

protected:
    constexpr PPOrderingCtor() noexcept = default;
    PPOrderingCtor(const PPOrderingCtor&) = default;
    PPOrderingCtor& operator=(const PPOrderingCtor&) = default;
};

class LexCtor final : public PPOrderingCtor
{
public:
    constexpr LexCtor() noexcept = default;
    PPOrdering operator()(const MachineInteger& NumIndets) const override;
};

class StdDegLexCtor final : public PPOrderingCtor
{
public:
    constexpr StdDegLexCtor() noexcept = default;
    PPOrdering operator()(const MachineInteger& NumIndets) const override;
};

class StdDegRevLexCtor final : public PPOrderingCtor
{
public:
    constexpr StdDegRevLexCtor() noexcept = default;
    PPOrdering operator()(const MachineInteger& NumIndets) const override;
};

// The constructors of the three fixed orderings, valid from static initialisation on.
extern const LexCtor lex;
extern const StdDegLexCtor StdDegLex;
extern const StdDegRevLexCtor StdDegRevLex;

} // namespace Zarta

#endif // ZARTA_PPORDERING_H
