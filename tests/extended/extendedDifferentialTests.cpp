// The software Extended against this machine's x87 unit: constructed vectors
// at every edge of the format, then a random sample over every operation.
// Each case compares the 10 result bytes (or the double, the whole number,
// the relation, the fxam bits) and the six exception flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "differentialCases.h"
#include "extended/soft/softOperations.h"

namespace {

// The sign is bit 15 of signExponent, so these can be combined with an exponent field by a bitwise
// or.
constexpr uint16_t positive = 0x0000;
constexpr uint16_t negative = 0x8000;

// Values with every class and edge of the format, both signs of each.
std::vector<ExtendedFields> edgeOperands()
{
    // A normal entry is worth significand / 2^63 * 2^(exponent - 0x3FFF): {0xA000000000000000,
    // 0x4002} is 1.25 * 2^3 = 10. Exponent field 0 has the same scale as field 1, which is why a
    // pseudo-denormal can equal the smallest normal. The sign bit must stay clear here, because
    // the loop below adds it.
    const ExtendedFields magnitudes[] = {
        {0, 0},                   // zero
        {1, 0},                   // smallest denormal
        {3, 0},                   // three of it: halves to a tie
        {0x7FFFFFFFFFFFFFFF, 0},  // largest denormal
        {0x4000000000000000, 0},  // half the smallest normal
        {0x8000000000000000, 0},  // pseudo-denormal: the smallest normal's value
        {0xC000000000000001, 0},  // pseudo-denormal above it
        {0x8000000000000000, 1},  // smallest normal
        {0x8000000000000001, 1},
        {0xFFFFFFFFFFFFFFFF, 1},
        {0xFFFFFFFFFFFFFFFE, 1},
        {0x8000000000000000, 0x3FFE},  // 1/2
        {0xFFFFFFFFFFFFFFFF, 0x3FFE},  // 1 - 2^-64
        {0x8000000000000000, 0x3FFF},  // 1
        {0x8000000000000001, 0x3FFF},  // 1 + 2^-63
        {0x8000000000000003, 0x3FFF},
        {0xFFFFFFFFFFFFFFFF, 0x3FFF},         // 2 - 2^-63
        {0xC000000000000000, 0x4000},         // 3
        {0xA000000000000000, 0x4002},         // 10
        {0xCCCCCCCCCCCCCCCD, 0x3FFB},         // 0.1 rounded
        {0xAAAAAAAAAAAAAAAB, 0x3FFD},         // 1/3 rounded
        {0x8000000000000000, 0x3FBF},         // 2^-64
        {0x8000000000000000, 0x3FBE},         // 2^-65
        {0x8000000000000001, 0x3FFF + 63},    // 2^63 + 1
        {0xFFFFFFFFFFFFFFFF, 0x3FFF + 62},    // 2^63 - 1/2
        {0x8000000000000000, 0x3FFF + 63},    // 2^63
        {0x8000000000000000, 0x3FFF + 64},    // 2^64
        {0xFFFFFFFFFFFFF800, 0x3FFF + 1023},  // largest double
        {0xFFFFFFFFFFFFFC00, 0x3FFF + 1023},  // largest double + half its ulp
        {0xFFFFFFFFFFFFFBFF, 0x3FFF + 1023},
        {0x8000000000000000, 0x3FFF + 1024},  // 2^1024
        {0x8000000000000000, 0x3FFF - 1022},  // smallest normal double
        {0xFFFFFFFFFFFFFFF0, 0x3FFF - 1023},  // just below it, rounds up to it
        {0xFFFFFFFFFFFFF800, 0x3FFF - 1023},  // largest subnormal double
        {0x8000000000000000, 0x3FFF - 1074},  // smallest subnormal double
        {0x8000000000000000, 0x3FFF - 1075},  // half of it: a tie
        {0xC000000000000000, 0x3FFF - 1074},  // one and a half of it: a tie
        {0x8000000000000001, 0x3FFF - 1075},  // just above half
        {0x8000000000000000, 0x3FFF - 1076},
        {0xFFFFFFFFFFFFFFFF, 0x7FFE},  // largest normal
        {0x8000000000000000, 0x7FFE},
        {0x8000000000000000, 0x7FFF},  // infinity
        {0xC000000000000000, 0x7FFF},  // quiet NaN (the indefinite's payload)
        {0xC000000000000001, 0x7FFF},  // quiet NaN
        {0xFFFFFFFFFFFFFFFF, 0x7FFF},  // quiet NaN, largest payload
        {0x8000000000000001, 0x7FFF},  // signaling NaN
        {0xBFFFFFFFFFFFFFFF, 0x7FFF},  // signaling NaN, largest payload
        {0x0000000000000000, 0x7FFF},  // pseudo-infinity
        {0x4000000000000000, 0x7FFF},  // pseudo-NaN
        {0x0000000000000001, 0x7FFF},  // pseudo-NaN
        {0x4000000000000000, 0x3FFF},  // unnormal
        {0x0000000000000000, 0x3FFF},  // unnormal zero
        {0x7FFFFFFFFFFFFFFF, 0x0001},  // unnormal at the smallest exponent
    };
    std::vector<ExtendedFields> operands;
    // Each magnitude yields a positive and a negative operand next to each other, so 53 entries
    // become 106 operands.
    for (ExtendedFields m : magnitudes) {
        operands.push_back({m.significand, static_cast<uint16_t>(m.signExponent | positive)});
        operands.push_back({m.significand, static_cast<uint16_t>(m.signExponent | negative)});
    }
    return operands;
}

// Uses EXPECT and not ASSERT, so a sweep runs on after a mismatch and reports the rest as well.
void expectSame(Operation operation, ExtendedFields a, ExtendedFields b)
{
    Outcome hardware = hardwareOutcome(operation, a, b);
    Outcome software = softwareOutcome(operation, a, b);
    EXPECT_EQ(hardware, software) << describeMismatch(operation, a, b, hardware, software);
}

const Operation binaryOperations[] = {
    Operation::add,          Operation::subtract,         Operation::multiply,         Operation::divide,
    Operation::addReversed,  Operation::subtractReversed, Operation::multiplyReversed, Operation::divideReversed,
    Operation::compareQuiet, Operation::compareSignaling,
};

// The conversions from double and from integers are absent because they read a.significand as a
// double's bits or a whole number, so these encodings would not mean the same to them.
// binaryExponent is left out because it takes normal operands only and gets a filtered run of its
// own.
const Operation unaryOperations[] = {Operation::toDouble, Operation::toWhole, Operation::examine, Operation::negate,
                                     Operation::absolute};

}  // namespace

