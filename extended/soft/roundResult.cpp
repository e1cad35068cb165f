// Rounding at the edges of the range: gradual underflow and overflow to
// infinity, as the x87 unit gives them under masked exceptions.
#include "extended/soft/arithmeticSteps.h"

namespace {

// Precondition: biased exponent 0 and value normalized to bit 127. True when
// rounding to 64 bits with the exponent unbounded carries to the smallest
// normal: the unit then does not count the result as tiny.
bool reachesNormal(Wide significand)
{
    auto kept = static_cast<uint64_t>(significand >> 64);
    return kept == ~uint64_t{0} && roundsUp(kept, static_cast<uint64_t>(significand));
}

}  // namespace

// 1. A biased exponent below 1 is tiny, unless rounding at full precision
//    would reach the smallest normal (tininess after rounding); either way
//    the significand is shifted right to the fixed exponent of the
//    denormals, keeping a sticky bit.
// 2. Round to nearest-even; a carry lifts a denormal to the smallest normal
//    and a full significand one exponent up.
// 3. From the exponent field 0x7FFF on: infinity, with overflow and precision.
// 4. Underflow is raised for a tiny result only when it is inexact.
SoftResult roundAtEdge(bool negative, int32_t biased, Wide significand)
{
    bool denormalized = biased < 1;
    bool tiny = denormalized && !(biased == 0 && reachesNormal(significand));
    if (denormalized) {
        significand = shiftRightSticky(significand, 1 - biased);
        biased = 0;
    }
    uint16_t flags;
    uint64_t kept = roundUpperHalf(significand, biased, flags);
    if (denormalized && (kept & fieldIntegerBit) != 0)
        biased = 1;
    if (tiny && (flags & flagPrecision) != 0)
        flags |= flagUnderflow;
    if (biased >= fieldSpecialExponent)
        return softResult(infinityFields(negative), flagOverflow | flagPrecision);
    return {kept, static_cast<uint16_t>(biased | (negative ? fieldSignBit : 0)), flags};
}
