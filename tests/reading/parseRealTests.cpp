// Converting the text of a number: accepted texts as bit patterns, the
// positions at which bad texts stop, the limits of the exponent. Every vector
// is also put to the MPFR model, so that the model the sweep relies on is
// held to the same published results.
#include <gtest/gtest.h>
#include <string>

#include "console/readReal.h"
#include "extendedBits.h"
#include "faultChild.h"
#include "referenceParse.h"
#include "systemFpu.h"

namespace {

// Puts fixed texts through both parseReal and referenceParse and holds the two to the same tables,
// one of bit patterns and one of error positions. Overflow is looked at from two sides: in this
// process through the FPU's flag, which stays set until cleared, and in a child process through
// the fault that ends it. The in-process tests that call parseReal create a SystemFpu first.
struct AcceptedVector {
    const char* text;
    ExtendedBits expected;
};

// A decoded row: 1.5E+2 is 150 = 1.171875 · 2^7, so the word is 0x3FFF + 7 = 0x4006 and the
// significand starts with 0x96, which is 150. At the bottom the unit is 2^-16445, about 3.6E-4951:
// 1e-4950 is 2.7 units and rounds to 3, 1e-4951 is 0.27 and rounds to zero. An exponent of 5120
// gives infinity even when the digits are zero, as in 0E5120.
const AcceptedVector acceptedTexts[] = {
    {"0.1", {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    // Two roundings in the 20th digit: the nearest Extended would end in ...D02.
    {"90532746179102435345", {0x4041, 0x9D0C9D9F94401D03}},
    {"1.5", {0x3FFF, 0xC000000000000000}},
    {"1.5E+2", {0x4006, 0x9600000000000000}},
    {"-2.5e-3", {0xBFF6, 0xA3D70A3D70A3D70A}},
    {"+7", {0x4001, 0xE000000000000000}},
    {"   42", {0x4004, 0xA800000000000000}},
    {"0042.000", {0x4004, 0xA800000000000000}},
    {"12.", {0x4002, 0xC000000000000000}},
    {"1.2e1", {0x4002, 0xC000000000000000}},
    {".12E2", {0x4002, 0xC000000000000000}},
    {"1E+0000000000000000000000000001", {0x4002, 0xA000000000000000}},
    {"1E4932", {0x7FFE, 0xD72CB2A95C7EF6CD}},
    {"1e-4950", {0x0000, 0x0000000000000003}},
    {".", positiveZeroBits},
    {"+.", positiveZeroBits},
    {"E5", positiveZeroBits},
    {"e0", positiveZeroBits},
    {"0", positiveZeroBits},
    {"1e-4951", positiveZeroBits},
    {"-.", negativeZeroBits},
    {"-0", negativeZeroBits},
    {"-E7", negativeZeroBits},
    {"-1e-4951", negativeZeroBits},
    {"1E5120", positiveInfinityBits},
    {"0E5120", positiveInfinityBits},
    {"-0E5120", negativeInfinityBits},
    {"-1E5120", negativeInfinityBits},
    {"1E-5120", positiveZeroBits},
    {"-1E-5120", negativeZeroBits},
    {"1e-310", {0x3BF9, 0x93445B8731587EA4}},
    // Exponents whose digits run past 32 bits are held at the bound they ran past.
    {"1E2147483647", positiveInfinityBits},
    {"1E2147483648", positiveInfinityBits},
    {"1E99999999999999999999999", positiveInfinityBits},
    {"0.000001E99999999999999999999999", positiveInfinityBits},
    {"1E-2147483647", positiveZeroBits},
    {"1E-2147483648", positiveZeroBits},
    {".1E-2147483647", positiveZeroBits},
    {"-123.456E-99999999999999999999999", negativeZeroBits},
};

TEST(ParseReal, AcceptedTextsGiveTheirBitPatterns)
{
    SystemFpu fpu;
    for (const AcceptedVector& v : acceptedTexts) {
        ParsedReal parsed = parseReal(v.text);
        EXPECT_EQ(parsed.errorPosition, 0) << v.text;
        EXPECT_EQ(bitsOf(parsed.value), v.expected) << v.text;
        // The infinities in the table must come without the flag, unlike an overflow in the
        // scaling.
        EXPECT_FALSE(SystemFpu::overflowed()) << v.text;
    }
}

TEST(ParseReal, ModelGivesTheSameBitPatterns)
{
    for (const AcceptedVector& v : acceptedTexts) {
        ReferenceResult model = referenceParse(v.text);
        EXPECT_EQ(model.errorPosition, 0) << v.text;
        EXPECT_EQ(model.bits, v.expected) << v.text;
        EXPECT_FALSE(model.overflow) << v.text;
    }
}

struct RejectedVector {
    const char* text;
    // Counted from 1, with the end of the text as a position of its own: 1E stops at 3, just past
    // its two characters, and the empty text at 1. Zero is kept for accepted texts.
    int32_t position;
};

const RejectedVector rejectedTexts[] = {
    {"", 1},      {"+", 2},    {"-", 2},     {" ", 2},     {"e", 2},    {"1E", 3},
    {"1E+", 4},   {"1e-", 4},  {"1.2.3", 4}, {"1e5x", 4},  {"--1", 2},  {"+-1", 2},
    {"1E5.0", 4}, {"1,5", 2},  {"12abc", 3}, {"1E+-5", 4}, {"1EE5", 3}, {"1 ", 2},
    {"- 1", 2},   {"1e5 ", 4}, {"1.e", 4},   {"0x10", 2},  {"\t1", 1},  {"1\x80", 2},
    {"\xff", 1},  {"1-", 2},   {".e", 3},    {"inf", 1},   {"1d5", 2},  {"1E12345678901234567890x", 23},
};

TEST(ParseReal, BadTextsStopAtTheirPosition)
{
    SystemFpu fpu;
    for (const RejectedVector& v : rejectedTexts) {
        EXPECT_EQ(parseReal(v.text).errorPosition, v.position) << '"' << v.text << '"';
        EXPECT_EQ(referenceParse(v.text).errorPosition, v.position) << '"' << v.text << '"';
    }
}

TEST(ParseReal, SixtyFourDigitsStayFarBelowOverflow)
{
    SystemFpu fpu;
    std::string nines(64, '9');
    ParsedReal parsed = parseReal(nines.c_str());
    EXPECT_EQ(parsed.errorPosition, 0);
    // The model is the measure here, not the Extended nearest to the number: rounding after every
    // digit can end away from it.
    EXPECT_EQ(bitsOf(parsed.value), referenceParse(nines.c_str()).bits);
    EXPECT_FALSE(SystemFpu::overflowed());
}

TEST(ParseReal, ExponentPastTheLargestExtendedRaisesTheOverflowFlag)
{
    SystemFpu fpu;
    // The largest Extended is about 1.19E4932; 0.2E4933 is 2E4932 and 99999E4928 is 9.9999E4932,
    // so both lie just above it. 1E5119 has the last exponent before infinity comes without the
    // flag.
    for (const char* text : {"1E4933", "-1E4933", "1E5119", "0.2E4933", "99999E4928"}) {
        // Without this, the flag left by one text would let the next one pass.
        clearFpuFlags();
        parseReal(text);
        EXPECT_TRUE(SystemFpu::overflowed()) << text;
        EXPECT_TRUE(referenceParse(text).overflow) << text;
    }
}

TEST(ParseReal, ExponentPastTheLargestExtendedEndsTheRunWithError205)
{
    expectOverflowFault(runStarted([] {
        volatile Extended sink = parseReal("1E4933").value;
        (void)sink;
    }));
}

TEST(ParseReal, ExponentAtTheLimitGivesInfinityWithoutFault)
{
    ProcessResult result = runStarted([] {
        volatile Extended sink = parseReal("1E5120").value;
        (void)sink;
    });
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
}

}  // namespace
