// The entries of a matrix read as integers, and the rank of an integer matrix by fraction-free
// elimination: what the matrix orderings and the ordering matrices need of linear algebra.
#ifndef ZARTA_POWERPRODUCTS_INTEGERMATRIXRANK_H
#define ZARTA_POWERPRODUCTS_INTEGERMATRIXRANK_H

#include "Zarta/ZZ.h"
#include "Zarta/matrix.h"

#include <cstdint>
#include <vector>

namespace Zarta::PPOrderingNS {

// The rows of M with every entry read as an integer (IsInteger), or false when some entry is
// not an integer (rows is then unspecified).
bool IsIntegerMatrix(std::vector<std::vector<ZZ>>& rows, const ConstMatrixView& M);

// The rank of the integer matrix rows (all rows of one length) over the rationals.
std::int32_t IntegerMatrixRank(std::vector<std::vector<ZZ>> rows);

// The rank of M, whose entries must all be integers.  ERR::BadArg (where "rank(M)") otherwise.
std::int32_t IntegerMatrixRank(const ConstMatrixView& M);

} // namespace Zarta::PPOrderingNS

#endif // ZARTA_POWERPRODUCTS_INTEGERMATRIXRANK_H
