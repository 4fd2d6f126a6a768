// The tensor product of two matrices and the image of a matrix under a ring homomorphism.
#include "Zarta/MatrixSpecial.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/error.h"

#include <cstdint>
#include <limits>

namespace Zarta {

namespace {

// Whether a*b exceeds the largest index, for a, b >= 0; a zero factor always passes.
bool ProductTooBig(std::int32_t a, std::int32_t b)
{
    return a != 0 && b > std::numeric_limits<std::int32_t>::max() / a;
}

} // namespace

matrix TensorMat(const ConstMatrixView& A, const ConstMatrixView& B)
{
    const char* const where = "TensorMat(A,B)";
    if (RingOf(A) != RingOf(B))
        ZARTA_THROW(ERR::MixedRings, where);
    const std::int32_t rA = NumRows(A);
    const std::int32_t cA = NumCols(A);
    const std::int32_t rB = NumRows(B);
    const std::int32_t cB = NumCols(B);
    if (ProductTooBig(cA, cB))
        ZARTA_THROW(ERR::BadColIndex, where);
    if (ProductTooBig(rA, rB))
        ZARTA_THROW(ERR::BadRowIndex, where);
    matrix T = NewDenseMat(RingOf(A), rA * rB, cA * cB);
    for (std::int32_t i = 0; i < rA; ++i)
        for (std::int32_t j = 0; j < cA; ++j)
            for (std::int32_t k = 0; k < rB; ++k)
                for (std::int32_t l = 0; l < cB; ++l)
                    SetEntry(T, i * rB + k, j * cB + l, A(i, j) * B(k, l));
    return T;
}

matrix apply(const RingHom& phi, const ConstMatrixView& M)
{
    matrix image = NewDenseMat(codomain(phi), NumRows(M), NumCols(M));
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            SetEntry(image, i, j, phi(M(i, j)));
    return image;
}

} // namespace Zarta
