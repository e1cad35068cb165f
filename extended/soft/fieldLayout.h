// The parts of the stored fields and the kinds of value they encode, as the
// x87 unit tells them apart.
#pragma once

#include <stdint.h>

#include "extended/ExtendedFields.h"

constexpr uint64_t fieldQuietBit = 0x4000000000000000;
// The real indefinite: the NaN that a masked invalid operation delivers.
constexpr ExtendedFields indefiniteFields{0xC000000000000000, 0xFFFF};

// Unsupported covers the pseudo-NaNs, pseudo-infinities and unnormals: a
// non-zero exponent without the integer bit. A zero exponent with the integer
// bit set (a pseudo-denormal) counts as a denormal.
enum class FieldKind : uint8_t { zero, denormal, normal, infinity, quietNan, signalingNan, unsupported };

constexpr bool isNegative(ExtendedFields x) { return (x.signExponent & fieldSignBit) != 0; }

constexpr FieldKind kindOf(ExtendedFields x)
{
    uint16_t exponent = x.signExponent & fieldExponentMask;
    if (exponent == 0)
        return x.significand == 0 ? FieldKind::zero : FieldKind::denormal;
    if ((x.significand & fieldIntegerBit) == 0)
        return FieldKind::unsupported;
    if (exponent != fieldSpecialExponent)
        return FieldKind::normal;
    if (x.significand == fieldIntegerBit)
        return FieldKind::infinity;
    return (x.significand & fieldQuietBit) != 0 ? FieldKind::quietNan : FieldKind::signalingNan;
}

constexpr bool isNan(FieldKind kind) { return kind == FieldKind::quietNan || kind == FieldKind::signalingNan; }

constexpr ExtendedFields infinityFields(bool negative)
{
    return {fieldIntegerBit, static_cast<uint16_t>(fieldSpecialExponent | (negative ? fieldSignBit : 0))};
}

constexpr ExtendedFields zeroFields(bool negative) { return {0, negative ? fieldSignBit : uint16_t{0}}; }
