// The entries of a matrix read as integers, as the matrix orderings and the ordering matrices
// take them.
#ifndef ZARTA_POWERPRODUCTS_INTEGERMATRIX_H
#define ZARTA_POWERPRODUCTS_INTEGERMATRIX_H

#include "Zarta/ZZ.h"
#include "Zarta/matrix.h"

#include <vector>

namespace Zarta::PPOrderingNS {

// The rows of M with every entry read as an integer (IsInteger), or false when some entry is
// not an integer (rows is then unspecified).
bool IsIntegerMatrix(std::vector<std::vector<ZZ>>& rows, const ConstMatrixView& M);

} // namespace Zarta::PPOrderingNS

#endif // ZARTA_POWERPRODUCTS_INTEGERMATRIX_H
