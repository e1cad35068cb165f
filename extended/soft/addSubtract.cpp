// fadd and fsub: the exact sum rounded once.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "platform/callerLocation.h"

namespace {

// Precondition: x and y are finite and non-zero.
// 1. Order by magnitude: x the larger, y the smaller.
// 2. Both significands with their top at bit 125, two guard bits above for
//    the carry; y shifted right by the exponent difference, sticky below.
//    Up to a difference of 62 nothing is lost; beyond it the sum moves by
//    less than one place, so the sticky bit stays far below the rounding.
// 3. Add or subtract; an exact cancellation gives +0.
[[gnu::always_inline]] inline SoftResult finiteSum(Operand x, Operand y)
{
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
        Operand larger = y;
        y = x;
        x = larger;
    }
    Wide wideX = static_cast<Wide>(x.significand) << 62;
    Wide wideY = static_cast<Wide>(y.significand) << 62;
    int32_t difference = x.exponent - y.exponent;
    if (difference > 0)
        wideY = shiftRightSticky(wideY, difference);
    if (x.negative == y.negative)
        return roundResult(x.negative, x.exponent + 2, wideX + wideY);
    Wide rest = wideX - wideY;
    if (rest == 0)
        return softResult(zeroFields(false), 0);
    return roundResult(x.negative, x.exponent + 2, rest);
}

// Precondition: x is finite and non-zero. Repacked so that a pseudo-denormal
// comes out normalized, as any result of the unit does.
SoftResult repacked(Operand x) { return roundResult(x.negative, x.exponent, static_cast<Wide>(x.significand) << 64); }

// 1. NaNs and unsupported operands first, then infinities: opposite
//    infinities are invalid.
// 2. Zeros: two zeros give -0 only when both are negative; a zero and y give y.
// 3. Otherwise the rounded finite sum; b's sign is flipped for subtraction
//    only after the NaN check, which passes a NaN on unchanged.
[[gnu::noinline]] SoftResult specialSum(ExtendedFields a, ExtendedFields b, bool subtract)
{
    Screening screening = screenOperands(a, b);
    if (screening.settled)
        return screening.result;
    uint16_t flags = screening.result.flags;
    if (subtract)
        b.signExponent ^= fieldSignBit;
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    if (kindA == FieldKind::infinity || kindB == FieldKind::infinity) {
        if (kindA == kindB && isNegative(a) != isNegative(b))
            return invalidResult();
        return softResult(infinityFields(isNegative(kindA == FieldKind::infinity ? a : b)), flags);
    }
    if (kindA == FieldKind::zero && kindB == FieldKind::zero)
        return softResult(zeroFields(isNegative(a) && isNegative(b)), flags);
    SoftResult result;
    if (kindB == FieldKind::zero)
        result = repacked(unpackOperand(a));
    else if (kindA == FieldKind::zero)
        result = repacked(unpackOperand(b));
    else
        result = finiteSum(unpackOperand(a), unpackOperand(b));
    result.flags |= flags;
    return result;
}

// Two normal operands go straight to the sum; everything else is special. Not
// ordinaryOrSpecial: b's sign flips for a subtraction only once b is known
// to be no NaN.
[[gnu::always_inline]] inline SoftResult sumOf(ExtendedFields a, ExtendedFields b, bool subtract)
{
    if (isOrdinary(a) && isOrdinary(b)) {
        Operand y = ordinaryOperand(b);
        y.negative = y.negative != subtract;
        return finiteSum(ordinaryOperand(a), y);
    }
    return specialSum(a, b, subtract);
}

}  // namespace

SoftResult addFields(ExtendedFields a, ExtendedFields b) { return sumOf(a, b, false); }

SoftResult subtractFields(ExtendedFields a, ExtendedFields b) { return sumOf(a, b, true); }

Extended addExtended(Extended a, Extended b)
{
    SoftResult result = sumOf(fieldsOf(a), fieldsOf(b), false);
    return settledResult(result, addressInCallerOf(add));
}

Extended subtractExtended(Extended a, Extended b)
{
    SoftResult result = sumOf(fieldsOf(a), fieldsOf(b), true);
    return settledResult(result, addressInCallerOf(subtract));
}
