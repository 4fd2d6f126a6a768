// Adapters between the built-in functions and the algebra library: each takes the numbers the
// language gives (big integers) or folds what a built-in collects, checks what the library
// call needs, and raises the library's ErrorInfo with its own name as the where-text.
#ifndef ZARTA_INTERPRETER_ZARTALIBSUPPLEMENT_H
#define ZARTA_INTERPRETER_ZARTALIBSUPPLEMENT_H

#include "Zarta/NumTheory.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {

// --- Numbers

// The smallest prime greater than N, for 1 <= N <= 2147483646. ERR::NotNonNegative for N <= 0;
// ERR::ArgTooBig when N is not an unsigned machine word, or when the library's NextPrime
// refuses N or finds no prime that fits a signed machine integer.
ZZ NextPrime_forZ5(const ZZ& N);
// The library's SmoothFactor of N by the primes up to TrialLimit. ERR::ArgTooBig when N or
// TrialLimit is not an unsigned machine word (so a negative N is refused here); the library
// raises the rest.
factorization<std::int32_t> SmoothFactor_forZ5(const ZZ& N, const ZZ& TrialLimit);
// The gcd (lcm) of the elements, folded from the left: gcd(gcd(v[0], v[1]), v[2]) and so on.
// Precondition: v is not empty. Library errors of the pairwise gcd (lcm) pass through.
RingElem gcd_forZ5(const std::vector<RingElem>& v);
RingElem lcm_forZ5(const std::vector<RingElem>& v);

// --- System

// The processor time used by the process, in seconds, as the rational of exactly the double's
// value (its denominator a power of two).
QQ CpuTime_forZ5();
// The date and time at which this file was compiled: four blanks, the month and day of the
// compiler's date text, its time text, a blank and the year ("    Jun  5 09:25:16 2011").
std::string LibraryBuildDate();
// The same layout for a given date text ("Mmm dd yyyy") and time text ("hh:mm:ss").
std::string LibraryBuildDate(const std::string& dateText, const std::string& timeText);

} // namespace Zarta

#endif
