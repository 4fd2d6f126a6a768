// The number built-ins: integer and rational arithmetic, number theory, and the tests and
// gcds that also take ring elements and ideals.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"
#include "runtime/Operators.h"

#include "Zarta/FractionField.h"
#include "Zarta/NumTheory.h"
#include "Zarta/NumTheoryQQ.h"
#include "Zarta/ideal.h"

#include <cstdint>
#include <string>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// GMP's test rounds for the probable-prime built-ins.
constexpr std::int32_t probablePrimeIterations = 25;

// A copy of the integer of argument i (fetched as an INT).
ZZ zzArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    // Returned by value on purpose: the fetched INT is held only by a temporary pointer that ends
    // with this statement, so a reference into it could outlive the value.
    return evalArgAs<ZZValue>(call, i, runtimeEnv)->getZZ();
}

// zzOf, qqOf and elemOf cast without any test, so a caller must already know the class, from isA
// or from the flag a fetch function sets. The reference points into the value and holds only while
// the caller keeps that value alive.
const ZZ& zzOf(const RightValue& value)
{
    return static_cast<const ZZValue&>(value).getZZ();
}
const QQ& qqOf(const RightValue& value)
{
    return static_cast<const QQValue&>(value).getQQ();
}
const RingElem& elemOf(const RightValue& value)
{
    return static_cast<const RingElemValue&>(value).getRingElem();
}

// The shared INT -1, 0 or 1 of a sign.
RightValuePtr signValue(int s)
{
    return ZZValue::fromMachineInteger(s);
}

// The one argument of sign, IsZero, IsOne and IsMinusOne, tested in the order RINGELEM, INT,
// RAT (and IDEAL when idealToo): test of the class found; WrongTypeException expecting
// expected otherwise.
template <typename OnElem, typename OnZZ, typename OnQQ>
RightValuePtr numberTest(const Call& call, RuntimeEnvironment* runtimeEnv, const char* expected,
                         bool idealToo, OnElem onElem, OnZZ onZZ, OnQQ onQQ)
{
    checkNumberOfArgs(call, 1);
    // Kept in a local until the function returns, because the callbacks receive references into
    // this value.
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    if (isA<RingElemValue>(*value))
        return onElem(elemOf(*value));
    if (isA<ZZValue>(*value))
        return onZZ(zzOf(*value));
    if (isA<QQValue>(*value))
        return onQQ(qqOf(*value));
    // This branch uses none of the callbacks: an ideal is always tested for zero, whatever the
    // caller's own test is. Setting idealToo therefore only makes sense for a built-in that asks
    // about zero, as IsZero does.
    if (idealToo && isA<IdealValue>(*value))
        return boolValue(Zarta::IsZero(static_cast<const IdealValue&>(*value).getIdeal()));
    // expected is only text for the message. It has to be kept in step by hand with the classes
    // tested above and with idealToo.
    throw WrongTypeException(expected, typeNameOf(*value), argExpression(call, 0));
}

// gcd and lcm: of two INTs or two RINGELEMs, or of one LIST, INT or RINGELEM. emptyValue is
// the result for the empty list.
template <typename Pair, typename Fold>
RightValuePtr gcdOrLcm(const Call& call, RuntimeEnvironment* runtimeEnv, std::int64_t emptyValue,
                       Pair pair, Fold fold)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    if (arguments == 2) {
        bool isInt = false;
        // The class of the first argument decides how the second is fetched: after an INT the
        // second is fetched as an INT, after a RINGELEM as a RINGELEM. The pair is not brought to
        // a common ring here. gcd(6, 4) sets isInt, takes the first branch and gives a new INT 2.
        const RightValuePtr a = evalArgAsT1orT2<ZZValue, RingElemValue>(call, 0, runtimeEnv, isInt);
        if (isInt)
            return newInt(pair(zzOf(*a), zzArg(call, 1, runtimeEnv)));
        // The second element is read through a temporary pointer, which lives to the end of this
        // whole expression and so outlasts the call of pair.
        return newRingElem(
            pair(elemOf(*a), evalArgAs<RingElemValue>(call, 1, runtimeEnv)->getRingElem()));
    }
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    if (isA<ListValue>(*value)) {
        const auto& list = static_cast<const ListValue&>(*value);
        // An empty list has no entry to take a ring from, so it is answered before a ring is
        // looked for, with an INT. The value is the neutral element of the operation: 0 for gcd, 1
        // for lcm.
        if (list.empty())
            return ZZValue::fromMachineInteger(emptyValue);
        std::vector<RingElem> elements;
        // One ring is chosen for the whole list and the entries are gathered as elements for it,
        // so that fold works within a single ring. The result is then wrapped as a ring element,
        // not as an INT.
        listToRingElems(elements, list, argExpression(call, 0), ringForListOfRingElems(list));
        return newRingElem(fold(elements));
    }
    // A single INT or RINGELEM comes back as the very same value, with no call to pair or fold and
    // no change of sign: gcd(-6) gives -6.
    if (isA<ZZValue>(*value) || isA<RingElemValue>(*value))
        return value;
    throw WrongTypeException("LIST or RINGELEM or INT", typeNameOf(*value), argExpression(call, 0));
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

