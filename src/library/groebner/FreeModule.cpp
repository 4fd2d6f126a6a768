// Free modules and graded free modules: vectors of ring elements in blocks of the module's own
// pool, the canonical basis, and over sparse polynomial rings the comparators that find leading
// positions under a module term ordering.
#include "Zarta/FreeModule.h"

#include "Zarta/MemPool.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <memory>
#include <new>
#include <ostream>

namespace Zarta {

namespace {

// A vector is one pool block holding myN ring elements side by side. The arithmetic methods work
// slot by slot and leave it to the caller that every vector passed in belongs to this module.
// Derived classes choose whether a term ordering comes on top; storage, basis and arithmetic stay
// here.
class FreeModuleImpl : public FreeModuleBase
{
public:
    FreeModuleImpl(const ring& R, std::int32_t n);

    const ring& myRing() const override { return myR; }
    const ModuleElem& myZero() const override { return *myZeroValue; }
    void myNew(RawVector& out) const override;
    void myNew(RawVector& out, const RawVector& u) const override;
    void myDelete(RawVector& u) const override;
    void mySwap(RawVector& u, RawVector& w) const override;
    void myAssign(RawVector& lhs, const RawVector& u) const override;
    void myNegate(RawVector& lhs, const RawVector& u) const override;
    void myAdd(RawVector& lhs, const RawVector& u, const RawVector& w) const override;
    void mySub(RawVector& lhs, const RawVector& u, const RawVector& w) const override;
    void myMul(RawVector& lhs, ConstRawPtr x, const RawVector& u) const override;
    void myDiv(RawVector& lhs, ConstRawPtr x, const RawVector& u) const override;
    void myOutput(std::ostream& out, const RawVector& u) const override;
    void myOutputSelf(std::ostream& out) const override;
    void myOutput(OpenMathOutput& out, const RawVector& u) const override;
    void myOutputSelf(OpenMathOutput& out) const override;
    bool myIsZero(const RawVector& u) const override;
    bool myIsEqual(const RawVector& u, const RawVector& w) const override;

    std::int32_t myNumCompts() const override { return myN; }
    // The const overload hands out a read-only reference to the slot and the other a writable one,
    // so a write through the latter changes the vector in place. Neither checks pos, which must
    // lie in 0..myN-1.
    ConstRefRingElem myCompt(const RawVector& u, std::int32_t pos) const override
    {
        return Slots(u)[pos];
    }
    RefRingElem myCompt(RawVector& u, std::int32_t pos) const override { return Slots(u)[pos]; }
    FreeModule myAmbientFreeModule() const override { return *mySelf; }
    const std::vector<ModuleElem>& myGens() const override { return myGensValue; }
    // The canonical basis is already tidy, so the same vector serves both calls.
    const std::vector<ModuleElem>& myTidyGens() const override { return myGensValue; }

protected:
    ~FreeModuleImpl() override;
    // The last step of every constructor (the graded one included).
    void myFinishConstruction();

private:
    // Valid for blocks filled by either myNew, which build myN RingElem objects in a row. The
    // pointer is writable even for a const RawVector, so read-only callers keep it as a pointer to
    // const.
    static RingElem* Slots(const RawVector& v) noexcept
    {
        return static_cast<RingElem*>(v.myRawPtr());
    }

