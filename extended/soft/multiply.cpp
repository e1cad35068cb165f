// fmul: the exact 128-bit product rounded once.
#include "extended/soft/arithmeticSteps.h"

// 1. NaNs and unsupported operands first; infinity times zero is invalid.
// 2. Infinity or zero: that, with the sign of the product.
// 3. The two significands multiply into 128 bits, exactly; with both integer
//    bits set the leading one is bit 126 or 127.
SoftResult multiplyFields(ExtendedFields a, ExtendedFields b)
{
    Screening screening = screenOperands(a, b);
    if (screening.settled)
        return screening.result;
    uint16_t flags = screening.result.flags;
    bool negative = isNegative(a) != isNegative(b);
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    bool infinite = kindA == FieldKind::infinity || kindB == FieldKind::infinity;
    bool zero = kindA == FieldKind::zero || kindB == FieldKind::zero;
    if (infinite && zero)
        return invalidResult();
    if (infinite)
        return {infinityFields(negative), flags};
    if (zero)
        return {zeroFields(negative), flags};
    Operand x = unpackOperand(a);
    Operand y = unpackOperand(b);
    Wide product = static_cast<Wide>(x.significand) * y.significand;
    SoftResult result = roundResult(negative, x.exponent + y.exponent + 1, product);
    result.flags |= flags;
    return result;
}