RightValuePtr factorial(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    // The qualified name picks the library's function, not this built-in of the same name. The
    // range of the argument is not tested here; that is left to the library.
    return newInt(Zarta::factorial(zzArg(call, 0, runtimeEnv)));
}

RightValuePtr fibonacci(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newInt(Zarta::fibonacci(zzArg(call, 0, runtimeEnv)));
}

RightValuePtr isqrt(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    // The root is rounded down to an integer: isqrt(10) gives 3, as 9 <= 10 < 16.
    return newInt(Zarta::isqrt(zzArg(call, 0, runtimeEnv)));
}

RightValuePtr NextProbPrime(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    // Uses the same number of rounds as IsProbPrime, so both built-ins apply one standard of
    // probable primality.
    return newInt(Zarta::NextProbPrime(zzArg(call, 0, runtimeEnv), probablePrimeIterations));
}

// binomial(N, R): R is fetched first.
RightValuePtr binomial(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    // Separate statements fix the order of fetching; nested in the library call, the two fetches
    // would run in an order C++ leaves open. The order decides which argument is reported when
    // both are wrong. The library still receives N before R.
    const ZZ R = zzArg(call, 1, runtimeEnv);
    const ZZ N = zzArg(call, 0, runtimeEnv);
    return newInt(Zarta::binomial(N, R));
}

// random(lo, hi): hi is fetched first.
RightValuePtr random(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ hi = zzArg(call, 1, runtimeEnv);
    const ZZ lo = zzArg(call, 0, runtimeEnv);
    return newInt(Zarta::random(lo, hi));
}

// iroot(N, r): r is fetched first.
RightValuePtr iroot(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ r = zzArg(call, 1, runtimeEnv);
    const ZZ N = zzArg(call, 0, runtimeEnv);
    // For N = 30 and r = 3 the result is 3, as 27 <= 30 < 64.
    return newInt(Zarta::iroot(N, r));
}

// PowerMod(base, exponent, modulus): fetched from the last to the first.
RightValuePtr PowerMod(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const ZZ modulus = zzArg(call, 2, runtimeEnv);
    const ZZ exponent = zzArg(call, 1, runtimeEnv);
    const ZZ base = zzArg(call, 0, runtimeEnv);
    // The arguments go back into their written order here. PowerMod(3, 4, 5) has modulus 5,
    // exponent 4 and base 3, and gives 81 mod 5 = 1.
    return newInt(Zarta::PowerMod(base, exponent, modulus));
}

RightValuePtr IsEven(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(Zarta::IsEven(zzArg(call, 0, runtimeEnv)));
}

RightValuePtr IsPrime(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    // No round count is passed, unlike in IsProbPrime: this is the library's separate primality
    // test.
    return boolValue(Zarta::IsPrime(zzArg(call, 0, runtimeEnv)));
}

RightValuePtr IsProbPrime(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(Zarta::IsProbPrime(zzArg(call, 0, runtimeEnv), probablePrimeIterations));
}

RightValuePtr NextPrime(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newInt(NextPrime_forZ5(zzArg(call, 0, runtimeEnv)));
}

// CFApprox(X, MaxRelErr): both RATs, MaxRelErr fetched first.
RightValuePtr CFApprox(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    // Copied into a QQ of its own, since the fetched value is held only until the end of this
    // statement.
    const QQ maxRelErr = evalArgAs<QQValue>(call, 1, runtimeEnv)->getQQ();
    const QQ X = evalArgAs<QQValue>(call, 0, runtimeEnv)->getQQ();
    return newRat(Zarta::CFApprox(X, maxRelErr));
}

