// The scaling by stored powers of ten: its worked examples as bit patterns,
// its limits and its overflow, and a sweep of every exponent against the model.
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

#include "console/powersOfTen.h"
#include "extendedBits.h"
#include "faultChild.h"
#include "referenceParse.h"
#include "support/extendedBridge.h"
#include "systemFpu.h"

namespace {

// The word holds the sign in bit 15 and the exponent, biased by 16383, in the 15 bits below. The
// significand has no hidden bit: its top bit stands for 1, so 0x3FFF with 0x8000000000000000 is 1
// · 2^0.
constexpr ExtendedBits one{0x3FFF, 0x8000000000000000};
constexpr ExtendedBits minusOne{0xBFFF, 0x8000000000000000};

struct ScaleVector {
    // The power of ten, not of two; negative for a division.
    int32_t e;
    // Compared bit for bit, so that an error of one unit in the last place fails.
    ExtendedBits expected;
};

// value 1 scaled by 10^e.
const ScaleVector workedExamples[] = {
    {33, {0x406C, 0xC5371912364CE306}},
    {-30, {0x3F9B, 0xA2425FF75E14FC31}},
    {4932, {0x7FFE, 0xD72CB2A95C7EF6CD}},
    {-4950, {0x0000, 0x0000000000000003}},  // 3 · 2^-16445, subnormal
    {-4951, positiveZeroBits},
};

TEST(ScaleByPowerOfTen, WorkedExamplesWithValueOne)
{
    SystemFpu fpu;
    for (const ScaleVector& v : workedExamples) {
        // In the model 4932 splits into 4 + 320 + 4608, three factors. The last two rows sit
        // around the least subnormal, 2^-16445, about 3.6 · 10^-4951: 10^-4950 is some 2.7 of
        // these units and rounds to 3, while 10^-4951 is about 0.27 of one and rounds to zero.
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(1, v.e)), v.expected) << "e = " << v.e;
        EXPECT_FALSE(SystemFpu::overflowed()) << "e = " << v.e;
    }
}

// Pins the result of the stored-power method, not the best possible one: 10^32 and 10^30 need more
// than 64 bits, so the stored entries are already rounded. A scaling that rounded correctly would
// fail here.
TEST(ScaleByPowerOfTen, StoredPowersPutTheseResultsOneUnitOffTheNearest)
{
    SystemFpu fpu;
    ExtendedBits up = bitsOf(scaleByPowerOfTen(1, 33));
    ExtendedBits nearest33 = nearestPowerOfTen(33);
    EXPECT_EQ(up.word, nearest33.word);
    // One more in the significand is one unit in the last place only while the exponents agree,
    // hence the check of the word first.
    EXPECT_EQ(up.significand, nearest33.significand + 1);

    ExtendedBits down = bitsOf(scaleByPowerOfTen(1, -30));
    ExtendedBits nearestMinus30 = nearestPowerOfTen(-30);
    EXPECT_EQ(down.word, nearestMinus30.word);
    EXPECT_EQ(down.significand, nearestMinus30.significand - 1);
}

const ExtendedBits anyValues[] = {
    positiveZeroBits,
    negativeZeroBits,
    one,
    minusOne,
    {0x0000, 1},                   // least subnormal
    {0x7FFE, 0xFFFFFFFFFFFFFFFF},  // largest finite
    {0xC123, 0x9D0C9D9F94401D03},
    positiveInfinityBits,
    negativeInfinityBits,
    {0x7FFF, 0xC000000000000123},  // quiet NaN with a payload
};

TEST(ScaleByPowerOfTen, ZeroExponentReturnsTheValueBitForBit)
{
    SystemFpu fpu;
    // Bits are compared, not numbers: a NaN is unequal to itself, and -0 equals +0.
    for (ExtendedBits value : anyValues)
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(extendedOf(value), 0)), value) << value;
}