    ring myR;
    std::int32_t myN;
    // Mutable because the const methods myNew and myDelete take and return blocks. It is declared
    // before the stored zero and basis, so it exists before them and outlives them; their blocks
    // come from it.
    mutable MemPoolFast myMemMgr;
    std::unique_ptr<ModuleElem> myZeroValue;
    std::vector<ModuleElem> myGensValue;
    // A handle to this very module, copied out by myAmbientFreeModule.
    std::unique_ptr<FreeModule> mySelf;
};

// Virtual calls made while this body runs stop at this class, even when a graded module is being
// built. The elements created here therefore depend only on the overrides above, never on the
// comparator, which does not exist yet.
FreeModuleImpl::FreeModuleImpl(const ring& R, std::int32_t n)
    : myR(R), myN(n),
      myMemMgr(static_cast<std::size_t>(n) * sizeof(RingElem), "FreeModuleImpl.myMemMgr")
{
    // NB: a count held while elements of the module are made; myFinishConstruction discounts
    // it with the stored elements and the self handle.
    myZeroValue = std::make_unique<ModuleElem>(module(this));
    mySelf = std::make_unique<FreeModule>(this);
    myGensValue.reserve(static_cast<std::size_t>(n));
    // Each basis vector starts as a copy of zero and gets a single 1 written into its own slot:
    // for n = 3, i = 1 gives (0, 1, 0). With n = 0 the basis stays empty.
    for (std::int32_t i = 0; i < n; ++i) {
        myGensValue.push_back(*myZeroValue);
        myCompt(myGensValue.back().myRawVector(), i) = 1;
    }
}

// Call it once, as the last act of the most derived constructor: resetting the count keeps the
// handles the module stores to itself from counting as outside users.
void FreeModuleImpl::myFinishConstruction()
{
    myRefCountZero();
}

FreeModuleImpl::~FreeModuleImpl()
{
    mySelf.reset();
    myGensValue.clear();
    myZeroValue.reset();
}

// Builds the zero vector. If a slot's constructor throws, built tells how many slots exist: a
// failure at slot 2 destroys slots 1 and 0, returns the block and rethrows. out is written only on
// success, so a failed call leaves it as it was.
void FreeModuleImpl::myNew(RawVector& out) const
{
    void* block = myMemMgr.alloc();
    RingElem* slots = static_cast<RingElem*>(block);
    std::int32_t built = 0;
    try {
        for (; built < myN; ++built)
            new (slots + built) RingElem(myR);
    } catch (...) {
        while (built > 0)
            slots[--built].~RingElem();
        myMemMgr.free(block);
        throw;
    }
    out = RawVector(block);
}

// Same scheme as the zero vector, with each slot copy-constructed from u. The slots are raw memory
// here, so placement new is needed; assignment, as in myAssign, requires elements that already
// exist.
void FreeModuleImpl::myNew(RawVector& out, const RawVector& u) const
{
    void* block = myMemMgr.alloc();
    RingElem* slots = static_cast<RingElem*>(block);
    const RingElem* from = Slots(u);
    std::int32_t built = 0;
    try {
        for (; built < myN; ++built)
            new (slots + built) RingElem(from[built]);
    } catch (...) {
        while (built > 0)
            slots[--built].~RingElem();
        myMemMgr.free(block);
        throw;
    }
    out = RawVector(block);
}

void FreeModuleImpl::myDelete(RawVector& u) const
{
    RingElem* slots = Slots(u);
    // A vector without a block has nothing to destroy.
    if (slots == nullptr)
        return;
    // The pool knows nothing of the elements in its blocks, so their destructors must run before
    // the block goes back.
    for (std::int32_t i = myN; i > 0; --i)
        slots[i - 1].~RingElem();
    myMemMgr.free(slots);
    // Drops the pointer to the freed block, so that u no longer refers to memory the pool may hand
    // out again.
    u = RawVector();
}

// Exchanges the block pointers only, at a cost independent of myN and without touching an element.
void FreeModuleImpl::mySwap(RawVector& u, RawVector& w) const
{
    std::swap(u, w);
}

void FreeModuleImpl::myAssign(RawVector& lhs, const RawVector& u) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    for (std::int32_t i = 0; i < myN; ++i)
        l[i] = a[i];
}

void FreeModuleImpl::myNegate(RawVector& lhs, const RawVector& u) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    for (std::int32_t i = 0; i < myN; ++i)
        l[i] = -a[i];
}

// Each sum is formed as a separate value before it is assigned, and slot i depends on slot i
// alone, so lhs may be the same vector as u or w.
void FreeModuleImpl::myAdd(RawVector& lhs, const RawVector& u, const RawVector& w) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    const RingElem* b = Slots(w);
    for (std::int32_t i = 0; i < myN; ++i)
        l[i] = a[i] + b[i];
}

void FreeModuleImpl::mySub(RawVector& lhs, const RawVector& u, const RawVector& w) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    const RingElem* b = Slots(w);
    for (std::int32_t i = 0; i < myN; ++i)
        l[i] = a[i] - b[i];
}

