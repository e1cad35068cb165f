// Formatting raises none of the trapped conditions: in a child that runs under
// the system's control word, the extremes of the range, subnormals, the
// special encodings and random values leave the invalid, zero-divide and
// overflow flags clear and no fault pending.
#include <limits>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/formatFixed.h"
#include "extendedValues.h"
#include "runtime/fpu.h"
#include "support/extendedBridge.h"
#include "support/processes.h"

namespace {

constexpr uint16_t trappedFlags = 0x0001 | 0x0004 | 0x0008;  // IE, ZE, OE
// Exception masks, precision and rounding control; reserved bit 6 reads back as 1.
constexpr uint16_t controlFields = 0x0F3F;
constexpr int flagsRaised = 3;

const long double edgeValues[] = {
    0.0L,
    -0.0L,
    std::numeric_limits<long double>::max(),
    -std::numeric_limits<long double>::max(),
    std::numeric_limits<long double>::min(),
    std::numeric_limits<long double>::denorm_min(),
    -std::numeric_limits<long double>::denorm_min(),
    toLongDouble(extendedFromFields(false, 0, 0x7FFFFFFFFFFFFFFF)),  // largest subnormal
    toLongDouble(extendedFromFields(false, 1, 0xFFFFFFFFFFFFFFFF)),
    toLongDouble(extendedFromFields(false, 32766, 0x8000000000000000)),
    0x1p120L,
    0x1p120L - 0x1p56L,
    15.999999999999999999L,
    9.9999999999999999999L,
    10.0L,
    std::numeric_limits<long double>::infinity(),
    -std::numeric_limits<long double>::infinity(),
    toLongDouble(extendedFromFields(false, 0x7FFF, 0xC000000000000000)),  // quiet NaN
    toLongDouble(extendedFromFields(true, 0x7FFF, 0xC000000000000001)),
    toLongDouble(extendedFromFields(false, 0x7FFF, 0x8000000000000001)),  // signalling NaN
};

const int32_t shapes[][2] = {{5, 2}, {0, 0}, {300, 230}, {-5, -3}, {26, -1}, {255, 216}, {1, 17}};

TEST(FormatFaults, NoTrappedConditionForAnyValue)
{
    ProcessResult result = runChild({}, [] {
        initFpu();
        volatile uint32_t sink = 0;
        for (long double value : edgeValues)
            for (const auto& shape : shapes)
                sink = sink + formatFixed(toExtended(value), shape[0], shape[1]).length;
        RandomExtended values(20240611);
        for (int i = 0; i < 20000; ++i)
            for (const auto& shape : shapes)
                sink = sink + formatFixed(values.next(), shape[0], shape[1]).length;
        if (storeStatusWord() & trappedFlags)
            _exit(flagsRaised);
        waitFpu();
        if ((storeControlWord() & controlFields) != (fpuControlWord & controlFields))
            _exit(flagsRaised + 1);
    });
    EXPECT_EQ(result.signal, 0) << "a trapped condition faulted";
    EXPECT_EQ(result.exitStatus, 0);
}

// The control word does trap in the child: an overflow is caught, so the
// check above can fail.
TEST(FormatFaults, ControlWordTrapsOverflow)
{
    ProcessResult result = runChild({}, [] {
        initFpu();
        Extended big = toExtended(std::numeric_limits<long double>::max());
        keepValue(big * big);
        waitFpu();
    });
    EXPECT_NE(result.signal, 0);
}

}  // namespace
