// The last step of every arithmetic operation: one rounding to a 64-bit
// significand, to nearest-even, with gradual underflow and overflow to
// infinity as the x87 unit gives them under masked exceptions.
#include "extended/soft/arithmeticSteps.h"

namespace {

// Precondition: value != 0.
int leadingZeros(Wide value)
{
    auto high = static_cast<uint64_t>(value >> 64);
    if (high != 0)
        return std::countl_zero(high);
    return 64 + std::countl_zero(static_cast<uint64_t>(value));
}

}  // namespace

// 1. Normalize: the leading one to bit 127.
// 2. A biased exponent below 1 is tiny: shift the significand right to the
//    fixed exponent of the denormals, keeping a sticky bit.
// 3. Round the upper 64 bits by the lower 64; a carry out of the top renews
//    the integer bit one exponent higher, and lifts a denormal to normal.
// 4. From the exponent field 0x7FFF on: infinity, with overflow and precision.
// 5. Underflow is raised for a tiny result only when it is inexact.
SoftResult roundResult(bool negative, int32_t exponent, Wide significand)
{
    int shift = leadingZeros(significand);
    significand <<= shift;
    int32_t biased = exponent - shift + fieldExponentBias;
    bool tiny = biased < 1;
    if (tiny) {
        significand = shiftRightSticky(significand, 1 - biased);
        biased = 0;
    }
    auto kept = static_cast<uint64_t>(significand >> 64);
    auto low = static_cast<uint64_t>(significand);
    uint16_t flags = low != 0 ? flagPrecision : 0;
    if (roundsUp(kept, low)) {
        ++kept;
        if (kept == 0) {
            kept = fieldIntegerBit;
            ++biased;
        }
    }
    if (tiny) {
        if ((kept & fieldIntegerBit) != 0)
            biased = 1;
        if (low != 0)
            flags |= flagUnderflow;
    }
    if (biased >= fieldSpecialExponent)
        return {infinityFields(negative), flagOverflow | flagPrecision};
    auto signExponent = static_cast<uint16_t>(biased | (negative ? fieldSignBit : 0));
    return {{kept, signExponent}, flags};
}
