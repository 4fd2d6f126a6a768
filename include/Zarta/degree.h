// Multi-degrees: vectors of big integers, one per grading row, with component access,
// arithmetic, lexicographic comparison, component-wise maximum and text output.
#ifndef ZARTA_DEGREE_H
#define ZARTA_DEGREE_H

#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The weighted degree of a power product, polynomial or module element under a grading of
// dimension k: k big integers, component i belonging to grading row i.  A value type; the
// number of components is fixed at construction.  Two-operand operations require equal grading
// dimensions and check this before computing anything.
class degree
{
public:
    // dim components, all 0.  ERR::BadArg (where "degree(dim)") for dim < 0 or dim above
    // 2147483647.
    explicit degree(MachineInteger dim);

    // Component index.  ERR::BadDegIndex (where "degree::operator[]") unless
    // 0 <= index < GradingDim(*this).
    const ZZ& operator[](MachineInteger index) const;

    // Adds (subtracts) d component-wise and returns *this; d may be *this.  ERR::MixedDegrees
    // (where "degree += degree", "degree -= degree") for different grading dimensions, leaving
    // *this unchanged.
    degree& operator+=(const degree& d);
    degree& operator-=(const degree& d);

    friend std::int32_t GradingDim(const degree& d) noexcept;
    friend void SetComponent(degree& d, MachineInteger index, const ZZ& N);
    friend void SetComponent(degree& d, MachineInteger index, MachineInteger n);
    friend degree operator+(const degree& d1, const degree& d2);
    friend degree operator-(const degree& d1, const degree& d2);
    friend int cmp(const degree& d1, const degree& d2);
    friend degree top(const degree& d1, const degree& d2);
    friend std::ostream& operator<<(std::ostream& out, const degree& d);

private:
    std::vector<ZZ> myCoords;
};

// The number of components of d.
std::int32_t GradingDim(const degree& d) noexcept;

// Component index of d becomes N (or n).  ERR::BadDegIndex unless 0 <= index < GradingDim(d),
// where "SetComponent(degree, index, N)" (or "SetComponent(degree, index, n)").
void SetComponent(degree& d, MachineInteger index, const ZZ& N);
void SetComponent(degree& d, MachineInteger index, MachineInteger n);

// The component-wise sum d1 + d2 (difference d1 - d2) as a new degree.  ERR::MixedDegrees (where
// "degree + degree", "degree - degree") for different grading dimensions.
degree operator+(const degree& d1, const degree& d2);
degree operator-(const degree& d1, const degree& d2);

// -1, 0 or 1 as d1 is below, equal to or above d2 in the lexicographic order: the first
// component where they differ decides.  ERR::MixedDegrees (where "cmp(degree, degree)") for
// different grading dimensions.
int cmp(const degree& d1, const degree& d2);

// The component-wise maximum of d1 and d2 as a new degree.  ERR::MixedDegrees (where "top") for
// different grading dimensions.
degree top(const degree& d1, const degree& d2);

// Writes "()" for a degree without components, otherwise "(" c0 ", " c1 ... ")", each component
// through the ZZ output (so the stream's base flags apply).
std::ostream& operator<<(std::ostream& out, const degree& d);

} // namespace Zarta

#endif // ZARTA_DEGREE_H
