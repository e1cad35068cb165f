// Doubles in and out: fstp m64 rounds once, to nearest-even, straight from
// the 64-bit significand to 53 bits or to a subnormal's fewer bits; fld m64
// (in fromDouble.h) is exact and only settles its flags here.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "extended/soft/fromDouble.h"
#include "platform/callerLocation.h"

namespace {

constexpr uint64_t doubleIndefinite = 0xFFF8000000000000;
constexpr uint64_t doubleHiddenBit = 0x0010000000000000;

// Precondition: x is finite and non-zero.
// 1. Double exponent 1 and up: 53 bits kept, 11 rounded off; a carry to 2^53
//    moves one exponent up; from exponent 0x7FF on, overflow to infinity.
// 2. Below: the significand shifted down to the subnormal's place, sticky,
//    then rounded; a carry into bit 52 is the smallest normal, which the
//    exponent field 1 in the sum already encodes. Inexact and tiny means
//    underflow.
DoubleResult finiteToDouble(Operand x)
{
    uint64_t sign = x.negative ? 0x8000000000000000 : 0;
    int32_t biased = x.exponent + doubleExponentBias;
    if (biased >= 1) {
        uint64_t kept = x.significand >> 11;
        uint64_t low = x.significand << 53;
        uint16_t flags = low != 0 ? flagPrecision : 0;
        if (roundsUp(kept, low)) {
            ++kept;
            if (kept == doubleHiddenBit << 1) {
                kept >>= 1;
                ++biased;
            }
        }
        if (biased >= static_cast<int32_t>(doubleSpecialExponent))
            return {sign | static_cast<uint64_t>(doubleSpecialExponent) << 52, flagOverflow | flagPrecision};
        return {sign | static_cast<uint64_t>(biased) << 52 | (kept & doubleFractionMask), flags};
    }
    // Tininess after rounding: not tiny when 53 bits with the exponent
    // unbounded would round up to the smallest normal.
    uint64_t full = x.significand >> 11;
    bool tiny = !(biased == 0 && full == (doubleHiddenBit << 1) - 1 && roundsUp(full, x.significand << 53));
    Wide shifted = shiftRightSticky(static_cast<Wide>(x.significand) << 64, 12 - biased);
    auto kept = static_cast<uint64_t>(shifted >> 64);
    auto low = static_cast<uint64_t>(shifted);
    if (roundsUp(kept, low))
        ++kept;
    uint16_t flags = low == 0 ? 0 : tiny ? flagUnderflow | flagPrecision : flagPrecision;
    return {sign | kept, flags};
}

}  // namespace

// 1. Unsupported: invalid, the double indefinite.
// 2. NaN: its top fraction bits with the quiet bit set; a signaling one is invalid.
// 3. Infinity and zero keep their sign. A denormal operand raises no
//    denormal flag here: it only underflows to zero.
DoubleResult fieldsToDouble(ExtendedFields x)
{
    uint64_t sign = isNegative(x) ? 0x8000000000000000 : 0;
    uint64_t special = static_cast<uint64_t>(doubleSpecialExponent) << 52;
    switch (kindOf(x)) {
    case FieldKind::unsupported: return {doubleIndefinite, flagInvalid};
    case FieldKind::signalingNan:
    case FieldKind::quietNan: {
        uint16_t flags = kindOf(x) == FieldKind::signalingNan ? flagInvalid : 0;
        return {sign | special | doubleQuietBit | (x.significand >> 11 & doubleFractionMask), flags};
    }
    case FieldKind::infinity: return {sign | special, 0};
    case FieldKind::zero: return {sign, 0};
    case FieldKind::denormal:
    case FieldKind::normal: break;
    }
    return finiteToDouble(unpackOperand(x));
}

double storeDouble(Extended x)
{
    DoubleResult result = fieldsToDouble(fieldsOf(x));
    settleFlags(result.flags, addressInCallerOf(storeDouble));
    return __builtin_bit_cast(double, result.bits);
}

void settleDoubleLoad(uint64_t bits) { settleFlags(fieldsFromDouble(bits).flags, addressInCallerOf(loadDouble)); }
