// Doubles and Extended products of doubles never leave the Extended range
// (|x| < 2^3072, nonzero |x| > 2^-3222), so the multiplications need no
// subnormal step; the store to double is MPFR's correctly rounded conversion,
// subnormals included, and a finite value that rounds to an infinity is the
// overflow.
#include "dialogueArithmetic.h"

#include <cmath>

#include "mpfrExtended.h"

namespace {

constexpr int32_t overflowError = 205;
constexpr int32_t invalidError = 207;

StoredDouble storeRounded(const mpfr_t x)
{
    double value = mpfr_get_d(x, MPFR_RNDN);
    if (std::isinf(value) && !mpfr_inf_p(x))
        return {overflowError, 0};
    return {0, value};
}

}  // namespace

StoredDouble storeAsDouble(ExtendedBits value)
{
    useExtendedRange();
    Real x;
    setFromBits(x.x, value);
    return storeRounded(x.x);
}

StoredProduct storeProduct(const double* factors, int32_t count)
{
    useExtendedRange();
    Real product, factor;
    mpfr_set_d(product.x, factors[0], MPFR_RNDN);
    for (int32_t step = 1; step < count; ++step) {
        mpfr_set_d(factor.x, factors[step], MPFR_RNDN);
        bool infinityTimesZero =
            (mpfr_inf_p(product.x) && mpfr_zero_p(factor.x)) || (mpfr_zero_p(product.x) && mpfr_inf_p(factor.x));
        if (infinityTimesZero)
            return {invalidError, step, 0};
        mpfr_mul(product.x, product.x, factor.x, MPFR_RNDN);
    }
    StoredDouble stored = storeRounded(product.x);
    return {stored.error, 0, stored.value};
}
