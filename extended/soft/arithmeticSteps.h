// The steps that the arithmetic operations share: screening the operands for
// NaNs and unsupported encodings, unpacking finite values, and rounding an
// exact or sticky 128-bit significand into the stored fields. The common
// case, normal operands giving a normal result, stays inline throughout.
#pragma once

#include <stdint.h>

#include "extended/soft/fieldLayout.h"
#include "extended/soft/softOperations.h"
#include "wideInteger.h"

// A finite non-zero value as significand / 2^63 · 2^exponent, integer bit set.
struct Operand {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

// Precondition: x is normal.
inline Operand ordinaryOperand(ExtendedFields x)
{
    return {isNegative(x), (x.signExponent & fieldExponentMask) - fieldExponentBias, x.significand};
}

// Precondition: x is normal or denormal. A denormal counts with exponent
// field 1, the value of the zero field; pseudo-denormals come out normalized.
inline Operand unpackOperand(ExtendedFields x)
{
    int32_t field = x.signExponent & fieldExponentMask;
    if (field == 0)
        field = 1;
    int shift = __builtin_clzll(x.significand);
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

// The upper 64 bits of significand rounded by the lower 64, to nearest-even,
// with the precision flag when any lower bit is set; a carry out of the top
// renews the integer bit one exponent higher.
inline uint64_t roundUpperHalf(Wide significand, int32_t& biased, uint16_t& flags)
{
    auto kept = static_cast<uint64_t>(significand >> 64);
    auto low = static_cast<uint64_t>(significand);
    flags = low != 0 ? flagPrecision : 0;
    if (roundsUp(kept, low)) {
        ++kept;
        if (kept == 0) {
            kept = fieldIntegerBit;
            ++biased;
        }
    }
    return kept;
}

// Precondition: value != 0.
inline int leadingZeros(Wide value)
{
    auto high = static_cast<uint64_t>(value >> 64);
    if (high != 0)
        return __builtin_clzll(high);
    return 64 + __builtin_clzll(static_cast<uint64_t>(value));
}

// Precondition: significand has its leading one in bit 127, and biased < 1
// or biased >= 0x7FFE: the results that may underflow or overflow.
SoftResult roundAtEdge(bool negative, int32_t biased, Wide significand);

// Precondition: significand != 0. The value is significand / 2^127 ·
// 2^exponent, exact or with a sticky one in its lowest bit.
// 1. Normalize: the leading one to bit 127.
// 2. Exponents where the result may be tiny or overflow: roundAtEdge.
// 3. Round the upper 64 bits by the lower 64, to nearest-even; a carry out
//    of the top renews the integer bit one exponent higher.
inline SoftResult roundResult(bool negative, int32_t exponent, Wide significand)
{
    int shift = leadingZeros(significand);
    significand <<= shift;
    int32_t biased = exponent - shift + fieldExponentBias;
    if (biased < 1 || biased >= fieldSpecialExponent - 1)
        return roundAtEdge(negative, biased, significand);
    uint16_t flags;
    uint64_t kept = roundUpperHalf(significand, biased, flags);
    return {kept, static_cast<uint16_t>(biased | (negative ? fieldSignBit : 0)), flags};
}

struct Division {
    uint64_t quotient;
    uint64_t remainder;
};

// Precondition: divisor has bit 63 set, high < divisor.
// (high·2^64 + low) / divisor and its remainder, without a division
// instruction once the divisor's reciprocal is known.
Division divideByReciprocal(uint64_t high, uint64_t low, uint64_t divisor);

// The outcome of looking at two operands before computing: settled when a
// NaN or an unsupported operand decides the result, else the denormal flag.
struct Screening {
    bool settled;
    SoftResult result;
};

Screening screenOperands(ExtendedFields a, ExtendedFields b);

// The dispatch of an arithmetic operation: two normal operands go straight to
// its finite step, inline; anything else to its special step, out of line,
// which screens the operands and settles zeros and infinities.
template <SoftResult finite(Operand, Operand), SoftResult special(ExtendedFields, ExtendedFields)>
[[gnu::always_inline]] inline SoftResult ordinaryOrSpecial(ExtendedFields a, ExtendedFields b)
{
    if (isOrdinary(a) && isOrdinary(b))
        return finite(ordinaryOperand(a), ordinaryOperand(b));
    return special(a, b);
}

inline SoftResult invalidResult() { return softResult(indefiniteFields, flagInvalid); }
