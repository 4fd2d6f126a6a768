// Tests of the error codes, ErrorInfo, its text forms and banner, and the throw and assert macros.
#include "Zarta/error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Zarta {
namespace {

// Exercises the error layer from the compile-time shape of ErrorInfo up to the macros that raise
// it. Names, one-line forms and banner rows are spelled out here as literals, so a change of
// wording or order in the library shows up as a failure. The code tests compare ERR::AllCodes()
// and the named constants with those literals; the ErrorInfo tests build objects and check their
// accessors and printed forms; the last tests go through ThrowException, ZARTA_THROW and the
// assert macros. Several tests loop over a local table of Case rows, with SCOPED_TRACE naming the
// failing row. The tests share only constants, so they can run in any order.
static_assert(std::is_copy_constructible_v<ErrorInfo> && std::is_copy_assignable_v<ErrorInfo>,
              "derived error classes rely on copying ErrorInfo");
// Deleting a derived error through an ErrorInfo pointer is defined only with a virtual destructor.
// Deriving from std::exception, as the next assertion requires, already brings one.
static_assert(std::has_virtual_destructor_v<ErrorInfo>, "ErrorInfo is a base class");
static_assert(std::is_base_of_v<std::exception, ErrorInfo>, "handlers may catch std::exception");

// The code names in declaration order, written out independently of the library's list.
const char* const expectedCodeNames[] = {
    "LANGUAGE",
    "nonstandard",
    "UNKNOWN",
    "ArgTooBig",
    "AssertFail",
    "BadArg",
    "BadArraySize",
    "BadCodomain",
    "BadColIndex",
    "BadCompose",
    "BadComptIndex",
    "BadConvert",
    "BadDegIndex",
    "BadDomain",
    "BadGlobalSettings",
    "BadIndetIndex",
    "BadIndetNames",
    "BadIndex",
    "BadInducingHom",
    "BadInducingHom2",
    "BadInducingHomKer",
    "BadMatrixSetEntry",
    "BadMatrixSize",
    "BadModulus",
    "BadNumBase",
    "BadNumIndets",
    "BadOpenMath",
    "BadPPMonoid",
    "BadPPMonoidHomArg",
    "BadPolyRingHomImages",
    "BadProbability",
    "BadPwrZero",
    "BadQuot",
    "BadQuotRing",
    "BadRing",
    "BadRingHomArg",
    "BadRingHomArg2",
    "BadRowIndex",
    "BadSmallFpChar",
    "BadSymbolHead",
    "BadSymbolIndex",
    "BadSymbolRange",
    "BLASFailed",
    "CanonicalHomFail",
    "ConstMatEntry",
    "DeadMemPool",
    "DivByZero",
    "EmbedQQFailed",
    "ExpTooBig",
    "GlobalManager1",
    "GlobalManager2",
    "IdealNotInRing",
    "InputFail",
    "InsuffPrec",
    "IntDivByNeg",
    "InvertibleRingElem",
    "IterEnded",
    "LapackFailed",
    "LogZero",
    "MemPoolZero",
    "MissNumLibs",
    "MixedCoeffRings",
    "MixedDegrees",
    "MixedModules",
    "MixedPolyIters",
    "MixedPPMs",
    "MixedRings",
    "MixedSizes",
    "ModulusLT2",
    "NegExp",
    "NoGlobalMgr",
    "NotCommutative",
    "NotDenseUPolyRing",
    "NotElemFrF",
    "NotElemGCDDomain",
    "NotElemPolyRing",
    "NotElemQuotientRing",
    "NotElemSparsePolyRing",
    "NotFGModule",
    "NotField",
    "NotFracField",
    "NotFreeModule",
    "NotFullRank",
    "NotGCDDomain",
    "NotGradedModule",
    "NotIndet",
    "NotIntegralDomain",
    "NotInvMatrix",
    "NotMonomialGens",
    "NotNonNegative",
    "NotNonNegativeGrading",
    "NotOrdDom",
    "NotPolyRing",
    "NotPositiveGrading",
    "NotQuotientRing",
    "NotRingTwinFloat",
    "NotRingZ",
    "NotSparsePolyRing",
    "NotSquareMatrix",
    "NotTrueGCDDomain",
    "NotTermOrdering",
    "NotUnit",
    "NYI",
    "PPOrder",
    "PolyIterEnded",
    "ZeroModulus",
    "ZeroRingElem",
    "SERIOUS",
};
// The array takes its size from its initializers, so a name added or dropped on one side only
// stops the build instead of shifting the comparisons below.
static_assert(std::size(expectedCodeNames) == ERR::NumCodes, "one expected name per code");

// A new code needs its name in expectedCodeNames at the same position, and the literal count
// raised too; a code inserted in the middle also moves the positions listed in
// KnownNamesAndMessages.
TEST(ErrorCode, TableListsAllCodesInDeclarationOrder)
{
    const auto& codes = ERR::AllCodes();
    // Fatal on purpose: the loop uses the index of a code to read expectedCodeNames, so a longer
    // table would read past the end of that array.
    ASSERT_EQ(codes.size(), std::size_t{108});
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The position is reported from 1, as in KnownNamesAndMessages: index 46 is reported as
        // position 47, which is DivByZero.
        SCOPED_TRACE("position " + std::to_string(i + 1));
        // Both sides are strings, so the text is compared and not the address. The stored name
        // carries its qualification: the entry "BadArg" has to match "Zarta::ERR::BadArg".
        EXPECT_EQ(std::string(codes[i].myName()),
                  std::string("Zarta::ERR::") + expectedCodeNames[i]);
        // Fatal because strlen on a null pointer is undefined.
        ASSERT_NE(codes[i].myMessage(), nullptr);
        EXPECT_GT(std::strlen(codes[i].myMessage()), 0u);
    }
}

