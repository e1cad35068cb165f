// An exact model of the fixed-point output, built on MPFR instead of the x87
// unit: the same steps with the same roundings (64-bit significand, Extended
// exponent range with subnormals, ties to even), and power-of-ten entries
// rounded from exact integers. Shared by the tests and the fuzz target.
#pragma once

#include <cstdint>
#include <string>

struct ReferenceTrace {
    int32_t exponent = 0;  // E as the form starts (before a carry raises it)
    std::string digits;    // positions 0 to 18 before the half-up step
    std::string text;      // the finished text; the special words leave the rest empty
};

ReferenceTrace traceFormatFixed(long double value, int32_t width, int32_t decimals);

std::string referenceFormatFixed(long double value, int32_t width, int32_t decimals);
