// What the x87 unit checks before it computes: unsupported encodings and
// NaNs decide the result on their own; denormal operands raise their flag.
#include "extended/soft/arithmeticSteps.h"

namespace {

ExtendedFields quieted(ExtendedFields x) { return {x.significand | fieldQuietBit, x.signExponent}; }

// Precondition: a or b is a NaN, neither is unsupported.
// 1. One NaN: it, quieted.
// 2. Two NaNs: the larger significand once quieted; on a tie the first.
SoftResult nanResult(ExtendedFields a, FieldKind kindA, ExtendedFields b, FieldKind kindB)
{
    uint16_t flags = kindA == FieldKind::signalingNan || kindB == FieldKind::signalingNan ? flagInvalid : 0;
    if (!isNan(kindB))
        return {quieted(a), flags};
    if (!isNan(kindA))
        return {quieted(b), flags};
    ExtendedFields qa = quieted(a);
    ExtendedFields qb = quieted(b);
    return {qb.significand > qa.significand ? qb : qa, flags};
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
    return {false, {{}, denormal ? flagDenormal : uint16_t{0}}};
}