// div(N, D): the floor of N/D.
RightValuePtr div(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    // Fetched from the first to the second here, the reverse of binomial, iroot and PowerMod.
    const ZZ N = zzArg(call, 0, runtimeEnv);
    const ZZ D = zzArg(call, 1, runtimeEnv);
    // The library writes its result into this local, which is then moved into the new INT.
    // Rounding to the floor matters for negative numbers: -7 by 2 gives -4, not -3.
    ZZ quotient;
    Zarta::div(quotient, N, D);
    return newInt(std::move(quotient));
}

// mod(N, D): the remainder of the floor division.
RightValuePtr mod(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ N = zzArg(call, 0, runtimeEnv);
    const ZZ D = zzArg(call, 1, runtimeEnv);
    // Goes with the quotient of div, so that N = quotient * D + remainder: for -7 and 2 that is -4
    // * 2 + 1, a remainder of 1.
    ZZ remainder;
    Zarta::mod(remainder, N, D);
    return newInt(std::move(remainder));
}

// NumDigits(N, base): the base is checked here, before the library sees it.
RightValuePtr NumDigits(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ N = zzArg(call, 0, runtimeEnv);
    const ZZ base = zzArg(call, 1, runtimeEnv);
    std::int32_t b = 0;
    // b is compared only once the conversion has succeeded. A base too large for a machine integer
    // gets the same message as 1 or 37; 2 and 36 are accepted.
    if (!fitsMachineInteger(b, base) || b < 2 || b > 36)
        throw RuntimeException("Base must be in the range 2..36", argExpression(call, 1));
    return ZZValue::fromMachineInteger(Zarta::NumDigits(N, b));
}

RightValuePtr sign(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return numberTest(
        call, runtimeEnv, "INT, RAT or RINGELEM", false,
        [](const Zarta::RingElem& x) { return signValue(Zarta::sign(x)); },
        [](const ZZ& N) { return signValue(Zarta::sign(N)); },
        [](const QQ& q) { return signValue(Zarta::sign(q)); });
}

RightValuePtr IsZero(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    // The one caller of numberTest that admits ideals; the flag and the expected text say so
    // together.
    return numberTest(
        call, runtimeEnv, "INT, RAT or RINGELEM or IDEAL", true,
        [](const Zarta::RingElem& x) { return boolValue(Zarta::IsZero(x)); },
        [](const ZZ& N) { return boolValue(Zarta::IsZero(N)); },
        [](const QQ& q) { return boolValue(Zarta::IsZero(q)); });
}

RightValuePtr IsOne(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return numberTest(
        call, runtimeEnv, "INT, RAT or RINGELEM", false,
        [](const Zarta::RingElem& x) { return boolValue(Zarta::IsOne(x)); },
        [](const ZZ& N) { return boolValue(Zarta::IsOne(N)); },
        [](const QQ& q) { return boolValue(Zarta::IsOne(q)); });
}

RightValuePtr IsMinusOne(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return numberTest(
        call, runtimeEnv, "INT, RAT or RINGELEM", false,
        [](const Zarta::RingElem& x) { return boolValue(Zarta::IsMinusOne(x)); },
        [](const ZZ& N) { return boolValue(Zarta::IsMinusOne(N)); },
        [](const QQ& q) { return boolValue(Zarta::IsMinusOne(q)); });
}

// abs(X): always a new value.
RightValuePtr abs(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    bool isInt = false;
    // isInt records which of the two classes was found and so which cast below is valid.
    const RightValuePtr value = evalArgAsT1orT2<ZZValue, QQValue>(call, 0, runtimeEnv, isInt);
    if (isInt)
        return newInt(Zarta::abs(zzOf(*value)));
    return newRat(Zarta::abs(qqOf(*value)));
}

// floor, ceil and round: an INT is its own result; a RAT gives a new INT.
RightValuePtr floor(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    bool isInt = false;
    // Not const, so that returning an INT can move the pointer instead of copying it.
    RightValuePtr value = evalArgAsT1orT2<ZZValue, QQValue>(call, 0, runtimeEnv, isInt);
    if (isInt)
        return value;
    // Towards minus infinity: -7/2 gives -4, where ceil gives -3.
    return newInt(Zarta::floor(qqOf(*value)));
}

