#include "console/powersOfTen.h"

// value · 10^e as at most three rounded operations, in the fixed order
// small, middle, large; a negative power divides by the same entries.
// 1. e = 0 leaves value untouched; |e| >= 5120 gives +Infinity or +0.
// 2. |e| = a + 32·b + 512·c with a < 32, b < 16, c < 10.
// 3. Apply 10^a, then 10^(32b) when b > 0, then 10^(512c) when c > 0.
Extended scaleByPowerOfTen(Extended value, int32_t e)
{
    if (e == 0)
        return value;
    uint32_t magnitude = e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e);
    if (magnitude >= static_cast<uint32_t>(powerExponentLimit))
        return e > 0 ? positiveInfinity : Extended(0);

    uint32_t a = magnitude % 32;
    uint32_t b = (magnitude / 32) % 16;
    uint32_t c = magnitude / 512;
    if (e > 0) {
        value *= powersOfTen.smallPowers[a];
        if (magnitude / 32 == 0)
            return value;
        if (b != 0)
            value *= powersOfTen.middlePowers[b - 1];
        if (c == 0)
            return value;
        return value * powersOfTen.largePowers[c - 1];
    }
    value /= powersOfTen.smallPowers[a];
    if (magnitude / 32 == 0)
        return value;
    if (b != 0)
        value /= powersOfTen.middlePowers[b - 1];
    if (c == 0)
        return value;
    return value / powersOfTen.largePowers[c - 1];
}
