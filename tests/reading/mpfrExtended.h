// MPFR numbers that behave as Extended: 64-bit significands, rounding to
// nearest with ties to even, the exponent range and the subnormals of the
// x87 double-extended format.
#pragma once

#include <mpfr.h>

#include "extendedBits.h"

// An MPFR number at 64 bits, freed with its scope.
struct Real {
    mpfr_t x;
    Real() { mpfr_init2(x, 64); }
    ~Real() { mpfr_clear(x); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// Sets MPFR's exponent range to that of Extended, subnormals included.
void useExtendedRange();

// Precondition: bits is no NaN.
void setFromBits(mpfr_t x, ExtendedBits bits);

// Precondition: x is no NaN and lies on the Extended grid (after rounded()).
ExtendedBits bitsFrom(const mpfr_t x);

// One rounded Extended step: op(rounding) computes into result at 64 bits and
// returns MPFR's ternary value; the result then moves onto the subnormal grid.
// Precondition: useExtendedRange() is in effect.
template <typename Op>
void rounded(mpfr_t result, Op op)
{
    int ternary = op(MPFR_RNDN);
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
}
