#include "console/formatFixed.h"

#include "console/powersOfTen.h"

// floor(b · 19728 / 65536) underestimates b · log10(2) by at most one step,
// so a loop of scalings settles y in [1, 16).
constexpr int32_t exponentEstimateFactor = 19728;
// A subnormal counts with the exponent of its zero exponent field.
constexpr int32_t subnormalExponent = -16383;
constexpr Extended smallestNormal = extendedFromFields(fieldIntegerBit, 1);

// x = y · 10^E with y zero or in [1, 16).
// 1. Stop at zero.
// 2. Stop when b, the binary exponent of x, is 0 to 3: exactly where k below
//    would be 0, and exactly where 1 <= x < 16, which two comparisons tell.
// 3. Otherwise b (-16383 for a subnormal) gives k, the upper half of the
//    signed product b · 19728, i.e. floor(b · 0.301025...); take 10^k out of
//    x and repeat.
DecimalNormal normalizeDecimal(Extended x)
{
    int32_t exponent = 0;
    while (x != 0 && !(x >= 1 && x < 16)) {
        int32_t b = x < smallestNormal ? subnormalExponent : binaryExponent(x);
        int32_t k = (b * exponentEstimateFactor) >> 16;
        exponent += k;
        x = scaleByPowerOfTen(x, -k);
    }
    return {exponent, x};
}