// Distinctness is checked in three ways: by the text of the names, by the addresses of the names,
// and by operator==. The address matters because equality of codes rests on it, as
// EqualityIsIdentityOfTheNameText shows.
TEST(ErrorCode, AllCodesAreDistinct)
{
    const auto& codes = ERR::AllCodes();
    std::set<std::string> names;
    // A set of const char* orders and compares addresses, so two codes sharing one name pointer
    // would collapse into one entry here.
    std::set<const char*> namePointers;
    for (const ERR::ID code : codes) {
        names.insert(code.myName());
        namePointers.insert(code.myName());
    }
    EXPECT_EQ(names.size(), ERR::NumCodes);
    EXPECT_EQ(namePointers.size(), ERR::NumCodes);
    // Compares the full square of pairs, 108 * 108 = 11664, including both orders of a pair. A
    // code must equal itself and nothing else in the table.
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (std::size_t j = 0; j < codes.size(); ++j)
            EXPECT_EQ(codes[i] == codes[j], i == j) << codes[i] << " vs " << codes[j];
}

TEST(ErrorCode, KnownNamesAndMessages)
{
    // The position is kept beside the constant so that a row ties three things together: the named
    // constant, its texts, and its place in AllCodes().
    struct Case
    {
        std::size_t position; // 1-based declaration order
        ERR::ID code;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {1, ERR::LANGUAGE, "Zarta::ERR::LANGUAGE", "English"},
        {2, ERR::nonstandard, "Zarta::ERR::nonstandard",
         "Error code corresponding to an error different from the standard Zarta errors"},
        {3, ERR::UNKNOWN, "Zarta::ERR::UNKNOWN",
         "UNKNOWN ERROR CODE PRODUCED -- please inform the Zarta Team of this"},
        {6, ERR::BadArg, "Zarta::ERR::BadArg", "The arg(s) given are unsuitable"},
        {31, ERR::BadProbability, "Zarta::ERR::BadProbability",
         "Probability P must satisfy  0 <= P <= 1"},
        {44, ERR::CanonicalHomFail, "Zarta::ERR::CanonicalHomFail",
         "Unable to construct canonical homomorphism"},
        {47, ERR::DivByZero, "Zarta::ERR::DivByZero", "Division by zero or by a zero-divisor"},
        {54, ERR::InsuffPrec, "Zarta::ERR::InsuffPrec",
         "RingTwinFloat: insufficient precision (e.g. error growth impedes further computation)"},
        {55, ERR::IntDivByNeg, "Zarta::ERR::IntDivByNeg",
         "Integer division by negative divisor with non-zero remainder"},
        {69, ERR::ModulusLT2, "Zarta::ERR::ModulusLT2", "Modulus must be >= 2"},
        {101, ERR::NotTermOrdering, "Zarta::ERR::NotTermOrdering",
         "Ordering must be a term-ordering (all PPs>1)"},
        {103, ERR::NYI, "Zarta::ERR::NYI",
         "NOT YET IMPLEMENTED -- please be patient, we're working on it"},
        {107, ERR::ZeroRingElem, "Zarta::ERR::ZeroRingElem", "Non-zero RingElem required"},
        {108, ERR::SERIOUS, "Zarta::ERR::SERIOUS",
         "A serious library error has occurred -- please inform the Zarta Team"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.code.myName(), c.name);
        EXPECT_STREQ(c.code.myMessage(), c.message);
        // Positions count from 1 and the table from 0: DivByZero at position 47 is read from index
        // 46.
        EXPECT_TRUE(ERR::AllCodes()[c.position - 1] == c.code);
    }
}

