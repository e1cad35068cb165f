// fistp m64 under rounding to nearest-even.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "platform/callerLocation.h"

namespace {

constexpr int64_t integerIndefinite = INT64_MIN;

// Precondition: x is finite and non-zero.
// 1. Exponent 63 and up: only -2^63 fits; anything else is invalid.
// 2. Below -1 (|x| < 1/2): zero, inexact.
// 3. Otherwise the whole part and the fraction bits below it; round, and a
//    positive result reaching 2^63 is invalid.
WholeResult finiteToWhole(Operand x)
{
    if (x.exponent >= 63) {
        if (x.exponent == 63 && x.negative && x.significand == fieldIntegerBit)
            return {INT64_MIN, 0};
        return {integerIndefinite, flagInvalid};
    }
    if (x.exponent < -1)
        return {0, flagPrecision};
    uint64_t kept = x.exponent == -1 ? 0 : x.significand >> (63 - x.exponent);
    uint64_t low = x.significand << (x.exponent + 1);
    if (roundsUp(kept, low))
        ++kept;
    if (!x.negative && kept > static_cast<uint64_t>(INT64_MAX))
        return {integerIndefinite, flagInvalid};
    uint16_t flags = low != 0 ? flagPrecision : 0;
    return {static_cast<int64_t>(x.negative ? 0 - kept : kept), flags};
}

}  // namespace

// NaNs, infinities and unsupported encodings are invalid; zero is 0; a
// denormal rounds to zero, inexact, and (unlike in arithmetic) raises no
// denormal flag.
WholeResult fieldsToWhole(ExtendedFields x)
{
    switch (kindOf(x)) {
    case FieldKind::zero: return {0, 0};
    case FieldKind::normal:
    case FieldKind::denormal: return finiteToWhole(unpackOperand(x));
    default: return {integerIndefinite, flagInvalid};
    }
}

int64_t roundToWhole(Extended x)
{
    WholeResult result = fieldsToWhole(fieldsOf(x));
    settleFlags(result.flags, addressInCallerOf(roundToWhole));
    return result.whole;
}
