// Double to Extended, as fld m64 loads it: exact; a signaling NaN is quieted
// and raises invalid, a subnormal is normalized and raises denormal.
#pragma once

#include <stdint.h>

#include "extended/soft/fieldLayout.h"
#include "extended/soft/softOperations.h"

constexpr uint64_t doubleFractionMask = 0x000FFFFFFFFFFFFF;
constexpr uint64_t doubleQuietBit = 0x0008000000000000;
constexpr uint32_t doubleSpecialExponent = 0x7FF;
constexpr int32_t doubleExponentBias = 1023;

// True when loading the double raises a flag: subnormal or signaling NaN.
constexpr bool doubleLoadFlags(uint64_t bits)
{
    uint32_t exponent = (bits >> 52) & doubleSpecialExponent;
    uint64_t fraction = bits & doubleFractionMask;
    if (exponent == 0)
        return fraction != 0;
    return exponent == doubleSpecialExponent && fraction != 0 && (fraction & doubleQuietBit) == 0;
}

// 1. Exponent all ones: infinity, or the NaN with its fraction on top and the
//    quiet bit set.
// 2. Exponent zero: zero, or the subnormal shifted up to the integer bit.
// 3. Otherwise the fraction under the integer bit, the exponent rebiased.
constexpr SoftResult fieldsFromDouble(uint64_t bits)
{
    uint16_t sign = (bits >> 63) != 0 ? fieldSignBit : 0;
    uint32_t exponent = (bits >> 52) & doubleSpecialExponent;
    uint64_t fraction = bits & doubleFractionMask;
    if (exponent == doubleSpecialExponent) {
        if (fraction == 0)
            return {fieldIntegerBit, static_cast<uint16_t>(sign | fieldSpecialExponent), 0};
        uint16_t flags = (fraction & doubleQuietBit) != 0 ? 0 : flagInvalid;
        return {fieldIntegerBit | fieldQuietBit | fraction << 11, static_cast<uint16_t>(sign | fieldSpecialExponent),
                flags};
    }
    if (exponent == 0) {
        if (fraction == 0)
            return {0, sign, 0};
        // The fraction counts units of 2^-1074; its top bit moves to bit 63.
        int shift = __builtin_clzll(fraction);
        auto biased = static_cast<uint16_t>(fieldExponentBias - 1011 - shift);
        return {fraction << shift, static_cast<uint16_t>(sign | biased), flagDenormal};
    }
    auto biased = static_cast<uint16_t>(static_cast<int32_t>(exponent) - doubleExponentBias + fieldExponentBias);
    return {fieldIntegerBit | fraction << 11, static_cast<uint16_t>(sign | biased), 0};
}