// A copy of a code still compares equal because it refers to the same name text. Code that builds
// an ID from a string of its own gets a different code, however the string reads.
TEST(ErrorCode, EqualityIsIdentityOfTheNameText)
{
    const ERR::ID copy = ERR::DivByZero;
    EXPECT_TRUE(copy == ERR::DivByZero);
    EXPECT_FALSE(copy != ERR::DivByZero);
    EXPECT_TRUE(ERR::DivByZero != ERR::BadArg);
    EXPECT_FALSE(ERR::DivByZero == ERR::BadArg);

    // Equal text in other storage is a different code.
    const std::string sameText = ERR::DivByZero.myName();
    // The message pointer is the one DivByZero uses, so only the storage of the name differs and
    // must decide the comparison. sameText is declared first and therefore outlives lookAlike,
    // which keeps the name pointer valid.
    const ERR::ID lookAlike(sameText.c_str(), ERR::DivByZero.myMessage());
    EXPECT_TRUE(lookAlike != ERR::DivByZero);
}

// Only the qualified name is written; the message of the code does not appear.
TEST(ErrorCode, StreamsItsName)
{
    std::ostringstream out;
    out << ERR::BadArg;
    EXPECT_EQ(out.str(), "Zarta::ERR::BadArg");
}

TEST(ErrorInfo, ConstructorsFillEveryField)
{
    // A row holds a callable instead of a finished object, so that rows can use different
    // constructors and the construction happens inside the loop, under the row's trace label.
    struct Case
    {
        const char* label;
        std::function<ErrorInfo()> make;
        ERR::ID code;
        std::string message;
        std::string where;
        std::string file;
        std::int32_t line;
    };
    // The rows fix the edge cases: a null file pointer reads back as an empty string, a line given
    // with a null file is still kept (7), a missing file and line give "" and 0, and free text
    // takes the code nonstandard with the text as its message. The INT32_MAX row shows that the
    // line number is not narrowed.
    const Case cases[] = {
        {"code, empty where, no file", [] { return ErrorInfo(ERR::DivByZero, ""); }, ERR::DivByZero,
         "Division by zero or by a zero-divisor", "", "", 0},
        {"code and where, no file", [] { return ErrorInfo(ERR::BadArg, "f(ZZ)"); }, ERR::BadArg,
         "The arg(s) given are unsuitable", "f(ZZ)", "", 0},
        {"code with file and line",
         [] { return ErrorInfo(ERR::NegExp, "power(ZZ, long)", "ZZ.cpp", 321); }, ERR::NegExp,
         "Negative exponent", "power(ZZ, long)", "ZZ.cpp", 321},
        {"code with null file", [] { return ErrorInfo(ERR::NegExp, "w", nullptr, 7); }, ERR::NegExp,
         "Negative exponent", "w", "", 7},
        {"free text", [] { return ErrorInfo("no such thing", "lookup", "table.cpp", 12); },
         ERR::nonstandard, "no such thing", "lookup", "table.cpp", 12},
        {"free text, null file", [] { return ErrorInfo(std::string("odd"), "", nullptr, 0); },
         ERR::nonstandard, "odd", "", "", 0},
        {"largest line", [] { return ErrorInfo(ERR::SERIOUS, "x", "big.cpp", INT32_MAX); },
         ERR::SERIOUS, ERR::SERIOUS.myMessage(), "x", "big.cpp", INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ErrorInfo err = c.make();
        EXPECT_TRUE(err.myCode() == c.code) << err.myCode();
        EXPECT_EQ(err.myMessage(), c.message);
        // what() must carry the same text as myMessage(), so handlers that know only
        // std::exception see the full reason.
        EXPECT_STREQ(err.what(), c.message.c_str());
        EXPECT_EQ(err.myWhere(), c.where);
        EXPECT_EQ(err.myFile(), c.file);
        EXPECT_EQ(err.myLine(), c.line);
    }
}

// Handlers cannot tell two free-text errors apart by code; only the message differs.
TEST(ErrorInfo, FreeTextErrorsShareTheNonstandardCode)
{
    const ErrorInfo first("first reason", "f", "a.cpp", 1);
    const ErrorInfo second("second reason", "f", "a.cpp", 1);
    EXPECT_TRUE(first.myCode() == ERR::nonstandard);
    EXPECT_TRUE(first.myCode() == second.myCode());
    EXPECT_STRNE(first.what(), second.what());
}

TEST(ErrorInfo, CopiesKeepAllFields)
{
    const ErrorInfo original(ERR::ExpTooBig, "power(ZZ, ZZ)", "ZZ.cpp", 99);
    // Starts with a different value in each field checked below, so a field that assignment failed
    // to copy would keep its old value and be noticed.
    ErrorInfo target("placeholder", "", nullptr, 0);
    target = original;
    const ErrorInfo copy(original);
    // The list type is written out because &target is an ErrorInfo* and &copy a const ErrorInfo*;
    // from a bare braced list with two types the loop could not deduce one.
    for (const ErrorInfo* err : std::initializer_list<const ErrorInfo*>{&target, &copy}) {
        EXPECT_TRUE(err->myCode() == ERR::ExpTooBig);
        EXPECT_STREQ(err->what(), "Exponent is too large");
        EXPECT_EQ(err->myWhere(), "power(ZZ, ZZ)");
        EXPECT_EQ(err->myFile(), "ZZ.cpp");
        EXPECT_EQ(err->myLine(), 99);
    }
}

// The one-line form leaves out where, file and line: the first row has them set, yet its expected
// text holds only code and message.
TEST(ErrorInfo, OneLineFormNamesCodeAndMessage)
{
    struct Case
    {
        ErrorInfo err;
        const char* expected;
    };
    const Case cases[] = {
        {ErrorInfo(ERR::DivByZero, "div(ZZ, ZZ, ZZ)", "ZZ.cpp", 10),
         "Zarta::ErrorInfo(Zarta::ERR::DivByZero, \"Division by zero or by a zero-divisor\")"},
        {ErrorInfo("custom failure", "", nullptr, 0),
         "Zarta::ErrorInfo(Zarta::ERR::nonstandard, \"custom failure\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The operator and the member function are run on separate streams and held to the same
        // text, so the two ways of printing cannot drift apart.
        std::ostringstream viaOperator;
        viaOperator << c.err;
        EXPECT_EQ(viaOperator.str(), c.expected);
        std::ostringstream viaMember;
        c.err.myOutputSelf(viaMember);
        EXPECT_EQ(viaMember.str(), c.expected);
    }
}

const std::string bannerRule(75, '*');

// The ErrCode and Message rows appear in every case. Context appears only when where is not empty,
// and File and Line appear together only when there is a file name, so an error without a file
// shows no "Line: 0".
TEST(ErrorInfo, BannerShowsOnlyTheRowsThatHaveValues)
{
    // The banner opens with two newlines before the row of 75 asterisks and closes with the same
    // row and an empty line. The comparison is of the whole text, so spacing counts as well.
    const std::string head = "\n\n" + bannerRule + "\n";
    const std::string tail = bannerRule + "\n\n";
    struct Case
    {
        const char* label;
        ErrorInfo err;
        std::string expected;
    };
    const Case cases[] = {
        {"code only", ErrorInfo(ERR::BadArg, ""),
         head + "****Zarta ERROR****  ErrCode: Zarta::ERR::BadArg\n" +
             "****Zarta ERROR****  Message: The arg(s) given are unsuitable\n" + tail},
        {"where, no file", ErrorInfo(ERR::DivByZero, "div(ZZ, ZZ, ZZ)"),
         head + "****Zarta ERROR****  ErrCode: Zarta::ERR::DivByZero\n" +
             "****Zarta ERROR****  Message: Division by zero or by a zero-divisor\n" +
             "****Zarta ERROR****  Context: div(ZZ, ZZ, ZZ)\n" + tail},
        {"file, empty where", ErrorInfo(ERR::NegExp, "", "ZZ.cpp", 42),
         head + "****Zarta ERROR****  ErrCode: Zarta::ERR::NegExp\n" +
             "****Zarta ERROR****  Message: Negative exponent\n" +
             "****Zarta ERROR****  File:    ZZ.cpp\n" + "****Zarta ERROR****  Line:    42\n" +
             tail},
        {"all rows", ErrorInfo("free text", "IsProbPrime(N,NumIters)", "NumTheory.cpp", 7),
         head + "****Zarta ERROR****  ErrCode: Zarta::ERR::nonstandard\n" +
             "****Zarta ERROR****  Message: free text\n" +
             "****Zarta ERROR****  Context: IsProbPrime(N,NumIters)\n" +
             "****Zarta ERROR****  File:    NumTheory.cpp\n" + "****Zarta ERROR****  Line:    7\n" +
             tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ostringstream out;
        PrintErrorBanner(out, c.err);
        EXPECT_EQ(out.str(), c.expected);
    }
}

// The banner must print its line number in decimal whatever the stream is set to, and leave the
// stream's flags as it found them.
TEST(ErrorInfo, BannerKeepsStreamFlags)
{
    std::ostringstream out;
    // The second argument clears the decimal flag before hex is set. With both set, the stream
    // would go back to decimal output and the test would prove nothing.
    out.setf(std::ios_base::hex, std::ios_base::basefield);
    out.setf(std::ios_base::showbase | std::ios_base::uppercase | std::ios_base::boolalpha);
    const std::ios_base::fmtflags before = out.flags();

    PrintErrorBanner(out, ErrorInfo(ERR::BadIndex, "", "M.cpp", 255));
    EXPECT_NE(out.str().find("****Zarta ERROR****  Line:    255\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.flags(), before);

    // Clearing the text leaves the format flags alone, so the next output shows in practice that
    // hex, showbase, uppercase and boolalpha are still in force.
    out.str("");
    out << 255 << ' ' << true;
    EXPECT_EQ(out.str(), "0XFF true");
}

// Stands for the library's own derived error class.
class DerivedError : public ErrorInfo
{
public:
    // Adds no data of its own, so copying it to a plain ErrorInfo loses the type but no field.
    DerivedError() : ErrorInfo(ERR::InsuffPrec, "RingTwinFloat", "tf.cpp", 5) {}
};

// ThrowException throws a copy with the static type ErrorInfo, so the derived type is cut off
// while code, where, file, line and message survive. Handlers for a derived class therefore do not
// catch what it throws.
TEST(ErrorInfo, ThrowExceptionThrowsExactlyErrorInfo)
{
    const DerivedError derived;
    // If ThrowException simply returned, neither handler would run and the checks inside them
    // would be skipped; this flag turns that into a failure.
    bool caught = false;
    try {
        ThrowException(derived);
    } catch (const DerivedError&) {
        FAIL() << "the thrown copy must be a plain ErrorInfo";
    } catch (const ErrorInfo& err) {
        caught = true;
        // On a reference to a polymorphic class, typeid gives the type of the thrown object
        // itself, so this excludes any derived class and not just DerivedError.
        EXPECT_TRUE(typeid(err) == typeid(ErrorInfo));
        EXPECT_TRUE(err.myCode() == ERR::InsuffPrec);
        EXPECT_EQ(err.myWhere(), "RingTwinFloat");
        EXPECT_EQ(err.myFile(), "tf.cpp");
        EXPECT_EQ(err.myLine(), 5);
        EXPECT_STREQ(err.what(), derived.what());
    }
    EXPECT_TRUE(caught);
}

TEST(ErrorInfo, ThrowMacroRecordsCodeWhereFileAndLine)
{
    struct Case
    {
        const char* label;
        ERR::ID expectedCode;
        const char* expectedMessage;
        // Stores the line of its throw site in line, then throws.
        std::function<void(std::int32_t& line)> raise;
    };
    const Case cases[] = {
        {"error code", ERR::DivByZero, "Division by zero or by a zero-divisor",
         [](std::int32_t& line) {
             // The macro must stay on the line directly after this one: on line n this stores n +
             // 1, which is compared with the line the macro records. An extra line or a
             // reformatting between the two breaks the test.
             line = __LINE__ + 1;
             ZARTA_THROW(ERR::DivByZero, "div(ZZ, ZZ, ZZ)");
         }},
        {"free text", ERR::nonstandard, "some reason",
         [](std::int32_t& line) {
             line = __LINE__ + 1;
             ZARTA_THROW("some reason", "div(ZZ, ZZ, ZZ)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::int32_t throwLine = 0;
        try {
            c.raise(throwLine);
            // Not fatal, so that the remaining rows still run.
            ADD_FAILURE() << "ZARTA_THROW returned";
        } catch (const ErrorInfo& err) {
            EXPECT_TRUE(err.myCode() == c.expectedCode) << err.myCode();
            EXPECT_STREQ(err.what(), c.expectedMessage);
            EXPECT_EQ(err.myWhere(), "div(ZZ, ZZ, ZZ)");
            EXPECT_EQ(err.myFile(), __FILE__);
            // throwLine starts at 0, so this rules out a match of two zeros in the next check.
            EXPECT_NE(throwLine, 0);
            EXPECT_EQ(err.myLine(), throwLine);
        }
    }
}

// The condition has a side effect on purpose: a macro that expanded its argument twice would leave
// the count at 2.
TEST(ErrorAssert, PassingConditionEvaluatesOnceAndContinues)
{
    int evaluations = 0;
    ZARTA_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}

// EXPECT_DEATH runs the statement in a child process and matches its error output against the
// pattern, so the abort does not end the test run. The message must quote the condition as written
// in the source, "two < one", and then name this file.
TEST(ErrorAssertDeathTest, FailingConditionReportsAndAborts)
{
    const int one = 1;
    const int two = 2;
    EXPECT_DEATH(ZARTA_ASSERT(two < one), "Assertion failed: two < one.*ErrorTest\\.cpp");
}

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps their child
// processes clear of threads started by other tests.
TEST(ErrorAssertDeathTest, DebugAssertFollowsTheBuildOption)
{
    int evaluations = 0;
#ifdef ZARTA_DEBUG_ASSERTIONS
    ZARTA_DEBUG_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
    EXPECT_DEATH(ZARTA_DEBUG_ASSERT(evaluations == 0), "Assertion failed: evaluations == 0");
#else
    // Without the option the condition must not be evaluated at all. It would be false (1 == 100)
    // and so abort if it were checked, and the count staying at 0 shows that the increment never
    // ran; conditions given to this macro must therefore not do needed work.
    ZARTA_DEBUG_ASSERT(++evaluations == 100);
    EXPECT_EQ(evaluations, 0);
#endif
}

} // namespace
} // namespace Zarta