// The sign and even a zero are dropped at the limit: -1 and 0 scaled by 10^5120 both give
// +Infinity.
TEST(ScaleByPowerOfTen, ExponentsPastTheLimitGiveInfinityOrPositiveZeroWithoutFault)
{
    SystemFpu fpu;
    for (ExtendedBits value : {positiveZeroBits, negativeZeroBits, one, minusOne, negativeInfinityBits}) {
        for (int32_t e : {5120, 5121, 65536, INT_MAX})
            EXPECT_EQ(bitsOf(scaleByPowerOfTen(extendedOf(value), e)), positiveInfinityBits) << value << " e = " << e;
        // INT_MIN has no positive counterpart in 32 bits, so an implementation that negates e
        // before testing the limit would go wrong there; INT_MIN + 1 is the last that can be
        // negated.
        for (int32_t e : {-5120, -5121, -65536, INT_MIN + 1, INT_MIN})
            EXPECT_EQ(bitsOf(scaleByPowerOfTen(extendedOf(value), e)), positiveZeroBits) << value << " e = " << e;
    }
    // Nothing in the loops clears the flags, so this one check covers all the calls above.
    EXPECT_FALSE(SystemFpu::overflowed());
}

// With e = ±32 or ±512 the part below 32 is zero, and the model's step by 10^0 = 1 changes
// nothing. What is left is one rounded operation by the first entry of a table, which must match
// the plain product or quotient exactly.
TEST(ScaleByPowerOfTen, SkippedRangesLeaveOneMultiplicationByTheStoredEntry)
{
    SystemFpu fpu;
    const Extended stored32 = powersOfTen.middlePowers[0];
    const Extended stored512 = powersOfTen.largePowers[0];
    for (ExtendedBits value : {one, minusOne, ExtendedBits{0x3FFF, 0xFFFFFFFFFFFFFFFF},
                               ExtendedBits{0x4041, 0x9D0C9D9F94401D03}, ExtendedBits{0x0001, 0x8000000000000001}}) {
        Extended x = extendedOf(value);
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(x, 32)), bitsOf(x * stored32)) << value;
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(x, 512)), bitsOf(x * stored512)) << value;
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(x, -32)), bitsOf(x / stored32)) << value;
        EXPECT_EQ(bitsOf(scaleByPowerOfTen(x, -512)), bitsOf(x / stored512)) << value;
    }
}

// 5119 is the last exponent that is still computed: 31 + 480 + 4608. The result has the same bits
// as at 5120, so the flag alone tells a real overflow from the early return.
TEST(ScaleByPowerOfTen, OverflowJustBelowTheLimitRaisesTheFlag)
{
    SystemFpu fpu;
    EXPECT_EQ(bitsOf(scaleByPowerOfTen(1, 5119)), positiveInfinityBits);
    EXPECT_TRUE(SystemFpu::overflowed());
}

TEST(ScaleByPowerOfTen, OverflowJustBelowTheLimitEndsTheRunWithError205)
{
    // No SystemFpu here: it would mask the overflow trap, and the call would just set the flag as
    // in the test above.
    expectOverflowFault(runStarted([] { keepValue(scaleByPowerOfTen(1, 5119)); }));
}

TEST(ScaleByPowerOfTen, EveryExponentMatchesTheModel)
{
    SystemFpu fpu;
    // 0x403E is 63 above the bias, so its significand reads as a whole number, which makes the
    // fourth value 2^64 - 1.
    const ExtendedBits values[] = {
        one,
        minusOne,
        {0x403D, 0xFB476298ED33619C},  // 9053274617910243534, 19 digits
        {0x403E, 0xFFFFFFFFFFFFFFFF},  // 2^64 - 1
        {0x40D1, 0xABCDEF0123456789},  // a 64-digit accumulator
    };
    for (ExtendedBits value : values) {
        // Goes 80 past the limit of 5120 on each side, so the early returns are compared too.
        for (int32_t e = -5200; e <= 5200; ++e) {
            // The overflow flag stays set until cleared; without this, one overflow would mark the
            // exponents after it.
            clearFpuFlags();
            ExtendedBits actual = bitsOf(scaleByPowerOfTen(extendedOf(value), e));
            // Read before the model runs, so that the flag can come from the scaling alone.
            bool overflow = SystemFpu::overflowed();
            ReferenceResult expected = referenceScale(value, e);
            // ASSERT stops at the first mismatch instead of printing thousands.
            ASSERT_EQ(actual, expected.bits) << value << " e = " << e;
            ASSERT_EQ(overflow, expected.overflow) << value << " e = " << e;
        }
    }
}

}  // namespace