// Calls the ring directly on raw values, with x as the left factor. x must be a raw element of
// myR, since no owner is checked at this level.
void FreeModuleImpl::myMul(RawVector& lhs, ConstRawPtr x, const RawVector& u) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    for (std::int32_t i = 0; i < myN; ++i)
        myR->myMul(raw(RefRingElem(l[i])), x, raw(ConstRefRingElem(a[i])));
}

// x is the divisor although it comes before u in the parameters: slot i becomes a[i] / x. Whether
// the division is possible is left to the ring.
void FreeModuleImpl::myDiv(RawVector& lhs, ConstRawPtr x, const RawVector& u) const
{
    RingElem* l = Slots(lhs);
    const RingElem* a = Slots(u);
    for (std::int32_t i = 0; i < myN; ++i)
        myR->myDiv(raw(RefRingElem(l[i])), raw(ConstRefRingElem(a[i])), x);
}

void FreeModuleImpl::myOutput(std::ostream& out, const RawVector& u) const
{
    const RingElem* a = Slots(u);
    out << "[" << a[0];
    for (std::int32_t i = 1; i < myN; ++i)
        out << ", " << a[i];
    out << "]";
}

void FreeModuleImpl::myOutputSelf(std::ostream& out) const
{
    out << "FreeModule(" << myR << ", " << myN << ")";
}

void FreeModuleImpl::myOutput(OpenMathOutput& out, const RawVector& u) const
{
    const RingElem* a = Slots(u);
    out->mySendApplyStart();
    out << OpenMathSymbol("???", "FreeModuleElement");
    // The module goes out before the components, so that a reader knows the ring and the number of
    // components when the entries arrive.
    myOutputSelf(out);
    for (std::int32_t i = 0; i < myN; ++i)
        out << a[i];
    out->mySendApplyEnd();
}

void FreeModuleImpl::myOutputSelf(OpenMathOutput& out) const
{
    out->mySendApplyStart();
    out << OpenMathSymbol("???", "FreeModule");
    out << myR;
    out << MachineInteger(myN);
    out->mySendApplyEnd();
}

bool FreeModuleImpl::myIsZero(const RawVector& u) const
{
    const RingElem* a = Slots(u);
    for (std::int32_t i = 0; i < myN; ++i)
        if (!IsZero(a[i]))
            return false;
    return true;
}

