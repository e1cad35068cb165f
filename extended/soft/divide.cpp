// fdiv: a 64-bit quotient and its remainder, which tells the rounding.
#include "extended/soft/arithmeticSteps.h"

namespace {

// Precondition: both significands have the integer bit set.
// 1. Scale the dividend so that the quotient has exactly 64 bits: by 2^63
//    when a >= b, else by 2^64 and one exponent lower.
// 2. Divide; the remainder against half the divisor tells whether the rest
//    is zero, below, at or above one half, which a low word stands for.
SoftResult finiteQuotient(bool negative, Operand x, Operand y)
{
    int32_t exponent = x.exponent - y.exponent;
    Wide dividend = static_cast<Wide>(x.significand) << 63;
    if (x.significand < y.significand) {
        dividend <<= 1;
        --exponent;
    }
    auto quotient = static_cast<uint64_t>(dividend / y.significand);
    auto remainder = static_cast<uint64_t>(dividend - static_cast<Wide>(quotient) * y.significand);
    uint64_t low = 0;
    if (remainder != 0) {
        uint64_t rest = y.significand - remainder;
        low = remainder > rest ? 0x8000000000000001 : remainder == rest ? 0x8000000000000000 : 1;
    }
    return roundResult(negative, exponent, static_cast<Wide>(quotient) << 64 | low);
}

}  // namespace

// 1. NaNs and unsupported operands first; 0/0 and infinity/infinity are invalid.
// 2. Infinity over finite: infinity; finite over infinity, or zero over
//    non-zero: zero; non-zero finite over zero: zero-divide and infinity.
// 3. Otherwise the rounded quotient; every result carries the product's sign.
SoftResult divideFields(ExtendedFields a, ExtendedFields b)
{
    Screening screening = screenOperands(a, b);
    if (screening.settled)
        return screening.result;
    uint16_t flags = screening.result.flags;
    bool negative = isNegative(a) != isNegative(b);
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    if (kindA == kindB && (kindA == FieldKind::infinity || kindA == FieldKind::zero))
        return invalidResult();
    if (kindA == FieldKind::infinity)
        return {infinityFields(negative), flags};
    if (kindA == FieldKind::zero || kindB == FieldKind::infinity)
        return {zeroFields(negative), flags};
    if (kindB == FieldKind::zero)
        return {infinityFields(negative), static_cast<uint16_t>(flags | flagZeroDivide)};
    SoftResult result = finiteQuotient(negative, unpackOperand(a), unpackOperand(b));
    result.flags |= flags;
    return result;
}
