// Error codes of ZartaLib, its one exception type ErrorInfo, and the macros that raise errors and
// check internal consistency.
#ifndef ZARTA_ERROR_H
#define ZARTA_ERROR_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

// The error codes in declaration order, each with its English message.  This one list generates
// the declarations of the ERR::<Code> constants, their definitions and the table ERR::AllCodes(),
// so a code cannot be declared without being defined and listed.
#define ZARTA_ERROR_CODES(X)                                                                       \
    X(LANGUAGE, "English")                                                                         \
    X(nonstandard,                                                                                 \
      "Error code corresponding to an error different from the standard Zarta errors")             \
    X(UNKNOWN, "UNKNOWN ERROR CODE PRODUCED -- please inform the Zarta Team of this")              \
    X(ArgTooBig, "Argument to a numerical function too large (value would be too big)")            \
    X(AssertFail, "Assertion failed")                                                              \
    X(BadArg, "The arg(s) given are unsuitable")                                                   \
    X(BadArraySize, "Unsuitable array size (incompatible with other arguments)")                   \
    X(BadCodomain, "Supplied RingHom has wrong codomain")                                          \
    X(BadColIndex, "Column index out of range")                                                    \
    X(BadCompose, "Attempt to compose maps with differing domain and codomain")                    \
    X(BadComptIndex, "Index too large accessing component of ModuleElem")                          \
    X(BadConvert, "Unable to convert value")                                                       \
    X(BadDegIndex, "Index too large accessing degree component")                                   \
    X(BadDomain, "Supplied RingHom has wrong domain")                                              \
    X(BadGlobalSettings, "Ambiguous, duplicate or incompatible global settings")                   \
    X(BadIndetIndex, "Indeterminate index too large")                                              \
    X(BadIndetNames, "Duplicate indet names or varied number of indices for a single name")        \
    X(BadIndex, "Index too large")                                                                 \
    X(BadInducingHom, "Inducing hom has wrong domain")                                             \
    X(BadInducingHom2, "Inducing hom has wrong codomain")                                          \
    X(BadInducingHomKer, "Inducing hom has unsuitable kernel")                                     \
    X(BadMatrixSetEntry, "Attempt to set a matrix entry where this is forbidden")                  \
    X(BadMatrixSize, "Matrix size is wrong for this operation")                                    \
    X(BadModulus, "Modulus must be at least 2 and fit into a long")                                \
    X(BadNumBase, "Base for number conversion must be between 2 and 36 (incl)")                    \
    X(BadNumIndets, "Wrong number of indet names when creating a PPMonoid")                        \
    X(BadOpenMath, "OpenMath input did not contain the expected tag")                              \
    X(BadPPMonoid, "PPMonoid supplied is not of the right type")                                   \
    X(BadPPMonoidHomArg, "Argument given to PPMonoidHom is not in the domain")                     \
    X(BadPolyRingHomImages,                                                                        \
      "Unsuitable indet images for creating PolyRing hom (wrong number or wrong ring)")            \
    X(BadProbability, "Probability P must satisfy  0 <= P <= 1")                                   \
    X(BadPwrZero, "Non-positive power of zero")                                                    \
    X(BadQuot, "Inexact division (i.e. quotient does not exist in ring or monoid)")                \
    X(BadQuotRing, "Attempt to quotient by ideal(1)")                                              \
    X(BadRing, "Used ring does not have desired properties")                                       \
    X(BadRingHomArg, "Argument to RingHom does not belong to domain")                              \
    X(BadRingHomArg2, "Argument given to a partial RingHom is outside the domain")                 \
    X(BadRowIndex, "Row index out of range")                                                       \
    X(BadSmallFpChar, "Characteristic (for small finite field) too large or not prime")            \
    X(BadSymbolHead, "Invalid symbolic name head (with illegal characters)")                       \
    X(BadSymbolIndex, "Symbolic name: index too large or name does not have that many indices")    \
    X(BadSymbolRange, "Incompatible symbols given to range")                                       \
    X(BLASFailed, "A BLAS function failed")                                                        \
    X(CanonicalHomFail, "Unable to construct canonical homomorphism")                              \
    X(ConstMatEntry, "Cannot assign to constant matrix entry")                                     \
    X(DeadMemPool, "Attempt to use a MemPool after it has been destroyed")                         \
    X(DivByZero, "Division by zero or by a zero-divisor")                                          \
    X(EmbedQQFailed, "Cannot embed rational number into ring")                                     \
    X(ExpTooBig, "Exponent is too large")                                                          \
    X(GlobalManager1, "No GlobalManager object has been created")                                  \
    X(GlobalManager2, "Attempt to create more than one GlobalManager object")                      \
    X(IdealNotInRing, "Incompatible ring and ideal: ideal is not in the given ring")               \
    X(InputFail, "An input operation failed (e.g. premature EOF or wrong type of input)")          \
    X(InsuffPrec,                                                                                  \
      "RingTwinFloat: insufficient precision (e.g. error growth impedes further computation)")     \
    X(IntDivByNeg, "Integer division by negative divisor with non-zero remainder")                 \
    X(InvertibleRingElem, "Non-invertible RingElem required")                                      \
    X(IterEnded, "Attempt to advance an iter which has already reached the end")                   \
    X(LapackFailed, "A Lapack driver failed")                                                      \
    X(LogZero, "Cannot compute log of zero")                                                       \
    X(MemPoolZero, "Cannot use MemPool to manage blocks of zero size")                             \
    X(MissNumLibs, "Numerical libraries not configured in")                                        \
    X(MixedCoeffRings, "Arithmetic operation between polys with different coeff rings")            \
    X(MixedDegrees, "Arithmetic operation between incompatible degrees")                           \
    X(MixedModules, "Elements must be in the same module; mixed module operations are forbidden")  \
    X(MixedPolyIters, "Comparison between iterators over different polys")                         \
    X(MixedPPMs, "Elements must be in the same PPMonoid; mixed PPMonoid operations are forbidden") \
    X(MixedRings, "Elements must be in the same ring; mixed ring operations are forbidden")        \
    X(MixedSizes, "Operation between objects with different size")                                 \
    X(ModulusLT2, "Modulus must be >= 2")                                                          \
    X(NegExp, "Negative exponent")                                                                 \
    X(NoGlobalMgr, "GlobalManager must be created before using ZartaLib")                          \
    X(NotCommutative, "Ring is not commutative")                                                   \
    X(NotDenseUPolyRing, "Ring must be a dense univariate polynomial ring")                        \
    X(NotElemFrF, "RingElem is not in a fraction field")                                           \
    X(NotElemGCDDomain, "RingElem is not in a GCD domain")                                         \
    X(NotElemPolyRing, "RingElem is not in a polynomial ring")                                     \
    X(NotElemQuotientRing, "RingElem is not in quotient ring")                                     \
    X(NotElemSparsePolyRing, "RingElem is not in a sparse polynomial ring")                        \
    X(NotFGModule, "Module must be FGModule, but is not")                                          \
    X(NotField, "Ring must be a field")                                                            \
    X(NotFracField, "Ring must be a FractionField")                                                \
    X(NotFreeModule, "Module must be a free module")                                               \
    X(NotFullRank, "Matrix must be full rank")                                                     \
    X(NotGCDDomain, "Ring is not a GCD domain")                                                    \
    X(NotGradedModule, "Module must be a graded module")                                           \
    X(NotIndet, "Poly should be an indeterminate")                                                 \
    X(NotIntegralDomain, "Ring is not an integral domain")                                         \
    X(NotInvMatrix, "Matrix must be invertible")                                                   \
    X(NotMonomialGens, "Ideal must be generated by monomials")                                     \
    X(NotNonNegative, "Value must be non-negative")                                                \
    X(NotNonNegativeGrading, "Grading must be non-negative")                                       \
    X(NotOrdDom, "Ring is not an ordered domain")                                                  \
    X(NotPolyRing, "Ring must be a polynomial ring")                                               \
    X(NotPositiveGrading, "Grading must be positive")                                              \
    X(NotQuotientRing, "Ring must be a quotient ring")                                             \
    X(NotRingTwinFloat, "Operation valid only over RingTwinFloat")                                 \
    X(NotRingZ, "Ring must be Z, the ring of integers")                                            \
    X(NotSparsePolyRing, "Ring must be a sparse polynomial ring")                                  \
    X(NotSquareMatrix, "Matrix must be square")                                                    \
    X(NotTrueGCDDomain, "Ring is not a GCD domain or is a field")                                  \
    X(NotTermOrdering, "Ordering must be a term-ordering (all PPs>1)")                             \
    X(NotUnit, "Cannot invert non-unit")                                                           \
    X(NYI, "NOT YET IMPLEMENTED -- please be patient, we're working on it")                        \
    X(PPOrder, "PP is not in the right order")                                                     \
    X(PolyIterEnded, "Attempt to use an off-the-end iterator")                                     \
    X(ZeroModulus, "A zero modulus was specified for a numerical operation")                       \
    X(ZeroRingElem, "Non-zero RingElem required")                                                  \
    X(SERIOUS, "A serious library error has occurred -- please inform the Zarta Team")

