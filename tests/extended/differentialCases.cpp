// The differential run: the same operation on the x87 unit and on the
// software core, compared bit for bit and flag for flag.
#include "differentialCases.h"

#include <cinttypes>
#include <cstdio>

#include "extended/soft/extendedVariant.h"
#include "x87Reference.h"

namespace {

// These helpers bring the different kinds of result into one Outcome of low word, high word and
// flags, so that runSample needs a single comparison. A slot that a kind does not use is 0 on both
// sides.
Outcome fromFields(SoftResult result) { return {result.significand, result.signExponent, result.flags}; }

Outcome fromRelation(CompareResult result) { return {static_cast<uint64_t>(result.relation), 0, result.flags}; }

Outcome fromDoubleResult(DoubleResult result) { return {result.bits, 0, result.flags}; }

Outcome fromWhole(WholeResult result) { return {static_cast<uint64_t>(result.whole), 0, result.flags}; }

// The class's own sign operations, whose flags are none by construction.
Outcome fromSignChange(Extended x) { return {fieldsOf(x).significand, fieldsOf(x).signExponent, 0}; }

}  // namespace

const char* operationName(Operation operation)
{
    // Indexed by the enum's value, so the order here must follow the enum's. A new operation
    // without a name would leave a null pointer in the last slot, which describeMismatch hands to
    // %s.
    static const char* const names[operationCount] = {
        "add",          "subtract",         "multiply",         "divide",
        "addReversed",  "subtractReversed", "multiplyReversed", "divideReversed",
        "compareQuiet", "compareSignaling", "toDouble",         "fromDouble",
        "toWhole",      "fromInt64",        "fromInt32",        "examine",
        "negate",       "absolute",         "binaryExponent",
    };
    return names[static_cast<int>(operation)];
}

// Runs the operation on the x87 side. The reversed forms must yield the same value as the plain
// ones, a - b and not b - a, because softwareOutcome answers both with one function.
Outcome hardwareOutcome(Operation operation, ExtendedFields a, ExtendedFields b)
{
    switch (operation) {
    case Operation::add: return fromFields(x87::add(a, b));
    case Operation::subtract: return fromFields(x87::subtract(a, b));
    case Operation::multiply: return fromFields(x87::multiply(a, b));
    case Operation::divide: return fromFields(x87::divide(a, b));
    case Operation::addReversed: return fromFields(x87::addReversed(a, b));
    case Operation::subtractReversed: return fromFields(x87::subtractReversed(a, b));
    case Operation::multiplyReversed: return fromFields(x87::multiplyReversed(a, b));
    case Operation::divideReversed: return fromFields(x87::divideReversed(a, b));
    case Operation::compareQuiet: return fromRelation(x87::compare(a, b, true));
    case Operation::compareSignaling: return fromRelation(x87::compare(a, b, false));
    case Operation::toDouble: return fromDoubleResult(x87::toDouble(a));
    // The operand travels as raw double bits in the significand; its exponent word is not read.
    case Operation::fromDouble: return fromFields(x87::fromDouble(a.significand));
    case Operation::toWhole: return fromWhole(x87::toWhole(a));
    case Operation::fromInt64: return fromFields(x87::fromInt64(static_cast<int64_t>(a.significand)));
    // Only the low 32 bits count: 0x100000005 converts as 5.
    case Operation::fromInt32: return fromFields(x87::fromInt32(static_cast<int32_t>(a.significand)));
    case Operation::examine: return {x87::examine(a), 0, 0};
    case Operation::negate: return fromFields(x87::signChange(a, false));
    case Operation::absolute: return fromFields(x87::signChange(a, true));
    // Widened with its sign before the cast, so -3 becomes 0xFFFFFFFFFFFFFFFD here and in
    // softwareOutcome alike.
    case Operation::binaryExponent: return {static_cast<uint64_t>(static_cast<int64_t>(x87::binaryExponent(a))), 0, 0};
    }
    return {};
}