TEST(ExtendedEdges, EveryPairOfEdgeOperands)
{
    std::vector<ExtendedFields> operands = edgeOperands();
    // All ordered pairs are run, so a with b and b with a both occur, and so does each operand
    // with itself: 106 * 106 = 11236 pairs for each of the ten operations.
    for (Operation operation : binaryOperations)
        for (ExtendedFields a : operands)
            for (ExtendedFields b : operands)
                expectSame(operation, a, b);
}

TEST(ExtendedEdges, EveryEdgeOperandAlone)
{
    // The second operand of a unary operation is passed as zero and appears only in the failure
    // message.
    for (Operation operation : unaryOperations)
        for (ExtendedFields a : edgeOperands())
            expectSame(operation, a, {0, 0});
    // The remainder strips the sign, so 0xC002 is tested as 0x4002. The condition then drops zeros
    // and denormals (field 0), infinities and NaNs (field 0x7FFF) and unnormals (top significand
    // bit clear), which leaves the normals.
    for (ExtendedFields a : edgeOperands())
        if (a.signExponent % 0x8000 != 0 && a.signExponent % 0x8000 != 0x7FFF && a.significand >> 63 != 0)
            expectSame(Operation::binaryExponent, a, {0, 0});
}

namespace {

// A vector whose result is worked out by hand, so that the reference itself
// is checked too.
struct Anchor {
    Operation operation;
    ExtendedFields a;
    ExtendedFields b;
    // The last member holds the exception flags at their x87 status word positions: 0x01 invalid,
    // 0x02 denormal, 0x04 zero-divide, 0x08 overflow, 0x10 underflow, 0x20 precision. 0x28 is
    // overflow with precision, and 0x32 is denormal, underflow and precision.
    Outcome expected;
    const char* what;
};

// The integer bit, which this format stores explicitly. A normal number must have it set, and
// alone it stands for a significand of exactly 1.
constexpr uint64_t top = 0x8000000000000000;
constexpr ExtendedFields one{top, 0x3FFF};
constexpr ExtendedFields two{top, 0x4000};
constexpr ExtendedFields zero{0, 0};
constexpr ExtendedFields infinity{top, 0x7FFF};
constexpr ExtendedFields quietNan{0xC000000000000000, 0x7FFF};
constexpr ExtendedFields signalingNan{0x8000000000000001, 0x7FFF};
// The codes that the two compare operations leave in the low part of an Outcome.
constexpr uint64_t less = 0, equal = 1, greater = 2, unordered = 3;

// The first entry shows the method: 0x3FBF is 0x3FFF - 64, so the second operand is 2^-64, half of
// the 2^-63 step above 1. The tie goes to the even significand, top. The next entry starts from
// the odd top | 1, so the same tie goes up to top | 2. For toWhole, an invalid operand yields top,
// the bits of INT64_MIN, which -2^63 also yields as a valid result; only the flag tells them
// apart.
const Anchor anchors[] = {
    {Operation::add, one, {top, 0x3FBF}, {top, 0x3FFF, 0x20}, "1 + 2^-64: a tie, kept even"},
    {Operation::add,
     {top | 1, 0x3FFF},
     {top, 0x3FBF},
     {top | 2, 0x3FFF, 0x20},
     "(1 + 2^-63) + 2^-64: a tie, up to even"},
    {Operation::add,
     {~0ull, 0x7FFE},
     {top, 0x7FBE},
     {top, 0x7FFF, 0x28},
     "largest + half its ulp: overflow on the tie"},
    {Operation::subtract, one, {top, 0x3FBE}, {top, 0x3FFF, 0x20}, "1 - 2^-65: a tie below 1, up to 1"},
    {Operation::subtract, one, one, {0, 0, 0}, "x - x is +0"},
    {Operation::add, {0, 0x8000}, {0, 0x8000}, {0, 0x8000, 0}, "-0 + -0 is -0"},
    {Operation::subtract, {0, 0x8000}, zero, {0, 0x8000, 0}, "-0 - +0 is -0"},
    {Operation::add, {1, 0}, zero, {1, 0, 0x02}, "a denormal plus zero: exact, denormal flag only"},
    {Operation::add, {top, 0}, zero, {top, 1, 0x02}, "a pseudo-denormal comes out normalized"},
    {Operation::multiply,
     {top | 1, 0x403E},
     {0xC000000000000000, 0x4000},
     {0xC000000000000002, 0x403F, 0x20},
     "(2^63 + 1) * 3: a tie, up to even"},
    {Operation::multiply,
     {top | 1, 0x3FFE},
     {~1ull, 1},
     {top, 1, 0x20},
     "rounds up to the smallest normal: tiny before rounding, not after: no underflow"},
    {Operation::multiply,
     {top, 0x3FFE},
     {~0ull, 1},
     {top, 1, 0x30},
     "exactly below the smallest normal, rounded up: underflow"},
    {Operation::multiply, {top, 0x3FFE}, {top, 1}, {0x4000000000000000, 0, 0}, "an exact denormal: no underflow"},
    {Operation::multiply, infinity, zero, {0xC000000000000000, 0xFFFF, 0x01}, "infinity * 0: the indefinite"},
    {Operation::multiply, {~0ull, 0x7FFE}, two, {top, 0x7FFF, 0x28}, "largest * 2: overflow"},
    {Operation::divide, {1, 0}, two, {0, 0, 0x32}, "half the smallest denormal: a tie, down to 0"},
    {Operation::divide, {3, 0}, two, {2, 0, 0x32}, "one and a half of it: a tie, up to 2"},
    {Operation::divide, one, {0xC000000000000000, 0x4000}, {0xAAAAAAAAAAAAAAAB, 0x3FFD, 0x20}, "1/3"},
    {Operation::divide, one, {0xA000000000000000, 0x4002}, {0xCCCCCCCCCCCCCCCD, 0x3FFB, 0x20}, "1/10"},
    {Operation::divide, one, zero, {top, 0x7FFF, 0x04}, "1/0: zero-divide"},
    {Operation::divide, {1, 0x8000}, zero, {top, 0xFFFF, 0x04}, "a denormal over 0: zero-divide alone"},
    {Operation::divide, zero, zero, {0xC000000000000000, 0xFFFF, 0x01}, "0/0: the indefinite"},
    {Operation::divide, infinity, infinity, {0xC000000000000000, 0xFFFF, 0x01}, "inf/inf: the indefinite"},
    {Operation::add, signalingNan, one, {0xC000000000000001, 0x7FFF, 0x01}, "a signaling NaN is quieted"},
    {Operation::add,
     {0x8000000000000005, 0x7FFF},
     {0xC000000000000001, 0x7FFF},
     {0xC000000000000001, 0x7FFF, 0x01},
     "a signaling and a quiet NaN: the quiet one, whatever the payloads"},
    {Operation::multiply,
     {0xC000000000000002, 0xFFFF},
     {0xC000000000000003, 0x7FFF},
     {0xC000000000000003, 0x7FFF, 0},
     "two quiet NaNs: the larger significand"},
    {Operation::multiply,
     {0xC000000000000002, 0xFFFF},
     {0xC000000000000002, 0x7FFF},
     {0xC000000000000002, 0x7FFF, 0},
     "two quiet NaNs with one significand: the positive one"},
    {Operation::add,
     {0x4000000000000000, 0x3FFF},
     quietNan,
     {0xC000000000000000, 0xFFFF, 0x01},
     "an unnormal beats a NaN: invalid, the indefinite"},
    {Operation::toDouble, {top | 0x400, 0x3FFF}, {}, {0x3FF0000000000000, 0, 0x20}, "1 + 2^-53: a tie, kept even"},
    {Operation::toDouble, {top | 0xC00, 0x3FFF}, {}, {0x3FF0000000000002, 0, 0x20}, "1 + 3 * 2^-53: a tie, up"},
    {Operation::toDouble,
     {0xFFFFFFFFFFFFFC00, 0x43FE},
     {},
     {0x7FF0000000000000, 0, 0x28},
     "largest double + half its ulp: overflow on the tie"},
    {Operation::toDouble,
     {0xFFFFFFFFFFFFFFF0, 0x3C00},
     {},
     {0x0010000000000000, 0, 0x20},
     "rounds up to the smallest normal double: no underflow"},
    {Operation::toDouble, {top, 0x3BCC}, {}, {0, 0, 0x30}, "half the smallest subnormal double: a tie, down to 0"},
    {Operation::toDouble,
     {0xC000000000000000, 0x3BCD},
     {},
     {2, 0, 0x30},
     "one and a half smallest subnormals: a tie, up to 2"},
    {Operation::toDouble, {0xC000000000000000, 0x3BCC}, {}, {1, 0, 0x30}, "three quarters of it: up to 1"},
    {Operation::toDouble, signalingNan, {}, {0x7FF8000000000000, 0, 0x01}, "a signaling NaN: quieted, invalid"},
    {Operation::toDouble, {0xC000000000000800, 0xFFFF}, {}, {0xFFF8000000000001, 0, 0}, "a NaN keeps its top bits"},
    {Operation::toDouble, {0x4000000000000000, 0x7FFF}, {}, {0xFFF8000000000000, 0, 0x01}, "a pseudo-NaN: invalid"},
    {Operation::toDouble, {1, 0}, {}, {0, 0, 0x30}, "a denormal: zero, no denormal flag"},
    {Operation::toWhole, {0xA000000000000000, 0x4000}, {}, {2, 0, 0x20}, "2.5 to 2"},
    {Operation::toWhole, {0xE000000000000000, 0x4000}, {}, {4, 0, 0x20}, "3.5 to 4"},
    {Operation::toWhole, {0xA000000000000000, 0xC000}, {}, {static_cast<uint64_t>(-2), 0, 0x20}, "-2.5 to -2"},
    {Operation::toWhole, {top, 0x3FFE}, {}, {0, 0, 0x20}, "1/2 to 0"},
    {Operation::toWhole, {top, 0x403E}, {}, {top, 0, 0x01}, "2^63: invalid"},
    {Operation::toWhole, {~0ull, 0x403D}, {}, {top, 0, 0x01}, "2^63 - 1/2 rounds to 2^63: invalid"},
    {Operation::toWhole, {~1ull, 0x403D}, {}, {0x7FFFFFFFFFFFFFFF, 0, 0}, "2^63 - 1, the largest that fits: exact"},
    {Operation::toWhole, {top, 0xC03E}, {}, {top, 0, 0}, "-2^63 fits"},
    {Operation::toWhole, {top | 1, 0xC03E}, {}, {top, 0, 0x01}, "-2^63 - 1: invalid"},
    {Operation::toWhole, quietNan, {}, {top, 0, 0x01}, "a NaN: invalid"},
    {Operation::fromDouble,
     {0x7FF0000000000001, 0},
     {},
     {0xC000000000000800, 0x7FFF, 0x01},
     "a signaling NaN double: quieted, invalid"},
    {Operation::fromDouble, {1, 0}, {}, {top, 0x3BCD, 0x02}, "the smallest subnormal double: normalized, denormal"},
    {Operation::fromDouble, {0x3FB999999999999A, 0}, {}, {0xCCCCCCCCCCCCD000, 0x3FFB, 0}, "0.1 exactly"},
    {Operation::fromInt64, {top, 0}, {}, {top, 0xC03E, 0}, "INT64_MIN"},
    {Operation::fromInt32, {0, 0}, {}, {0, 0, 0}, "0 is +0"},
    {Operation::compareQuiet, quietNan, one, {unordered, 0, 0}, "fucomi: a quiet NaN is unordered, quietly"},
    {Operation::compareSignaling, quietNan, one, {unordered, 0, 0x01}, "fcomi: a quiet NaN is invalid"},
    {Operation::compareQuiet, signalingNan, one, {unordered, 0, 0x01}, "fucomi: a signaling NaN is invalid"},
    {Operation::compareQuiet, zero, {0, 0x8000}, {equal, 0, 0}, "+0 == -0"},
    {Operation::compareSignaling, {1, 0}, zero, {greater, 0, 0x02}, "a denormal: denormal flag"},
    {Operation::compareSignaling, {0, 0x8000}, {1, 0}, {less, 0, 0x02}, "-0 below a denormal"},
    {Operation::examine, {top, 0}, {}, {0x4400, 0, 0}, "a pseudo-denormal is denormal"},
    {Operation::examine, {0x4000000000000000, 0x3FFF}, {}, {0, 0, 0}, "an unnormal is unsupported"},
    {Operation::examine, {top, 0xFFFF}, {}, {0x0700, 0, 0}, "-infinity"},
    {Operation::examine, signalingNan, {}, {0x0100, 0, 0}, "a NaN"},
    {Operation::negate, signalingNan, {}, {0x8000000000000001, 0xFFFF, 0}, "fchs flips a NaN's sign, quietly"},
    {Operation::absolute, {0x4000000000000000, 0xFFFF}, {}, {0x4000000000000000, 0x7FFF, 0}, "fabs of a pseudo-NaN"},
    {Operation::binaryExponent, {top, 0x3FFF - 700}, {}, {static_cast<uint64_t>(-700), 0, 0}, "fxtract's exponent"},
};

}  // namespace