namespace Zarta {
namespace ERR {

// An error code: the full code name "Zarta::ERR::<Code>" and its message.  A small value class,
// passed by value.  Two IDs denote the same code exactly when their name pointers are equal, so
// the name and message texts must outlive every copy (the library's codes use string literals).
class ID
{
public:
    constexpr ID(const char* name, const char* message) noexcept
        : myNameText(name), myMessageText(message)
    {}

    // The full code name, for example "Zarta::ERR::DivByZero".
    constexpr const char* myName() const noexcept { return myNameText; }
    // The code's message, for example "Division by zero or by a zero-divisor".
    constexpr const char* myMessage() const noexcept { return myMessageText; }

    // Whether a and b denote the same code (same name pointer).
    friend constexpr bool operator==(ID a, ID b) noexcept { return a.myNameText == b.myNameText; }
    friend constexpr bool operator!=(ID a, ID b) noexcept { return !(a == b); }

private:
    const char* myNameText;
    const char* myMessageText;
};

// Writes the full code name of id to out.
std::ostream& operator<<(std::ostream& out, ID id);

// The library's error codes, ERR::LANGUAGE to ERR::SERIOUS (see ZARTA_ERROR_CODES).  They are
// constant-initialised, so they are valid before main and during other objects' static
// initialisation.  ERR::nonstandard is the code of every error raised with free text.
#define ZARTA_DECLARE_ERROR_CODE(code, message) extern const ID code;
ZARTA_ERROR_CODES(ZARTA_DECLARE_ERROR_CODE)
#undef ZARTA_DECLARE_ERROR_CODE

// The number of error codes.
inline constexpr std::size_t NumCodes = 108;

// All error codes in declaration order; each element compares equal to its ERR::<Code> constant.
const std::array<ID, NumCodes>& AllCodes() noexcept;

} // namespace ERR

// The one exception type of ZartaLib: an error code, a message, the name of the failing
// operation ("where"), and the source file and line of the throw site.  Copyable; classes
// derived from it share what().
class ErrorInfo : public std::exception
{
public:
    // An error with code's message.  file may be null (taken as empty).
    ErrorInfo(ERR::ID code, const std::string& where, const char* file, std::int32_t line);
    // An error with code's message, an empty file and line 0.
    ErrorInfo(ERR::ID code, const std::string& where);
    // An error with free text as its message; its code is ERR::nonstandard.  file may be null.
    ErrorInfo(const std::string& message, const std::string& where, const char* file,
              std::int32_t line);

