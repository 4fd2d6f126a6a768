// Products of long polynomials with inline order vectors: the hash-table product, its box sums,
// vector kernels and limb products.
#ifndef ZARTA_POLYNOMIALS_FASTPRODUCT_H
#define ZARTA_POLYNOMIALS_FASTPRODUCT_H

#include "polynomials/DigitProduct.h"
#include "polynomials/HashProduct.h"
#include "polynomials/LimbProduct.h"
#include "polynomials/ProductBoxes.h"

#endif // ZARTA_POLYNOMIALS_FASTPRODUCT_H