bool FreeModuleImpl::myIsEqual(const RawVector& u, const RawVector& w) const
{
    const RingElem* a = Slots(u);
    const RingElem* b = Slots(w);
    for (std::int32_t i = 0; i < myN; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A plain free module: built and finished at once.
class PlainFreeModuleImpl final : public FreeModuleImpl
{
public:
    // The base constructor does not finish the module itself, because a graded module still has
    // its comparator to build; here nothing is left to do.
    PlainFreeModuleImpl(const ring& R, std::int32_t n) : FreeModuleImpl(R, n)
    {
        myFinishConstruction();
    }
};

// ---------------------------------------------------------------------------------------------
// Graded free modules

// Finds leading positions and compares non-zero vectors under a module term ordering.  The
// position order is 0, 1, ..., n-1: the position met first is the greater.
class CmpBase
{
public:
    explicit CmpBase(const std::vector<degree>& shifts) : myShifts(shifts) {}
    virtual ~CmpBase() = default;

    // Both methods need non-zero vectors, since a zero vector has no leading position.
    virtual std::int32_t myLPos(const ModuleElem& v) const = 0;
    virtual int myCmp(const ModuleElem& u, const ModuleElem& w) const = 0;

    // d = wdeg(v_L) + shift_L for the leading position L.
    void myWDeg(degree& d, const ModuleElem& v) const { d = myDeg(v, myLPos(v)); }
    // CmpWDeg of the leading components, shifts not added.
    int myCmpWDeg(const ModuleElem& u, const ModuleElem& w) const
    {
        return CmpWDeg(u[myLPos(u)], w[myLPos(w)]);
    }

protected:
    // d(v, p): the weighted degree of component p (non-zero) plus the shift of p.
    degree myDeg(const ModuleElem& v, std::int32_t p) const
    {
        // Example: with shifts (0, 5) and weights 1, the vector (x^3, y) has degree 3 at position
        // 0 and 1 + 5 = 6 at position 1, so position 1 leads.
        return wdeg(v[p]) + myShifts[static_cast<std::size_t>(p)];
    }
    // 1 when a is met first, -1 when b is, 0 for a = b.
    static int CmpPos(std::int32_t a, std::int32_t b) noexcept
    {
        return a == b ? 0 : (a < b ? 1 : -1);
    }
    // The first non-zero position; the free-text error "vector is zero" otherwise.
    static std::int32_t FirstPos(const ModuleElem& v, const char* where)
    {
        const std::int32_t n = NumCompts(AsFreeModule(owner(v)));
        for (std::int32_t p = 0; p < n; ++p)
            if (!IsZero(v[p]))
                return p;
        ZARTA_THROW("vector is zero", where);
    }

    // One shift for each component; the searches for the leading position also take the number of
    // components from its size.
    std::vector<degree> myShifts;
};

// Compares by shifted degree, then position, then power product. For zero shifts and x > y, the
// vector (y^2, 0) is greater than (0, x^2): the degrees tie and position 0 decides before the
// power products are looked at.
class WDegPosTOCmp final : public CmpBase
{
public:
    using CmpBase::CmpBase;

    std::int32_t myLPos(const ModuleElem& v) const override
    {
        std::int32_t best = FirstPos(v, "LPos(v)");
        degree bestDeg = myDeg(v, best);
        const std::int32_t n = static_cast<std::int32_t>(myShifts.size());
        for (std::int32_t p = best + 1; p < n; ++p) {
            if (IsZero(v[p]))
                continue;
            degree d = myDeg(v, p);
            // Only a strictly greater degree replaces the best, so among equal degrees the first
            // position wins. With zero shifts and weights 1, (x, z^2, y^2) has degrees 1, 2, 2 and
            // yields position 1.
            if (cmp(bestDeg, d) < 0) {
                best = p;
                bestDeg = d;
            }
        }
        return best;
    }

    int myCmp(const ModuleElem& u, const ModuleElem& w) const override
    {
        const std::int32_t a = myLPos(u);
        const std::int32_t b = myLPos(w);
        if (const int c = cmp(myDeg(u, a), myDeg(w, b)); c != 0)
            return c;
        if (const int c = CmpPos(a, b); c != 0)
            return c;
        // Here a equals b, otherwise CmpPos would have decided, so w[a] is also the leading
        // component of w.
        return cmp(LPP(u[a]), LPP(w[a]));
    }
};

// Compares by shifted degree, then power product, then position. For zero shifts and x > y, the
// vector (y^2, 0) is smaller than (0, x^2), the reverse of what WDegPosTOCmp answers.
class WDegTOPosCmp final : public CmpBase
{
public:
    using CmpBase::CmpBase;

    std::int32_t myLPos(const ModuleElem& v) const override
    {
        std::int32_t best = FirstPos(v, "LPos(v)");
        degree bestDeg = myDeg(v, best);
        const std::int32_t n = static_cast<std::int32_t>(myShifts.size());
        for (std::int32_t p = best + 1; p < n; ++p) {
            if (IsZero(v[p]))
                continue;
            degree d = myDeg(v, p);
            const int c = cmp(bestDeg, d);
            // On equal degrees the greater power product takes over: (x, z^2, y^2) with zero
            // shifts, weights 1 and y > z yields position 2. When the power products are equal
            // too, as in (x, x), the earlier position stays.
            if (c < 0 || (c == 0 && LPP(v[best]) < LPP(v[p]))) {
                best = p;
                bestDeg = d;
            }
        }
        return best;
    }

    int myCmp(const ModuleElem& u, const ModuleElem& w) const override
    {
        const std::int32_t a = myLPos(u);
        const std::int32_t b = myLPos(w);
        if (const int c = cmp(myDeg(u, a), myDeg(w, b)); c != 0)
            return c;
        if (const int c = cmp(LPP(u[a]), LPP(w[b])); c != 0)
            return c;
        return CmpPos(a, b);
    }
};

// Adds to the common vector storage an ordering and the comparator matching it. The number of
// components comes from the ordering, which keeps the slots and the shifts equal in number.
class GradedFreeModuleImpl final : public FreeModuleImpl
{
public:
    GradedFreeModuleImpl(const SparsePolyRing& P, const ModuleTermOrdering& Ord)
        : FreeModuleImpl(P, NumComponents(Ord)), myOrd(Ord)
    {
        if (IsWDegPosTO(Ord))
            myCmpPtr = std::make_unique<WDegPosTOCmp>(shifts(Ord));
        else if (IsWDegTOPos(Ord))
            myCmpPtr = std::make_unique<WDegTOPosCmp>(shifts(Ord));
        else
            ZARTA_THROW("ModuleTermOrdering not implemented", "GradedModuleCmpBase");
        // Comes after the choice of comparator, so an ordering of another kind raises its error
        // before the module counts as finished.
        myFinishConstruction();
    }

    const ModuleTermOrdering& myOrdering() const noexcept { return myOrd; }
    const CmpBase& myComparator() const noexcept { return *myCmpPtr; }

private:
    ~GradedFreeModuleImpl() override { myCmpPtr.reset(); }

    ModuleTermOrdering myOrd;
    std::unique_ptr<CmpBase> myCmpPtr;
};

// The gate for everything that needs an ordering: a plain free module fails the cast just like a
// module that is not free. where names the public function the user called, so the error points
// there.
const GradedFreeModuleImpl* GradedImpl(const module& M, const char* where)
{
    const auto* G = dynamic_cast<const GradedFreeModuleImpl*>(M.myRawPtr());
    if (G == nullptr)
        ZARTA_THROW(ERR::NotGradedModule, where);
    return G;
}

// The comparator of v's module, whose zero vector raises "vector is zero" with where.
const CmpBase& ComparatorOf(const ModuleElem& v, const char* where)
{
    // The kind of module is checked before the vector, so a zero vector of an ungraded module
    // reports the missing grading. The comparator returned belongs to the module and must not
    // outlive it.
    const GradedFreeModuleImpl* G = GradedImpl(owner(v), where);
    if (IsZero(v))
        ZARTA_THROW("vector is zero", where);
    return G->myComparator();
}

} // namespace

FreeModule::FreeModule(const FreeModuleBase* M) noexcept : module(M) {}

// Converts through the checked AsFreeModule, so a module of another kind raises an error. That
// function builds its result with the pointer constructor above, hence no recursion.
FreeModule::FreeModule(const module& M) : module(AsFreeModule(M)) {}

FreeModule NewFreeModule(const ring& R, const MachineInteger& n)
{
    if (IsNegative(n))
        ZARTA_THROW(ERR::NotNonNegative, "NewFreeModule(R,n)");
    // Over a sparse polynomial ring the result is always graded, so LPos, LPP and wdeg work on its
    // elements; a plain module arises only for other rings. The sign of n is tested first so that
    // the error names this function.
    if (IsSparsePolyRing(R))
        return NewGradedFreeModule(SparsePolyRing(R), n);
    return FreeModule(new PlainFreeModuleImpl(R, NumericCast<std::int32_t>(n)));
}

FreeModule NewGradedFreeModule(const SparsePolyRing& P, const MachineInteger& n)
{
    if (IsNegative(n))
        ZARTA_THROW(ERR::NotNonNegative, "NewGradedFreeModule(P,n)");
    // Without an ordering from the caller, the degree comes first, then the term, then the
    // position, based on the ordering of the power products of P.
    return FreeModule(new GradedFreeModuleImpl(P, NewWDegTOPos(ordering(PPM(P)), n)));
}

FreeModule NewFreeModule(const ring& R, const ModuleTermOrdering& Ord)
{
    if (!IsSparsePolyRing(R))
        ZARTA_THROW(ERR::NotSparsePolyRing, "NewFreeModule(R, Ord)");
    return FreeModule(new GradedFreeModuleImpl(SparsePolyRing(R), Ord));
}

bool IsFreeModule(const module& M)
{
    // Graded modules pass as well, since their class derives from FreeModuleImpl.
    return dynamic_cast<const FreeModuleImpl*>(M.myRawPtr()) != nullptr;
}

bool IsGradedFreeModule(const module& M)
{
    return dynamic_cast<const GradedFreeModuleImpl*>(M.myRawPtr()) != nullptr;
}

FreeModule AsFreeModule(const module& M)
{
    const auto* F = dynamic_cast<const FreeModuleImpl*>(M.myRawPtr());
    if (F == nullptr)
        ZARTA_THROW(ERR::NotFreeModule, "AsFreeModule(module)");
    return FreeModule(F);
}

FreeModule AsGradedFreeModule(const module& M)
{
    return FreeModule(GradedImpl(M, "AsGradedFreeModule(module)"));
}

std::int32_t NumCompts(const FreeModule& M)
{
    return M->myNumCompts();
}

const std::vector<ModuleElem>& gens(const FreeModule& M)
{
    return M->myGens();
}

// The reference points into the module and is good only while the module lives.
const ModuleTermOrdering& ordering(const FreeModule& M)
{
    return GradedImpl(M, "ordering(M)")->myOrdering();
}

const std::vector<degree>& shifts(const FreeModule& M)
{
    return shifts(GradedImpl(M, "shifts(M)")->myOrdering());
}

// Needs no ordering, so it works over plain free modules too, unlike LPos, and it can differ from
// LPos: for (x, y^2) with zero shifts and weights 1 it gives 0 where LPos gives 1.
std::int32_t FirstNonZeroPos(const ModuleElem& v)
{
    const FreeModule M = AsFreeModule(owner(v));
    const std::int32_t n = NumCompts(M);
    for (std::int32_t p = 0; p < n; ++p)
        if (!IsZero(v[p]))
            return p;
    ZARTA_THROW("vector is zero", "FirstNonZeroPos(vector)");
}

std::int32_t LPos(const ModuleElem& v)
{
    return ComparatorOf(v, "LPos(v)").myLPos(v);
}

ConstRefPPMonoidElem LPP(const ModuleElem& v)
{
    const std::int32_t p = ComparatorOf(v, "LPP(v)").myLPos(v);
    return LPP(v[p]);
}

degree wdeg(const ModuleElem& v)
{
    const CmpBase& C = ComparatorOf(v, "wdeg(v)");
    // The degree must be created with the grading dimension of the ordering; myWDeg then
    // overwrites its value.
    degree d(GradingDim(ordering(AsFreeModule(owner(v)))));
    C.myWDeg(d, v);
    return d;
}

int CmpWDeg(const ModuleElem& u, const ModuleElem& w)
{
    if (owner(u) != owner(w))
        ZARTA_THROW(ERR::MixedModules, "CmpWDeg(v1, v2)");
    const CmpBase& C = ComparatorOf(u, "CmpWDeg(v1, v2)");
    // ComparatorOf has tested only u. The owners are equal, so w needs no test of its module, but
    // it does need its own test for zero.
    if (IsZero(w))
        ZARTA_THROW("vector is zero", "CmpWDeg(v1, v2)");
    return C.myCmpWDeg(u, w);
}

bool IsHomog(const ModuleElem& v)
{
    const GradedFreeModuleImpl* G = GradedImpl(owner(v), "IsHomog(v)");
    if (IsZero(v))
        return true;
    const std::vector<degree>& s = shifts(G->myOrdering());
    const std::int32_t f = FirstNonZeroPos(v);
    // If v is homogeneous, every non-zero component has the same shifted degree, so the first one
    // can serve as the reference.
    const degree D = wdeg(v[f]) + s[static_cast<std::size_t>(f)];
    const std::int32_t n = G->myNumCompts();
    // Starts at f and not after it, because component f must itself be homogeneous even though its
    // degree matches trivially.
    for (std::int32_t i = f; i < n; ++i) {
        if (IsZero(v[i]))
            continue;
        // Both tests are needed, as wdeg sees only the leading degree of a component. With shifts
        // (0, 1) and weights 1, (x^2, y) passes with 2 + 0 = 1 + 1, while (x^2, y^2) fails with 2
        // against 3.
        if (!IsHomog(v[i]) || cmp(wdeg(v[i]) + s[static_cast<std::size_t>(i)], D) != 0)
            return false;
    }
    return true;
}

} // namespace Zarta