Outcome softwareOutcome(Operation operation, ExtendedFields a, ExtendedFields b)
{
    switch (operation) {
    case Operation::add:
    case Operation::addReversed: return fromFields(addFields(a, b));
    case Operation::subtract:
    case Operation::subtractReversed: return fromFields(subtractFields(a, b));
    case Operation::multiply:
    case Operation::multiplyReversed: return fromFields(multiplyFields(a, b));
    case Operation::divide:
    case Operation::divideReversed: return fromFields(divideFields(a, b));
    case Operation::compareQuiet: return fromRelation(compareFields(a, b, true));
    case Operation::compareSignaling: return fromRelation(compareFields(a, b, false));
    case Operation::toDouble: return fromDoubleResult(fieldsToDouble(a));
    case Operation::fromDouble: return fromFields(fieldsFromDouble(a.significand));
    case Operation::toWhole: return fromWhole(fieldsToWhole(a));
    case Operation::fromInt64: return fromFields(softResult(fieldsFromInt64(static_cast<int64_t>(a.significand)), 0));
    // A 32-bit value widens to 64 bits exactly, so one routine serves both sizes. The flags are
    // fixed at 0, as such an integer fits the 64-bit significand without rounding.
    case Operation::fromInt32: return fromFields(softResult(fieldsFromInt64(static_cast<int32_t>(a.significand)), 0));
    case Operation::examine: return {examineFields(a), 0, 0};
    // Goes through the Extended class and its operator instead of a field function, so the class
    // is compared with the hardware too.
    case Operation::negate: return fromSignChange(-extendedFromFields(a.significand, a.signExponent));
    case Operation::absolute: return fromSignChange(absoluteValue(extendedFromFields(a.significand, a.signExponent)));
    case Operation::binaryExponent: return {static_cast<uint64_t>(static_cast<int64_t>(binaryExponentOf(a))), 0, 0};
    }
    return {};
}

std::string describeMismatch(Operation operation, ExtendedFields a, ExtendedFields b, Outcome hardware,
                             Outcome software)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s a=%04X:%016" PRIX64 " b=%04X:%016" PRIX64 " x87=%04X:%016" PRIX64 " flags %02X"
                  " soft=%04X:%016" PRIX64 " flags %02X",
                  operationName(operation), a.signExponent, a.significand, b.signExponent, b.significand, hardware.high,
                  hardware.low, hardware.flags, software.high, software.low, software.flags);
    return line;
}

// Each branch sets bit 63, the explicit integer bit, so with an exponent from 1 to 0x7FFE the
// result is a normal number. A caller that wants a denormal has to shift that bit out.
uint64_t OperandSource::significand()
{
    constexpr uint64_t top = 0x8000000000000000;
    switch (below(8)) {
    case 0: return top;
    case 1: return ~uint64_t{0};
    case 2: return top | bits() << (1 + below(63));  // random high bits, zeros below
    case 3: return top | bits() >> (1 + below(63));  // integer bit, then random low bits
    case 4: return top | (uint64_t{1} << below(63)) | (uint64_t{1} << below(63));
    case 5: return ~uint64_t{0} << below(64) | top;  // ones, then zeros
    default: return top | bits();
    }
}

uint16_t OperandSource::normalExponent()
{
    // Centres: 1, the range's top, the double range's ends and their
    // subnormals, and the integer range of fistp.
    static const int32_t centres[] = {0x3FFF,
                                      1,
                                      0x7FFE,
                                      0x3FFF + 1023,
                                      0x3FFF - 1022,
                                      0x3FFF - 1074,
                                      0x3FFF + 63,
                                      0x3FFF - 16382 / 2,
                                      0x3FFF + 16383 / 2};
    int32_t exponent;
    if (below(5) == 0)
        exponent = 1 + static_cast<int32_t>(below(0x7FFE));
    else
        exponent = centres[below(sizeof centres / sizeof centres[0])] + static_cast<int32_t>(below(141)) - 70;
    // Offsets run from -70 to 70, and the clamps pile up what falls outside: around centre 1, the
    // 71 offsets from -70 to 0 all end at 1, so the smallest normal exponent comes up often.
    // Exponents 0 and 0x7FFF, which encode denormals, infinities and NaNs, stay out.
    if (exponent < 1)
        exponent = 1;
    if (exponent > 0x7FFE)
        exponent = 0x7FFE;
    return static_cast<uint16_t>(exponent);
}

