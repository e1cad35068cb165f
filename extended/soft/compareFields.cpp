// The comparisons fucomi and fcomi, in full: NaNs, infinities, denormals and
// unsupported encodings included.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "platform/callerLocation.h"

namespace {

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

// 1. Unsupported or signaling NaN: invalid for both; a quiet NaN only for
//    fcomi. Either way unordered.
// 2. A denormal operand raises denormal.
// 3. Zeros are equal whatever their signs; otherwise signs, then magnitudes.
[[gnu::noinline]] CompareResult specialComparison(ExtendedFields a, ExtendedFields b, bool quiet)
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

[[gnu::always_inline]] inline CompareResult comparisonOf(ExtendedFields a, ExtendedFields b, bool quiet)
{
    if (isOrdinaryOrZero(a) && isOrdinaryOrZero(b))
        return {ordinaryRelation(a, b), 0};
    return specialComparison(a, b, quiet);
}

}  // namespace

CompareResult compareFields(ExtendedFields a, ExtendedFields b, bool quiet) { return comparisonOf(a, b, quiet); }

Relation compareExtended(Extended a, Extended b, bool quiet)
{
    CompareResult result = comparisonOf(fieldsOf(a), fieldsOf(b), quiet);
    settleFlags(result.flags, addressInCallerOf(compare));
    return result.relation;
}
