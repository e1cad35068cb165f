// The classifications that never raise a flag: fxam, fxtract's exponent, and
// the ordering of normal numbers and zeros, which comparisons mostly see.
#pragma once

#include <stdint.h>

#include "extended/soft/fieldLayout.h"

// How two operands compare; unordered when either is a NaN or unsupported.
enum class Relation : uint8_t { less, equal, greater, unordered };

// A normal number: exponent field 1 to 0x7FFE and the integer bit set.
constexpr bool isOrdinary(ExtendedFields x)
{
    uint32_t field = x.signExponent & fieldExponentMask;
    return field - 1 < fieldSpecialExponent - 1u && (x.significand & fieldIntegerBit) != 0;
}

constexpr bool isOrdinaryOrZero(ExtendedFields x)
{
    return isOrdinary(x) || (x.significand == 0 && (x.signExponent & fieldExponentMask) == 0);
}

// Precondition: x and y are normal or zero. Two zeros are equal; otherwise
// signs first, then exponent fields and significands, which order these
// magnitudes as they stand (a zero's sign orders it right either way).
constexpr Relation ordinaryRelation(ExtendedFields x, ExtendedFields y)
{
    if ((x.significand | y.significand) == 0)
        return Relation::equal;
    bool negative = isNegative(x);
    if (negative != isNegative(y))
        return negative ? Relation::less : Relation::greater;
    uint16_t fieldX = x.signExponent & fieldExponentMask;
    uint16_t fieldY = y.signExponent & fieldExponentMask;
    if (fieldX == fieldY && x.significand == y.significand)
        return Relation::equal;
    bool below = fieldX < fieldY || (fieldX == fieldY && x.significand < y.significand);
    return below != negative ? Relation::less : Relation::greater;
}

// fxam: the class in C3 (0x4000), C2 (0x0400) and C0 (0x0100), the sign in
// C1 (0x0200). Pseudo-denormals count as denormals.
constexpr uint16_t examineFields(ExtendedFields x)
{
    uint16_t sign = isNegative(x) ? 0x0200 : 0;
    switch (kindOf(x)) {
    case FieldKind::unsupported: return sign;
    case FieldKind::quietNan:
    case FieldKind::signalingNan: return sign | 0x0100;
    case FieldKind::normal: return sign | 0x0400;
    case FieldKind::infinity: return sign | 0x0500;
    case FieldKind::zero: return sign | 0x4000;
    case FieldKind::denormal: return sign | 0x4400;
    }
    return sign;
}

// fxtract's exponent: the unbiased exponent. Precondition: x is normal.
constexpr int32_t binaryExponentOf(ExtendedFields x)
{
    return (x.signExponent & fieldExponentMask) - fieldExponentBias;
}
