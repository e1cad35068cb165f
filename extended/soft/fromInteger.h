// Whole numbers to Extended, as fild loads them: always exact, never a flag.
#pragma once

#include <stdint.h>

#include "extended/soft/fieldLayout.h"

// The magnitude shifted up to the integer bit; zero stays +0.
constexpr ExtendedFields fieldsFromMagnitude(bool negative, uint64_t magnitude)
{
    if (magnitude == 0)
        return zeroFields(false);
    int shift = __builtin_clzll(magnitude);
    auto exponent = static_cast<uint16_t>(fieldExponentBias + 63 - shift);
    return {magnitude << shift, static_cast<uint16_t>(exponent | (negative ? fieldSignBit : 0))};
}

constexpr ExtendedFields fieldsFromInt64(int64_t value)
{
    // Negated as unsigned so that INT64_MIN gives 2^63.
    auto magnitude = static_cast<uint64_t>(value);
    return fieldsFromMagnitude(value < 0, value < 0 ? 0 - magnitude : magnitude);
}

constexpr ExtendedFields fieldsFromUint64(uint64_t value) { return fieldsFromMagnitude(false, value); }
