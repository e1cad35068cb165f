// fmul: the exact 128-bit product rounded once.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "platform/callerLocation.h"

namespace {

// Precondition: x and y are finite and non-zero. The significands multiply
// into 128 bits exactly; with both integer bits set the leading one is bit
// 126 or 127.
[[gnu::always_inline]] inline SoftResult finiteProduct(Operand x, Operand y)
{
    Wide product = static_cast<Wide>(x.significand) * y.significand;
    return roundResult(x.negative != y.negative, x.exponent + y.exponent + 1, product);
}

// 1. NaNs and unsupported operands first; infinity times zero is invalid.
// 2. Infinity or zero: that, with the sign of the product.
// 3. Otherwise the rounded product of the unpacked operands.
[[gnu::noinline]] SoftResult specialProduct(ExtendedFields a, ExtendedFields b)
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
        return softResult(infinityFields(negative), flags);
    if (zero)
        return softResult(zeroFields(negative), flags);
    SoftResult result = finiteProduct(unpackOperand(a), unpackOperand(b));
    result.flags |= flags;
    return result;
}

}  // namespace

SoftResult multiplyFields(ExtendedFields a, ExtendedFields b)
{
    return ordinaryOrSpecial<finiteProduct, specialProduct>(a, b);
}

Extended multiplyExtended(Extended a, Extended b)
{
    SoftResult result = ordinaryOrSpecial<finiteProduct, specialProduct>(fieldsOf(a), fieldsOf(b));
    return settledResult(result, addressInCallerOf(multiply));
}
