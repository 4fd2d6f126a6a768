// Number theory on integers: gcds, modular inverses and powers, primality, prime searches,
// factorization and the multiplicative functions, for ZZ and for machine integers.
#ifndef ZARTA_NUMTHEORY_H
#define ZARTA_NUMTHEORY_H

#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// Conventions.  A machine integer "fits a long" when it is negative or at most 2147483647.  Every
// machine modulus must lie in 2..2147483647; otherwise ERR::BadModulus is raised with the
// function's where text.  Arguments are checked, in the order given, before any work is done.

// ---- Gcds and lcms ----

// gcd(A, B) >= 0; gcd(0, 0) = 0.
ZZ gcd(const ZZ& A, const ZZ& B);
// gcd(|a|, |b|).  ERR::BadConvert (where "NumericCast") when the gcd is above 2147483647 (for
// example gcd(-2147483648, 0)).
std::int32_t gcd(MachineInteger a, MachineInteger b);
// gcd(|a|, |B|); |B| when a = 0.
ZZ gcd(MachineInteger a, const ZZ& B);
ZZ gcd(const ZZ& A, MachineInteger b);

// lcm(A, B) >= 0; 0 when either is 0.
ZZ lcm(const ZZ& A, const ZZ& B);
ZZ lcm(MachineInteger a, const ZZ& B);
ZZ lcm(const ZZ& A, MachineInteger b);
// lcm(|a|, |b|); 0 when either is 0.  ERR::ArgTooBig (where
// "lcm(MachineInteger,MachineInteger)") when the lcm is above 2147483647.
std::int32_t lcm(MachineInteger a, MachineInteger b);

// Returns g = gcd(a, b) and sets s and t so that s*a + t*b = g.  When a and b are non-zero with
// |a| != |b|, the cofactors are the small ones: 2|s| <= |b|/g + 1 and 2|t| <= |a|/g.  s and t may
// alias a or b, but not each other: ERR::BadArg (where "ExtendedGcd(ZZ, ZZ, ZZ, ZZ)") when they are
// the same object.
ZZ ExtendedGcd(ZZ& s, ZZ& t, const ZZ& a, const ZZ& b);

// ---- Modular inverses: the inverse in 0..modulus-1, or 0 when the residue is not invertible ----

// ERR::ModulusLT2 (where "InvMod(residue,modulus)") for modulus < 2.
ZZ InvMod(const ZZ& residue, const ZZ& modulus);
// ERR::BadModulus (where "InvMod(residue,modulus)") for modulus < 2.
ZZ InvMod(MachineInteger residue, const ZZ& modulus);
// ERR::BadModulus (where "InvMod(residue,modulus)") for a modulus outside 2..2147483647.
std::uint32_t InvMod(MachineInteger residue, MachineInteger modulus);
std::uint32_t InvMod(const ZZ& residue, MachineInteger modulus);

// ---- Modular powers: base^exponent mod modulus, in 0..modulus-1 ----
// A negative exponent takes the power of the inverse of base; when base is not invertible,
// ERR::DivByZero (where "PowerMod: negative exponent & non invertible base").  The modulus is
// checked first: ERR::BadModulus, with the where text given, for a modulus below 2 (for a machine
// modulus: outside 2..2147483647).  Any base, 0 included, to the power 0 is 1.

// Where "PowerMod(ZZ, ZZ, ZZ)".
ZZ PowerMod(const ZZ& base, const ZZ& exponent, const ZZ& modulus);
// Where "PowerMod(MachineInteger, ZZ, ZZ)".
ZZ PowerMod(MachineInteger base, const ZZ& exponent, const ZZ& modulus);
// Where "PowerMod(ZZ, MachineInteger, ZZ)".
ZZ PowerMod(const ZZ& base, MachineInteger exponent, const ZZ& modulus);
// Where "PowerMod(ZZ, ZZ, ZZ)".
ZZ PowerMod(MachineInteger base, MachineInteger exponent, const ZZ& modulus);
// Where "PowerMod(base,exponent,modulus)" for the rest.
std::int32_t PowerMod(const ZZ& base, const ZZ& exponent, MachineInteger modulus);
std::int32_t PowerMod(MachineInteger base, const ZZ& exponent, MachineInteger modulus);
std::int32_t PowerMod(const ZZ& base, MachineInteger exponent, MachineInteger modulus);
std::uint32_t PowerMod(MachineInteger base, MachineInteger exponent, MachineInteger modulus);

