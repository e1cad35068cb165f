// The x87 variant's fxam helper on this machine's unit: the class and sign
// bits alone, whatever exception flags the status word holds, and the class
// constants that formatFixed compares them with. The variant's header goes
// into a namespace of its own, as its names are the software variant's too.
#include <gtest/gtest.h>

#include <cstdint>

#include "extended/ExtendedFields.h"
#include "x87Reference.h"

namespace x87Variant {
#include "extended/x87/extendedVariant.h"
}

namespace {

constexpr uint64_t top = 0x8000000000000000;

// fxam's class in C3, C2 and C0, as the unit documents it, and the variant's
// name for it where formatFixed asks for one (-1 where it does not).
struct ExamineCase {
    ExtendedFields magnitude;
    uint16_t fxamClass;
    int named;
    const char* what;
};

const ExamineCase examineCases[] = {
    {{0, 0}, 0x4000, -1, "zero"},
    {{1, 0}, 0x4400, -1, "denormal"},
    {{top, 0}, 0x4400, -1, "pseudo-denormal"},
    {{top, 0x3FFF}, 0x0400, -1, "normal"},
    {{top, 0x7FFF}, 0x0500, x87Variant::examineInfinity, "infinity"},
    {{0xC000000000000000, 0x7FFF}, 0x0100, x87Variant::examineNan, "quiet NaN"},
    {{top | 1, 0x7FFF}, 0x0100, x87Variant::examineNan, "signaling NaN"},
    {{0x4000000000000000, 0x7FFF}, 0x0000, x87Variant::examineUnsupported, "pseudo-NaN"},
    {{0x4000000000000000, 0x3FFF}, 0x0000, x87Variant::examineUnsupported, "unnormal"},
};

}  // namespace

// On a clear status word, and after masked operations have raised every
// exception flag (invalid in bit 0 included), which fnstsw reads together
// with fxam's bits.
TEST(X87Variant, ExamineGivesTheClassAndSignAlone)
{
    for (bool flagsRaised : {false, true})
        for (const ExamineCase& c : examineCases)
            for (uint16_t sign : {uint16_t{0}, uint16_t{0x8000}}) {
                ExtendedFields fields{c.magnitude.significand, static_cast<uint16_t>(c.magnitude.signExponent | sign)};
                x87Variant::Extended x = x87Variant::extendedFromFields(fields.significand, fields.signExponent);
                x87Variant::resetFpu();
                if (flagsRaised) {
                    // 0/0, 1/0, a denormal operand, underflow and overflow
                    // with precision: every flag, each left in the status word.
                    volatile long double zero = 0, one = 1, tiny = 0x1p-16400L, huge = 0x1p16000L;
                    volatile long double sink = zero / zero;
                    sink = one / zero;
                    sink = tiny * tiny;
                    sink = huge * huge;
                    (void)sink;
                }
                uint16_t flags = x87Variant::storeStatusWord() & exceptionFlags;
                ASSERT_EQ(flags, flagsRaised ? exceptionFlags : 0) << c.what;
                uint16_t examined = x87Variant::examine(x);
                SCOPED_TRACE(std::string(c.what) + (sign != 0 ? ", negative" : "") +
                             (flagsRaised ? ", every flag raised" : ""));
                EXPECT_EQ(examined, c.fxamClass | (sign != 0 ? 0x0200 : 0));
                EXPECT_EQ((examined & x87Variant::examineSignBit) != 0, sign != 0);
                EXPECT_EQ(examined & x87Variant::examineClassBits, c.fxamClass);
                if (c.named >= 0) {
                    EXPECT_EQ(examined & x87Variant::examineClassBits, c.named);
                }
            }
    x87Variant::resetFpu();
}
