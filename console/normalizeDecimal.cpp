#include "console/formatFixed.h"

#include "console/powersOfTen.h"

// floor(b · 19728 / 65536) underestimates b · log10(2) by at most one step,
// so a loop of scalings settles y in [1, 16).
constexpr int32_t exponentEstimateFactor = 19728;
// A subnormal counts with the exponent of its zero exponent field.
constexpr int32_t subnormalExponent = -16383;
constexpr Extended smallestNormal = 0x1p-16382L;

// x = y · 10^E with y zero or in [1, 16).
// 1. Stop at zero.
// 2. b: the binary exponent of x (-16383 for a subnormal).
// 3. k: the upper half of the signed product b · 19728, i.e. floor(b · 0.301025...).
// 4. Stop when k is 0 (b is 0 to 3); otherwise take 10^k out of x and repeat.
DecimalNormal normalizeDecimal(Extended x)
{
    int32_t exponent = 0;
    while (x != 0.0L) {
        int32_t b = x < smallestNormal ? subnormalExponent : binaryExponent(x);
        int32_t k = (b * exponentEstimateFactor) >> 16;
        if (k == 0)
            break;
        exponent += k;
        x = scaleByPowerOfTen(x, -k);
    }
    return {exponent, x};
}