TEST(ExtendedAnchors, HandWorkedResultsOnBothUnits)
{
    for (const Anchor& anchor : anchors) {
        Outcome hardware = hardwareOutcome(anchor.operation, anchor.a, anchor.b);
        Outcome software = softwareOutcome(anchor.operation, anchor.a, anchor.b);
        // Each unit is held against the expected value by itself. Comparing the two with each
        // other would miss an error they share.
        EXPECT_EQ(hardware, anchor.expected)
            << "x87: " << anchor.what << "\n"
            << describeMismatch(anchor.operation, anchor.a, anchor.b, hardware, anchor.expected);
        // The expected outcome is passed in the x87 position of the message here, and in the soft
        // position for the hardware check above.
        EXPECT_EQ(software, anchor.expected)
            << "soft: " << anchor.what << "\n"
            << describeMismatch(anchor.operation, anchor.a, anchor.b, anchor.expected, software);
    }
}

// Sweeps built around the rounding points: ties and their neighbours at the
// 64-bit point of sums and products, at the 53-bit point and every subnormal
// point of doubles, at the units of fistp, and results stepping across the
// smallest normal and the largest finite value.
TEST(ExtendedEdges, RoundingPointSweeps)
{
    // The shift moves b down one bit at a time against a, so aligning them pushes 0 to 63 of its
    // bits past the end of a's significand. With low = 1 and shift 0 the sum is (1 + 2^-63) + 1 =
    // 2 + 2^-63, half a step above 2: a tie that stays at 2.
    for (int shift = 0; shift < 64; ++shift)
        for (uint64_t low : {uint64_t{0}, uint64_t{1}, ~uint64_t{0} >> 1}) {
            // The low patterns make the significand of a the smallest one, its odd neighbour and
            // all ones. The last makes additions carry into the next exponent.
            ExtendedFields a{top | low, 0x3FFF};
            ExtendedFields b{top | (low >> 3), static_cast<uint16_t>(0x3FFF - shift)};
            for (Operation operation : {Operation::add, Operation::subtract})
                expectSame(operation, a, b);
        }
    // Both the factors and the bases are odd, so the exact product is odd too. When it is one bit
    // longer than the 64 that fit, the lost bit is exactly a half and the result is a tie; longer
    // products land on either side of one.
    for (uint64_t factor = 3; factor < 64; factor += 2)
        for (uint64_t base : {top | 1, top | 3, ~uint64_t{0}, top | (top >> 1) | 1}) {
            // Moves the factor's highest set bit up to bit 63 and lowers the exponent to match.
            // Factor 3 has 62 leading zeros, giving 0xC000000000000000 with field 0x4000.
            int shift = __builtin_clzll(factor);
            ExtendedFields b{factor << shift, static_cast<uint16_t>(0x3FFF + 63 - shift)};  // the factor itself
            // The factors are below 64, so a product's exponent field rises by at most 6. Starting
            // from 0x7FFE - 6 it still fits, while from 0x7FFE - 5 the largest products overflow.
            for (uint16_t exponent : {0x3FFF, 1, 0x7FFE - 6, 0x7FFE - 5})
                expectSame(Operation::multiply, {base, exponent}, b);
            // Shifted down by 9 with exponent field 0, the base is a denormal below 2^55 units.
            // Even 63 times that stays below 2^61 units, so the product is an exact denormal.
            expectSame(Operation::multiply, {base >> 9, 0}, b);
        }
    // Runs from well below the smallest subnormal double, 2^-1074, to a little above the smallest
    // normal one, 2^-1022, so the number of bits a double can keep changes along the way.
    for (int exponent = 0x3FFF - 1090; exponent <= 0x3FFF - 1015; ++exponent)
        for (uint64_t low : {0x400, 0xC00, 0x3FF, 0x401, 0x7FF, 0})
            for (uint64_t upper : {top, top | (top >> 1), ~uint64_t{0} << 12, top | uint64_t{0xFFFFFFFF000}}) {
                // A normal double keeps the top 53 of the 64 bits, so its last kept bit is 0x800
                // and 0x400 is half of it. 0x400 is a tie on an even value, 0xC00 a tie on an odd
                // one, 0x3FF and 0x401 lie just beside the tie, 0x7FF is almost a full step and 0
                // is exact.
                uint64_t significand = upper | low;
                for (int shift : {0, 1, 5, 11, 12, 30, 52, 53, 63}) {
                    // Subnormal doubles round at higher bits, so the low pattern is wrapped round
                    // to the top: a shift of 12 takes 0x400 from bit 10 to bit 62. The top bit is
                    // set again to keep the operand normal. Shift 0 is handled apart because
                    // shifting a 64-bit value by 64 is undefined.
                    uint64_t moved = shift == 0 ? significand : top | (significand >> shift) | (low << (64 - shift));
                    expectSame(Operation::toDouble, {moved, static_cast<uint16_t>(exponent)}, {});
                }
            }
    // At exponent 1023, all ones shifted by 11 is the largest double and shifted by 10 is half a
    // step above it, a tie that overflows. Shifted by 12 it is one step below the largest and
    // exact.
    for (int exponent = 0x3FFF + 1020; exponent <= 0x3FFF + 1025; ++exponent)
        for (uint64_t significand : {~uint64_t{0}, ~uint64_t{0} << 10, ~uint64_t{0} << 11, ~uint64_t{0} << 12, top})
            expectSame(Operation::toDouble, {significand, static_cast<uint16_t>(exponent)}, {});
    // Goes from 1/8, where everything rounds to 0, past 2^63, where nothing positive fits. The
    // sign matters at the limit: all ones at exponent 62 is 2^63 - 1/2, which rounds to 2^63 and
    // is invalid, while its negative rounds to -2^63 and fits.
    for (int exponent = 0x3FFF - 3; exponent <= 0x3FFF + 64; ++exponent)
        for (uint64_t significand : {top, top | 1, ~uint64_t{0}, 0xC000000000000000, top | (top >> 1)})
            for (uint16_t sign : {positive, negative})
                expectSame(Operation::toWhole, {significand, static_cast<uint16_t>(exponent | sign)}, {});
    for (int sum = 0x3FFF - 16383 - 70; sum <= 0x3FFF - 16383 + 3; ++sum)
        for (uint64_t sa : {top, top | 1, ~uint64_t{0}, ~uint64_t{0} - 1})
            for (uint64_t sb : {top, top | 1, ~uint64_t{0}, top | (top >> 1)}) {
                ExtendedFields a{sa, 0x3FFE};
                ExtendedFields b{sb, static_cast<uint16_t>(sum + 1)};
                expectSame(Operation::multiply, a, b);
                expectSame(Operation::divide, b, {sa, 0x4000});
            }
    for (uint64_t sa : {top, top | 1, ~uint64_t{0}, ~uint64_t{0} - 1})
        for (uint64_t sb : {top, top | 1, ~uint64_t{0}, top | (top >> 1)})
            for (int field = 0x3FFF - 2; field <= 0x3FFF + 2; ++field) {
                // The first operand has the largest finite exponent and the second lies between
                // 1/4 and 8, so products and quotients fall on both sides of the largest finite
                // value. Division reaches the overflow from the small divisors, multiplication
                // from the large factors.
                expectSame(Operation::multiply, {sa, 0x7FFE}, {sb, static_cast<uint16_t>(field)});
                expectSame(Operation::divide, {sa, 0x7FFE}, {sb, static_cast<uint16_t>(field)});
                // The addend lies 62 to 66 exponents below the first operand, around half of its
                // last bit. With field 0x3FFF it gets 0x7FFE - 64 = 0x7FBE; added to the all-ones
                // significand, an addend of top is exactly half a step and the tie overflows to
                // infinity.
                expectSame(Operation::add, {sa, 0x7FFE}, {sb, static_cast<uint16_t>(0x7FFE - 64 + field - 0x3FFF)});
            }
}