ExtendedFields OperandSource::any()
{
    uint16_t sign = below(2) != 0 ? 0x8000 : 0;
    // The thresholds work as percentages: 62 normal, 5 zero, 8 denormal, 3 pseudo-denormal, 4
    // infinity, 5 quiet NaN, 5 signaling NaN and 8 unsupported.
    uint32_t kind = below(100);
    if (kind < 62)
        return {significand(), static_cast<uint16_t>(sign | normalExponent())};
    if (kind < 67)
        return {0, sign};
    // Two shifts, because the total can reach 64 and a single shift by 64 is undefined. The first
    // one clears the integer bit.
    if (kind < 75)
        return {significand() >> 1 >> below(64), sign};  // denormal, sometimes zero
    if (kind < 78)
        return {significand(), sign};  // pseudo-denormal
    if (kind < 82)
        return {0x8000000000000000, static_cast<uint16_t>(sign | 0x7FFF)};
    if (kind < 87) {
        // The shift by 2 keeps the payload out of bits 63 and 62, so the constants alone decide
        // whether a NaN is quiet or signaling.
        uint64_t payload = below(3) == 0 ? 0 : bits() >> below(64) >> 2;
        return {0xC000000000000000 | payload, static_cast<uint16_t>(sign | 0x7FFF)};
    }
    if (kind < 92) {
        uint64_t payload = bits() >> below(64) >> 2;
        // Bit 62 stays clear, which makes the NaN signaling. With a zero payload the value would
        // be an infinity, so 0 becomes 1.
        return {0x8000000000000000 | (payload != 0 ? payload : 1), static_cast<uint16_t>(sign | 0x7FFF)};
    }
    // Unsupported: pseudo-NaNs and pseudo-infinities, and unnormals.
    if (below(2) == 0)
        return {bits() >> 1 >> below(64), static_cast<uint16_t>(sign | 0x7FFF)};
    return {bits() >> 1 >> below(64), static_cast<uint16_t>(sign | normalExponent())};
}

ExtendedFields OperandSource::partnerOf(ExtendedFields a)
{
    uint16_t sign = below(2) != 0 ? 0x8000 : 0;
    switch (below(8)) {
    case 0: return {a.significand, static_cast<uint16_t>(a.signExponent ^ sign)};
    case 1: {
        // Close to a, for cancellation and near ties.
        uint64_t delta = bits() >> below(64);
        uint64_t s = below(2) != 0 ? a.significand + delta : a.significand - delta;
        int32_t exponent = (a.signExponent & 0x7FFF) + static_cast<int32_t>(below(5)) - 2;
        if (exponent < 0 || exponent > 0x7FFF)
            exponent = a.signExponent & 0x7FFF;
        // The wrap-around in s can lose bit 63, so it is set again, except at exponent 0, where a
        // clear bit makes a proper denormal.
        return {s | (exponent != 0 ? 0x8000000000000000 : 0), static_cast<uint16_t>(sign | exponent)};
    }
    case 2: {
        // A small odd whole number, scaled: products of these round at ties.
        static const uint64_t factors[] = {3, 5, 7, 9, 11, 13, 15, 17, 255, 257, 65535, 65537};
        uint64_t f = factors[below(sizeof factors / sizeof factors[0])];
        int shift = __builtin_clzll(f);
        // Shifting out the leading zeros moves the top bit to 63, and the exponent makes up for
        // it: for 3 the shift is 62 and the exponent 0x4000, which is 1.5 * 2. The random term
        // then scales by 2^-80 to 2^80.
        int32_t exponent = 0x3FFF + 63 - shift + static_cast<int32_t>(below(161)) - 80;
        return {f << shift, static_cast<uint16_t>(sign | exponent)};
    }
    case 3: {
        // A power of two, exact scaling into and out of the denormals.
        int32_t exponent = 0x3FFF + static_cast<int32_t>(below(32769)) - 16384;
        // The draw spans -1 to 0x7FFF; the three values outside the normal range, -1, 0 and
        // 0x7FFF, become the exponent of 1.0.
        if (exponent < 1 || exponent > 0x7FFE)
            exponent = 0x3FFF;
        return {0x8000000000000000, static_cast<uint16_t>(sign | exponent)};
    }
    case 4: {
        // An exponent that puts a result near the edges of the range.
        int32_t target = below(2) != 0 ? 0x3FFF + 0x3FFF : 0x3FFF - 0x3FFF - 63;
        // The target is 0x7FFE, the largest finite exponent, or -63, where even denormals run out.
        // A product has the exponent ea + eb - 0x3FFF, so solving for eb lands near the target: ea
        // = 0x5FFF and target 0x7FFE give eb = 0x5FFE, give or take 2. The next branch solves the
        // quotient's ea - eb + 0x3FFF instead.
        int32_t exponent = target - (a.signExponent & 0x7FFF) + 0x3FFF + static_cast<int32_t>(below(5)) - 2;
        if (below(2) != 0)
            exponent = (a.signExponent & 0x7FFF) - target + 0x3FFF + static_cast<int32_t>(below(5)) - 2;
        if (exponent < 1 || exponent > 0x7FFE)
            exponent = 0x3FFF;
        return {significand(), static_cast<uint16_t>(sign | exponent)};
    }
    default: return any();
    }
}

