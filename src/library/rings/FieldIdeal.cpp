// The one ideal implementation of the fields that bring none of their own.
#include "Zarta/FieldIdeal.h"

#include "Zarta/error.h"

namespace Zarta {

namespace {

// An ideal of a field: zero exactly when the tidy list is empty, else the whole field with the
// tidy list [1].  Both flags are always settled, True for zero and False for the whole field.
class FieldIdealImpl : public IdealBase
{
public:
    FieldIdealImpl(const ring& R, const std::vector<RingElem>& gens) : myR(R), myGensList(gens)
    {
        for (const RingElem& g : gens)
            if (!IsZero(g)) {
                myTidyList.emplace_back(one(R));
                break;
            }
        mySetFlags();
    }

    IdealBase* myClone() const override { return new FieldIdealImpl(*this); }
    const ring& myRing() const override { return myR; }
    bool myIsZero() const override { return myTidyList.empty(); }
    bool myIsOne() const override { return !myTidyList.empty(); }
    bool myIsElem(ConstRawPtr r) const override { return myR->myIsZero(r) || myIsOne(); }
    void myReduceMod(RawPtr r) const override
    {
        if (myIsOne())
            myR->myAssignZero(r);
    }

    void myAdd(const ideal& J) override
    {
        // NB: J may be this very ideal, so its generators are copied before they are appended.
        const std::vector<RingElem> more = gens(J);
        if (myIsZero() && !IsZero(J))
            myTidyList.emplace_back(one(myR));
        myGensList.insert(myGensList.end(), more.begin(), more.end());
        mySetFlags();
    }

    void myMul(const ideal& /*J*/) override
    {
        if (myIsZero())
            return;
        ZARTA_THROW(ERR::NYI, "FieldIdealImpl::mul");
    }

    void myIntersect(const ideal& J) override
    {
        if (myIsOne() && IsZero(J))
            myTidyList.clear();
        myGensList = myTidyList;
        mySetFlags();
    }

    void myColon(const ideal& J) override
    {
        if (myIsZero() && IsZero(J))
            myTidyList.emplace_back(one(myR));
        myGensList = myTidyList;
        mySetFlags();
    }

    void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const override
    {
        if (myIsZero())
            myR->myDiv(lhs, num, den);
        else
            myR->myAssignZero(lhs);
    }

    const std::vector<RingElem>& myGens() const override { return myGensList; }
    const std::vector<RingElem>& myTidyGens() const override { return myTidyList; }
    void myMaximalTest() const override { mySetFlags(); }
    void myPrimeTest() const override { mySetFlags(); }

private:
    FieldIdealImpl(const FieldIdealImpl& copy)
        : IdealBase(&copy), myR(copy.myR), myGensList(copy.myGensList), myTidyList(copy.myTidyList)
    {}

    void mySetFlags() const
    {
        const Flag value = myIsZero() ? Flag::True : Flag::False;
        myPrimeValue = value;
        myMaximalValue = value;
    }

    const ring myR;
    std::vector<RingElem> myGensList;
    std::vector<RingElem> myTidyList;
};

} // namespace

ideal NewFieldIdeal(const ring& R, const std::vector<RingElem>& gens)
{
    if (!R->myIsField())
        ZARTA_THROW(ERR::NotField, "NewFieldIdeal");
    for (const RingElem& g : gens)
        if (owner(g) != R)
            ZARTA_THROW(ERR::MixedRings, "NewFieldIdeal");
    return ideal(new FieldIdealImpl(R, gens));
}

} // namespace Zarta
