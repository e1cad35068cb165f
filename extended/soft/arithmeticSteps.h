// The steps that the arithmetic operations share: screening the operands for
// NaNs and unsupported encodings, unpacking finite values, and rounding an
// exact or sticky 128-bit significand into the stored fields.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/soft/fieldLayout.h"
#include "extended/soft/softOperations.h"

using Wide = unsigned __int128;

// A finite non-zero value as significand / 2^63 · 2^exponent, integer bit set.
struct Operand {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

// Precondition: x is normal or denormal. A denormal counts with exponent
// field 1, the value of the zero field; pseudo-denormals come out normalized.
inline Operand unpackOperand(ExtendedFields x)
{
    int32_t field = x.signExponent & fieldExponentMask;
    if (field == 0)
        field = 1;
    int shift = std::countl_zero(x.significand);
    return {isNegative(x), field - fieldExponentBias - shift, x.significand << shift};
}

// Precondition: shift >= 1. Bits shifted out are kept as a one in bit 0.
inline Wide shiftRightSticky(Wide value, int32_t shift)
{
    if (shift >= 128)
        return value != 0 ? 1 : 0;
    Wide lost = value << (128 - shift);
    return value >> shift | (lost != 0 ? 1 : 0);
}

// Precondition: low holds the bits below the last kept one, 2^63 being half.
inline bool roundsUp(uint64_t kept, uint64_t low)
{
    constexpr uint64_t half = 0x8000000000000000;
    return low > half || (low == half && (kept & 1) != 0);
}

// Precondition: significand != 0. The value is significand / 2^127 ·
// 2^exponent, exact or with a sticky one in its lowest bit.
SoftResult roundResult(bool negative, int32_t exponent, Wide significand);

// The outcome of looking at two operands before computing: settled when a
// NaN or an unsupported operand decides the result, else the denormal flag.
struct Screening {
    bool settled;
    SoftResult result;
};

Screening screenOperands(ExtendedFields a, ExtendedFields b);

inline SoftResult invalidResult() { return {indefiniteFields, flagInvalid}; }