    ErrorInfo(const ErrorInfo&) = default;
    ErrorInfo(ErrorInfo&&) = default;
    ErrorInfo& operator=(const ErrorInfo&) = default;
    ErrorInfo& operator=(ErrorInfo&&) = default;
    ~ErrorInfo() override;

    // The message text; valid while this object lives and is not assigned to.
    const char* what() const noexcept override;

    ERR::ID myCode() const noexcept { return myCodeId; }
    const std::string& myMessage() const noexcept { return myMessageText; }
    // The name of the failing operation, possibly empty.
    const std::string& myWhere() const noexcept { return myWhereText; }
    // The source file of the throw site; empty when not given.
    const std::string& myFile() const noexcept { return myFileName; }
    // The source line of the throw site; 0 when not given.
    std::int32_t myLine() const noexcept { return myLineNumber; }

    // Writes the one-line form Zarta::ErrorInfo(<code name>, "<message>") with no newline.
    void myOutputSelf(std::ostream& out) const;

private:
    ERR::ID myCodeId;
    std::string myMessageText;
    std::string myWhereText;
    std::string myFileName;
    std::int32_t myLineNumber;
};

// Writes err's one-line form (see ErrorInfo::myOutputSelf).
std::ostream& operator<<(std::ostream& out, const ErrorInfo& err);

// Throws a copy of the ErrorInfo part of err, so the exception's type is exactly ErrorInfo even
// when err is of a derived class.  Never returns.
[[noreturn]] void ThrowException(const ErrorInfo& err);

// The message of the error that the library raises when memory runs out.
inline constexpr const char* NotEnoughMemoryMessage = "Not enough memory";

// Raises the library's out-of-memory error: free text NotEnoughMemoryMessage (code
// ERR::nonstandard) with where as where-text.  When even the error cannot be built,
// std::bad_alloc is raised instead.  Never returns.
[[noreturn]] void ThrowNotEnoughMemory(const char* where);

// Whether err reports that memory ran out: the error of ThrowNotEnoughMemory, or the reports of
// the Hilbert-Poincare and toric kernels ("* mymalloc *") and of the factorizer ("memory space
// exhausted") when their allocations failed.
bool IsNotEnoughMemory(const ErrorInfo& err) noexcept;

// Writes the framed error report of err to out: rows for the code name and message, a Context
// row when where is not empty, File and Line rows when file is not empty.  The line number is
// written in decimal; out's format flags are the same afterwards as before.
void PrintErrorBanner(std::ostream& out, const ErrorInfo& err);

// Reports a failed internal consistency check on std::cerr and aborts.  Called only by
// ZARTA_ASSERT and ZARTA_DEBUG_ASSERT.
[[noreturn]] void AssertionFailed(const char* condition, const char* file,
                                  std::int32_t line) noexcept;

} // namespace Zarta