// The parameter is the number of an Operation, so each operation is a test of its own and can be
// run or fail separately.
class ExtendedRandomSample : public testing::TestWithParam<int> {};

// Every operation on 150000 operand sets from a fixed seed of its own:
// nearly three million operations in all.
TEST_P(ExtendedRandomSample, MatchesTheUnit)
{
    auto operation = static_cast<Operation>(GetParam());
    // Adding the operation number gives each operation its own seed, so its operands stay the same
    // whichever other tests run.
    OperandSource source(0x5EED0000u + static_cast<uint64_t>(GetParam()));
    int mismatches = 0;
    for (int i = 0; i < 150000; ++i) {
        ExtendedFields a, b;
        source.operandsFor(operation, a, b);
        Outcome hardware = hardwareOutcome(operation, a, b);
        Outcome software = softwareOutcome(operation, a, b);
        // The count goes up only when the outcomes differ, since the right side of && is skipped
        // otherwise. Reports stop after 20, but counting goes on.
        if (hardware != software && ++mismatches <= 20)
            ADD_FAILURE() << describeMismatch(operation, a, b, hardware, software);
    }
    // States the full number of mismatches, including those past the report limit.
    EXPECT_EQ(mismatches, 0);
}

// The range excludes its end, so it runs from 0 to binaryExponent. An enumerator added after that
// one is covered only once operationCount is based on it.
INSTANTIATE_TEST_SUITE_P(EveryOperation, ExtendedRandomSample, testing::Range(0, operationCount),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest requires these suffixes to be unique and made of
                             // letters, digits and underscores, so operationName must return a
                             // distinct name of that form for every operation.
                             return std::string(operationName(static_cast<Operation>(info.param)));
                         });
