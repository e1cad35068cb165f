// What the x87 unit checks before it computes: unsupported encodings and
// NaNs decide the result on their own; denormal operands raise their flag.
#include "extended/soft/arithmeticSteps.h"

namespace {

SoftResult quieted(ExtendedFields x, uint16_t flags) { return {x.significand | fieldQuietBit, x.signExponent, flags}; }

// Precondition: a or b is a NaN, neither is unsupported.
// 1. One NaN: it, quieted.
// 2. A signaling and a quiet NaN: the quiet one.
// 3. Two of a kind: the larger significand; on a tie the positive one.
SoftResult nanResult(ExtendedFields a, FieldKind kindA, ExtendedFields b, FieldKind kindB)
{
    uint16_t flags = kindA == FieldKind::signalingNan || kindB == FieldKind::signalingNan ? flagInvalid : 0;
    if (!isNan(kindB))
        return quieted(a, flags);
    if (!isNan(kindA))
        return quieted(b, flags);
    if (kindA != kindB)
        return quieted(kindA == FieldKind::quietNan ? a : b, flags);
    bool pickB = b.significand > a.significand || (b.significand == a.significand && !isNegative(b));
    return quieted(pickB ? b : a, flags);
}

}  // namespace

Screening screenOperands(ExtendedFields a, ExtendedFields b)
{
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    if (kindA == FieldKind::unsupported || kindB == FieldKind::unsupported)
        return {true, invalidResult()};
    if (isNan(kindA) || isNan(kindB))
        return {true, nanResult(a, kindA, b, kindB)};
    bool denormal = kindA == FieldKind::denormal || kindB == FieldKind::denormal;
    return {false, {0, 0, denormal ? flagDenormal : uint16_t{0}}};
}
