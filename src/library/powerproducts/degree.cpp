// Multi-degrees: component access, arithmetic, comparison, maximum and output.
#include "Zarta/degree.h"

#include "Zarta/error.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>

namespace Zarta {

namespace {

// The position of component index of d; raises ERR::BadDegIndex with where otherwise.
std::size_t CheckedIndex(const degree& d, MachineInteger index, const char* where)
{
    // The index is widened before it is compared, so negative and very large values are refused
    // here instead of wrapping in the cast below. With dimension 3, indices 0 to 2 pass and 3
    // raises the error.
    const std::int64_t i = AsWideInteger(index);
    if (i < 0 || i >= GradingDim(d))
        ZARTA_THROW(ERR::BadDegIndex, where);
    return static_cast<std::size_t>(i);
}

void CheckSameDim(const degree& d1, const degree& d2, const char* where)
{
    if (GradingDim(d1) != GradingDim(d2))
        ZARTA_THROW(ERR::MixedDegrees, where);
}

} // namespace

degree::degree(MachineInteger dim)
{
    // Dimension 0 is allowed and gives a degree without components. A larger bound would let the
    // narrowing cast in GradingDim change the value.
    const std::int64_t n = AsWideInteger(dim);
    // The dimension must be a valid signed 32-bit count, as GradingDim reports it.
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max())
        ZARTA_THROW(ERR::BadArg, "degree(dim)");
    myCoords.resize(static_cast<std::size_t>(n));
}

const ZZ& degree::operator[](MachineInteger index) const
{
    return myCoords[CheckedIndex(*this, index, "degree::operator[]")];
}

degree& degree::operator+=(const degree& d)
{
    // The dimensions are compared before any component changes, and the loop bound is then valid
    // for both operands. Each step uses a single index, so d may be this same object.
    CheckSameDim(*this, d, "degree += degree");
    for (std::size_t i = 0; i < myCoords.size(); ++i)
        myCoords[i] += d.myCoords[i];
    return *this;
}

degree& degree::operator-=(const degree& d)
{
    CheckSameDim(*this, d, "degree -= degree");
    for (std::size_t i = 0; i < myCoords.size(); ++i)
        myCoords[i] -= d.myCoords[i];
    return *this;
}

std::int32_t GradingDim(const degree& d) noexcept
{
    // The constructor keeps the size within the signed 32-bit range.
    return static_cast<std::int32_t>(d.myCoords.size());
}

void SetComponent(degree& d, MachineInteger index, const ZZ& N)
{
    d.myCoords[CheckedIndex(d, index, "SetComponent(degree, index, N)")] = N;
}

void SetComponent(degree& d, MachineInteger index, MachineInteger n)
{
    d.myCoords[CheckedIndex(d, index, "SetComponent(degree, index, n)")] = n;
}

degree operator+(const degree& d1, const degree& d2)
{
    CheckSameDim(d1, d2, "degree + degree");
    // The result is built with the common dimension first, so that the loop can assign its
    // components by index.
    degree ans(GradingDim(d1));
    for (std::size_t i = 0; i < ans.myCoords.size(); ++i)
        ans.myCoords[i] = d1.myCoords[i] + d2.myCoords[i];
    return ans;
}

degree operator-(const degree& d1, const degree& d2)
{
    CheckSameDim(d1, d2, "degree - degree");
    degree ans(GradingDim(d1));
    for (std::size_t i = 0; i < ans.myCoords.size(); ++i)
        ans.myCoords[i] = d1.myCoords[i] - d2.myCoords[i];
    return ans;
}

// Lexicographic comparison: the first differing component decides and later ones are not read. For
// (1, 5, 0) and (1, 3, 9) the second component gives 1, whatever the third holds. Two degrees of
// dimension 0 compare equal.
int cmp(const degree& d1, const degree& d2)
{
    CheckSameDim(d1, d2, "cmp(degree, degree)");
    for (std::size_t i = 0; i < d1.myCoords.size(); ++i) {
        // NB ZZ's cmp promises only a sign, so it is normalised here.
        const int c = cmp(d1.myCoords[i], d2.myCoords[i]);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

// Takes the larger value in each component, so the result may equal neither argument: top of (1,
// 5) and (3, 2) is (3, 5).
degree top(const degree& d1, const degree& d2)
{
    CheckSameDim(d1, d2, "top");
    degree ans(d1);
    for (std::size_t i = 0; i < ans.myCoords.size(); ++i)
        if (d1.myCoords[i] < d2.myCoords[i])
            ans.myCoords[i] = d2.myCoords[i];
    return ans;
}

std::ostream& operator<<(std::ostream& out, const degree& d)
{
    out << "(";
    for (std::size_t i = 0; i < d.myCoords.size(); ++i) {
        // The separator goes before each component except the first, so dimension 0 prints as ()
        // and no comma trails.
        if (i > 0)
            out << ", ";
        out << d.myCoords[i];
    }
    return out << ")";
}

} // namespace Zarta