// Raises an ErrorInfo from a library operation, recording the throw site's file and line.
// The first argument is an ERR::ID, or a free-text message (the code is then ERR::nonstandard);
// where names the failing operation, for example ZARTA_THROW(ERR::DivByZero, "div(ZZ, ZZ, ZZ)").
#define ZARTA_THROW(codeOrMessage, where)                                                          \
    ::Zarta::ThrowException(::Zarta::ErrorInfo((codeOrMessage), (where), __FILE__, __LINE__))

// Internal consistency check for programming errors, never for errors that input can cause:
// when the condition is false, prints "Assertion failed: <condition>" with the file and line to
// std::cerr and aborts.  The condition is evaluated exactly once.
#define ZARTA_ASSERT(...)                                                                          \
    ((__VA_ARGS__) ? static_cast<void>(0)                                                          \
                   : ::Zarta::AssertionFailed(#__VA_ARGS__, __FILE__, __LINE__))

// As ZARTA_ASSERT when ZARTA_DEBUG_ASSERTIONS is defined, for checks too expensive for release
// builds; otherwise the condition is not evaluated.
#ifdef ZARTA_DEBUG_ASSERTIONS
#define ZARTA_DEBUG_ASSERT(...) ZARTA_ASSERT(__VA_ARGS__)
#else
#define ZARTA_DEBUG_ASSERT(...) static_cast<void>(0)
#endif

#endif // ZARTA_ERROR_H
