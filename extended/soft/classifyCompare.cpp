// fxam, fxtract's exponent, and the comparisons fucomi and fcomi.
#include "extended/soft/arithmeticSteps.h"

namespace {

constexpr uint16_t examineSign = 0x0200;

// Precondition: neither x nor y is a NaN or unsupported. Magnitudes ordered
// zero, finite by exponent then significand, infinity: -1, 0 or 1.
int compareMagnitudes(ExtendedFields x, FieldKind kindX, ExtendedFields y, FieldKind kindY)
{
    auto rank = [](FieldKind kind) { return kind == FieldKind::zero ? 0 : kind == FieldKind::infinity ? 2 : 1; };
    if (rank(kindX) != rank(kindY))
        return rank(kindX) < rank(kindY) ? -1 : 1;
    if (rank(kindX) != 1)
        return 0;
    Operand a = unpackOperand(x);
    Operand b = unpackOperand(y);
    if (a.exponent != b.exponent)
        return a.exponent < b.exponent ? -1 : 1;
    if (a.significand != b.significand)
        return a.significand < b.significand ? -1 : 1;
    return 0;
}

}  // namespace

// 1. Unsupported or signaling NaN: invalid for both; a quiet NaN only for
//    fcomi. Either way unordered.
// 2. A denormal operand raises denormal.
// 3. Zeros are equal whatever their signs; otherwise signs, then magnitudes.
CompareResult compareFields(ExtendedFields a, ExtendedFields b, bool quiet)
{
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    auto loud = [](FieldKind kind) { return kind == FieldKind::unsupported || kind == FieldKind::signalingNan; };
    if (loud(kindA) || loud(kindB))
        return {Relation::unordered, flagInvalid};
    if (kindA == FieldKind::quietNan || kindB == FieldKind::quietNan)
        return {Relation::unordered, quiet ? uint16_t{0} : flagInvalid};
    uint16_t flags = kindA == FieldKind::denormal || kindB == FieldKind::denormal ? flagDenormal : 0;
    if (kindA == FieldKind::zero && kindB == FieldKind::zero)
        return {Relation::equal, flags};
    bool negativeA = isNegative(a) && kindA != FieldKind::zero;
    bool negativeB = isNegative(b) && kindB != FieldKind::zero;
    if (negativeA != negativeB)
        return {negativeA ? Relation::less : Relation::greater, flags};
    int order = compareMagnitudes(a, kindA, b, kindB);
    if (negativeA)
        order = -order;
    return {order < 0 ? Relation::less : order > 0 ? Relation::greater : Relation::equal, flags};
}

uint16_t examineFields(ExtendedFields x)
{
    uint16_t sign = isNegative(x) ? examineSign : 0;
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

int32_t binaryExponentOf(ExtendedFields x) { return (x.signExponent & fieldExponentMask) - fieldExponentBias; }