RightValuePtr ceil(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    bool isInt = false;
    RightValuePtr value = evalArgAsT1orT2<ZZValue, QQValue>(call, 0, runtimeEnv, isInt);
    if (isInt)
        return value;
    return newInt(Zarta::ceil(qqOf(*value)));
}

RightValuePtr round(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    bool isInt = false;
    RightValuePtr value = evalArgAsT1orT2<ZZValue, QQValue>(call, 0, runtimeEnv, isInt);
    if (isInt)
        return value;
    // 7/3 gives 2; how an exact half is rounded is the library's choice.
    return newInt(Zarta::round(qqOf(*value)));
}

// num(X): an INT is its own numerator; a RINGELEM must lie in a fraction field.
RightValuePtr num(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    int which = 0;
    // which is 1 for an INT, 2 for a RAT and otherwise stands for a RINGELEM; den and SetEntry
    // read it the same way.
    RightValuePtr value = evalArgAsNumberOrRingElem(call, 0, runtimeEnv, which);
    if (which == 1)
        return value;
    if (which == 2)
        return newInt(Zarta::num(qqOf(*value)));
    return newRingElem(Zarta::num(elemOf(*value)));
}

// den(X): a new INT 1 for an INT.
RightValuePtr den(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    int which = 0;
    const RightValuePtr value = evalArgAsNumberOrRingElem(call, 0, runtimeEnv, which);
    // Unlike num, den cannot hand back its argument here, so it builds the denominator 1.
    if (which == 1)
        return newInt(ZZ(1));
    if (which == 2)
        return newInt(Zarta::den(qqOf(*value)));
    return newRingElem(Zarta::den(elemOf(*value)));
}

// ILogBase(X, base): the base is fetched first.
RightValuePtr ILogBase(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ base = zzArg(call, 1, runtimeEnv);
    bool isInt = false;
    const RightValuePtr X = evalArgAsT1orT2<ZZValue, QQValue>(call, 0, runtimeEnv, isInt);
    if (isInt)
        return ZZValue::fromMachineInteger(Zarta::ILogBase(zzOf(*X), base));
    return ZZValue::fromMachineInteger(Zarta::ILogBase(qqOf(*X), base));
}

// SmoothFactor(N, TrialLimit): a record of the factors found, their exponents and what is left.
RightValuePtr SmoothFactor(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ N = zzArg(call, 0, runtimeEnv);
    const ZZ trialLimit = zzArg(call, 1, runtimeEnv);
    const factorization<std::int32_t> result = SmoothFactor_forZ5(N, trialLimit);
    std::vector<ZZ> factors;
    std::vector<ZZ> exponents;
    // The two lists are parallel: entry i of Exponents belongs to entry i of Factors, so the loop
    // relies on both having equal length. Factors [2, 3] with exponents [2, 1] and remaining
    // factor 7 stand for 4 * 3 * 7 = 84. The machine integers are widened to ZZ for the lists.
    for (std::size_t i = 0; i < result.myFactors.size(); ++i) {
        factors.emplace_back(result.myFactors[i]);
        exponents.emplace_back(result.myExponents[i]);
    }
    // Owned by a counted pointer from the start, so the record is released if building a later
    // field throws.
    const boost::intrusive_ptr<RecordValue> record(new RecordValue());
    record->setField("Factors", new ListValue(factors));
    record->setField("Exponents", new ListValue(exponents));
    record->setField("RemainingFactor", newInt(ZZ(result.myRemainingFactor)));
    return record;
}

RightValuePtr gcd(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    // The generic lambda is instantiated twice, for two ZZ and for two ring elements, while
    // gcd_forZ5 folds a list. The 0 is the result for the empty list, as gcd(0, a) is a up to
    // sign.
    return gcdOrLcm(
        call, runtimeEnv, 0, [](const auto& a, const auto& b) { return Zarta::gcd(a, b); },
        gcd_forZ5);
}

RightValuePtr lcm(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    // Same scheme as gcd, with 1 for the empty list, since 1 divides everything and leaves an lcm
    // unchanged.
    return gcdOrLcm(
        call, runtimeEnv, 1, [](const auto& a, const auto& b) { return Zarta::lcm(a, b); },
        lcm_forZ5);
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS
