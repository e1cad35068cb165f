// formatFixed against the exact MPFR model on random values, widths and
// counts of decimals, under the system's floating-point environment.
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "console/formatFixed.h"
#include "extendedValues.h"
#include "referenceFormat.h"
#include "runtime/fpu.h"
#include "support/extendedBridge.h"

namespace {

// One seed drives both the values and the shapes of the calls, so the seed in the failure trace
// repeats a run exactly. Each pass draws a value, a width and a count of decimals, formats them
// between initFpu and resetFpu, and compares the text with the reference's. The loop ends at the
// tenth mismatch.
constexpr int valuesPerRun = 100000;

// A fresh seed every run unless SKCALC_SEED repeats one.
uint64_t chooseSeed()
{
    // Base 0 takes decimal, as the trace prints it, or hexadecimal after 0x; text that is no
    // number gives seed 0.
    if (const char* fixed = std::getenv("SKCALC_SEED"))
        return std::strtoull(fixed, nullptr, 0);
    std::random_device device;
    return (uint64_t(device()) << 32) | device();
}

std::string describe(Extended value)
{
    // The value occupies ten bytes, lowest first, so they are printed backwards: 1.0 reads
    // 3FFF:8000000000000000.
    unsigned char bytes[10];
    std::memcpy(bytes, &value, 10);
    char text[64];
    std::snprintf(text, sizeof text, "%04X:%02X%02X%02X%02X%02X%02X%02X%02X (%.20Lg)", bytes[9] << 8 | bytes[8],
                  bytes[7], bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0], toLongDouble(value));
    return text;
}

TEST(FormatDifferential, MatchesExactModel)
{
    uint64_t seed = chooseSeed();
    SCOPED_TRACE("SKCALC_SEED=" + std::to_string(seed));
    RandomExtended values(seed);
    std::mt19937 shapes(static_cast<uint32_t>(seed));
    std::uniform_int_distribution<int32_t> widths(-5, 300);
    std::uniform_int_distribution<int32_t> decimalCounts(-3, 230);
    // Half of the calls round inside the eighteen digits.
    std::uniform_int_distribution<int32_t> fewDecimals(-3, 20);

    int mismatches = 0;
    for (int i = 0; i < valuesPerRun && mismatches < 10; ++i) {
        Extended value = values.next();
        int32_t width = widths(shapes);
        int32_t decimals = shapes() % 2 ? fewDecimals(shapes) : decimalCounts(shapes);
        initFpu();
        FixedText text = formatFixed(value, width, decimals);
        // The reference runs after this call, so it does not compute in the environment under
        // test.
        resetFpu();
        std::string product(text.text, text.length);
        std::string expected = referenceFormatFixed(toLongDouble(value), width, decimals);
        if (product != expected) {
            ++mismatches;
            ADD_FAILURE() << describe(value) << " width " << width << " decimals " << decimals << "\n  product   \""
                          << product << "\"\n  reference \"" << expected << "\"";
        }
    }
}

}  // namespace