// ---- Primality ----

// Whether N passes GMP's probabilistic primality test with NumIters repetitions (at most 1000
// are run: more cannot lower the error bound of 4^-1000 in any meaningful way).  ERR::BadArg
// with where "IsProbPrime(N,NumIters):  N must be strictly positive" for N <= 0, then
// "IsProbPrime(N,NumIters):  NumIters must be strictly positive" for NumIters <= 0.
bool IsProbPrime(const ZZ& N, MachineInteger NumIters);
// As above, with where texts "IsProbPrime(n,NumIters):  n must be strictly positive" and
// "IsProbPrime(n,NumIters):  NumIters must be strictly positive".
bool IsProbPrime(MachineInteger n, MachineInteger NumIters);

// Whether N is prime, proved: up to 65535 by strong probable-prime tests to bases 2, 5 and 7,
// up to 4294967295 by strong probable-prime tests to bases 2, 7 and 61 (exact below
// 4759123141), above by a probable-prime test and LucasTest.  For N <= 0 ERR::BadArg, where
// "IsPrime(N):  N must be strictly positive"; ERR::NYI (from factor) when N-1 cannot be
// factorized.
bool IsPrime(const ZZ& N);
// As above; ERR::BadArg with where "IsPrime(n):  n must be strictly positive" for n <= 0.
bool IsPrime(MachineInteger n);

// Lucas's primality proof for a probable prime N: true when some a in 2..floor(2 ln(N)^2), a < N,
// has a^(N-1) = 1 mod N and a^((N-1)/q) != 1 mod N for every prime q dividing N-1; false for
// N = 1, and as soon as a base shows N composite (a^(N-1) != 1, tried for a = 2 before N-1 is
// factorized).  For N <= 0 ERR::BadArg, where "LucasTest(N):  N must be positive"; ERR::NYI
// (from factor) when N-1 cannot be factorized.
bool LucasTest(const ZZ& N);

// The smallest prime above n, or 0 when it is above 2147483647.  ERR::BadArg (where
// "NextPrime(n):  n must be strictly positive") for n <= 0, ERR::ArgTooBig (where "NextPrime(n)")
// for n above 2147483647.
std::int32_t NextPrime(MachineInteger n);
// The largest prime below n, or 0 when there is none (n <= 2).  ERR::BadArg (where
// "PrevPrime(n):  n must be strictly positive") for n <= 0, ERR::ArgTooBig (where "PrevPrime(n)")
// for n above 2147483647.
std::int32_t PrevPrime(MachineInteger n);
// The smallest probable prime above N (proved prime when at most 2147483647).  ERR::BadArg with
// where "NextProbPrime(N,NumIters):  N must be strictly positive" for N <= 0, then
// "NextProbPrime(N,NumIters):  NumIters must be strictly positive"; ERR::ArgTooBig (where
// "NextProbPrime(N,NumIters)") when N has more than 8192 bits.
ZZ NextProbPrime(const ZZ& N, MachineInteger NumIters);
// The largest probable prime below N, 0 when N <= 2.  Errors as for NextProbPrime, with
// "PrevProbPrime" in place of "NextProbPrime".
ZZ PrevProbPrime(const ZZ& N, MachineInteger NumIters);

// ---- Factorization ----