uint64_t OperandSource::doubleBits()
{
    uint64_t sign = below(2) != 0 ? 0x8000000000000000 : 0;
    // The shift by 12 leaves 52 bits, so the fraction never reaches the exponent or the sign. The
    // second shift, by up to 52, varies its length down to 0.
    uint64_t fraction = bits() >> 12 >> below(53);
    switch (below(6)) {
    case 0: return sign | fraction;                       // subnormal or zero
    case 1: return sign | 0x7FF0000000000000 | fraction;  // infinity or signaling NaN
    case 2: return sign | 0x7FF8000000000000 | fraction;  // quiet NaN
    default: return sign | (bits() & 0x7FFFFFFFFFFFFFFF);
    }
}

int64_t OperandSource::wholeNumber()
{
    uint64_t value = bits() >> below(64);
    if (below(4) == 0)
        value = below(2) != 0 ? 0x8000000000000000 : 0x7FFFFFFFFFFFFFFF - below(3);
    // Negating as unsigned wraps instead of overflowing: 2^63 maps to itself and so gives the
    // smallest int64 with either sign.
    return static_cast<int64_t>(below(2) != 0 ? 0 - value : value);
}

void OperandSource::operandsFor(Operation operation, ExtendedFields& a, ExtendedFields& b)
{
    b = {0, 0};
    switch (operation) {
    case Operation::fromDouble: a = {doubleBits(), 0}; return;
    case Operation::fromInt64:
    case Operation::fromInt32: a = {static_cast<uint64_t>(wholeNumber()), 0}; return;
    // Normal numbers only: no zero, denormal, infinity or NaN is drawn for this operation.
    case Operation::binaryExponent: a = {significand(), normalExponent()}; return;
    case Operation::toDouble:
    case Operation::toWhole:
    case Operation::examine:
    case Operation::negate:
    case Operation::absolute: a = any(); return;
    default:
        a = any();
        b = partnerOf(a);
        // partnerOf shapes b around a, so the swap lets the shaped operand come first as well,
        // which matters for subtraction and division.
        if (below(2) != 0) {
            ExtendedFields t = a;
            a = b;
            b = t;
        }
        return;
    }
}

uint64_t runSample(uint64_t seed, uint64_t count, void (*report)(const std::string& line), uint64_t reportLimit)
{
    OperandSource source(seed);
    uint64_t mismatches = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // The operations take turns, so a count below operationCount leaves some out. They share
        // one source, so the operands of a case depend on the draws before it, and repeating a
        // case takes the same seed and the run up to it.
        auto operation = static_cast<Operation>(i % operationCount);
        ExtendedFields a, b;
        source.operandsFor(operation, a, b);
        Outcome hardware = hardwareOutcome(operation, a, b);
        Outcome software = softwareOutcome(operation, a, b);
        if (hardware == software)
            continue;
        // Mismatches past reportLimit are still counted, so a limit of 0 reports none and the
        // result stays complete.
        if (mismatches++ < reportLimit)
            report(describeMismatch(operation, a, b, hardware, software));
    }
    return mismatches;
}