// A factorization of an integer: distinct primes in increasing order, their multiplicities at
// the same positions, and the unfactored part, which carries the integer's sign.  The integer
// equals the product of myFactors[i]^myExponents[i] times myRemainingFactor; the factorization is
// complete when myRemainingFactor is 1 or -1.
template <typename T> struct factorization
{
    std::vector<T> myFactors;
    std::vector<std::int32_t> myExponents;
    T myRemainingFactor{1};
};

// The prime factors of n up to TrialLimit, found by trial division; a cofactor left over that is
// at most TrialLimit (hence prime) is counted as a factor too.  Errors in order, all ERR::BadArg
// unless stated, with where "SmoothFactor(n,TrialLimit):  " followed by "n must be non-zero",
// "TrialLimit must be at least 2 and fit into a machine long", and (ERR::ArgTooBig)
// "number to be factorized must fit into a machine long".
factorization<std::int32_t> SmoothFactor(MachineInteger n, MachineInteger TrialLimit);
// The same for a big integer; where "SmoothFactor(N,TrialLimit):  N must be non-zero" and
// "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2 and fit into a machine long".
factorization<ZZ> SmoothFactor(const ZZ& N, MachineInteger TrialLimit);
// As above.  ERR::BadArg with where "SmoothFactor(N,TrialLimit):  N must be non-zero", then
// "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2"; ERR::NYI (where
// "SmoothFactor(N,TrialLimit) with TrialLimit greater than largest signed long") for a TrialLimit
// above 2147483647.
factorization<ZZ> SmoothFactor(const ZZ& N, const ZZ& TrialLimit);

// The complete factorization of n, -2147483648 included.  For 0 ERR::BadArg, where
// "factor(n):  n must be non-zero"; for n above 2147483647 ERR::ArgTooBig, where
// "factor(n):  n must fit into a signed long".
factorization<std::int32_t> factor(MachineInteger n);
// The complete factorization of N: trial division up to 10^7, after which the cofactor must be
// prime.  ERR::BadArg (where "factor(N):  N must be non-zero") for 0; when the cofactor is
// composite, ERR::NYI with where
// "factor(N) unimplemented in this case -- too many large factors".
factorization<ZZ> factor(const ZZ& N);

// ---- Multiplicative functions ----

// Euler's totient.  ERR::BadArg (where "EulerPhi(n):  n must be strictly positive") for n <= 0,
// ERR::ArgTooBig (where "EulerPhi(n)") for n above 2147483647.
std::int32_t EulerPhi(MachineInteger n);
// ERR::BadArg (where "EulerPhi(N):  N must be strictly positive") for N <= 0; ERR::NYI from
// factor.
ZZ EulerPhi(const ZZ& N);

// The least primitive root of the prime P (1 for P = 2).  Unless P is a positive prime,
// ERR::BadArg with where "PrimitiveRoot(P):  P must be a (positive) prime"; ERR::NYI from factor
// or IsPrime; ERR::ArgTooBig (where "PrimitiveRoot(P)") should the least root not fit a long.
std::int32_t PrimitiveRoot(const ZZ& P);
// ERR::BadArg (where "PrimitiveRoot(p):  p must be a (positive) prime") unless p is a prime
// that fits a long.
std::int32_t PrimitiveRoot(MachineInteger p);

// The least k > 0 with residue^k = 1 mod modulus.  ERR::BadArg with where
// "MultiplicativeOrderMod: must have modulus >= 2" for modulus < 2, then
// "MultiplicativeOrderMod: residue must be coprime to modulus"; ERR::NYI from factor.
ZZ MultiplicativeOrderMod(const ZZ& residue, const ZZ& modulus);
ZZ MultiplicativeOrderMod(MachineInteger residue, const ZZ& modulus);
std::uint32_t MultiplicativeOrderMod(MachineInteger residue, MachineInteger modulus);
std::uint32_t MultiplicativeOrderMod(const ZZ& residue, MachineInteger modulus);

} // namespace Zarta

#endif // ZARTA_NUMTHEORY_H
