// Reals as fixed-point (or, when huge, exponent-form) text.
#pragma once

#include <stdint.h>

#include "console/TextStream.h"
#include "extended/Extended.h"

constexpr int32_t textLimit = 255;
constexpr int32_t decimalsLimit = 216;

struct FixedText {
    uint8_t length;  // 1 .. 255
    char text[256];
};

struct DecimalNormal {
    int32_t exponent;  // E
    Extended scaled;   // y = x / 10^E, zero or in [1, 16)
};

// Position 0 is the carry position; position p weighs 10^(E + 1 - p).
struct DigitString {
    char digits[256];
};

// Precondition: x finite and not negative.
DecimalNormal normalizeDecimal(Extended x);

// Precondition: 0 <= y < 16 and 1 <= count <= 252.
void generateDigits(Extended y, int32_t count, DigitString& result);

FixedText formatFixed(Extended value, int32_t width, int32_t decimals);

TextStream& writeFixed(TextStream& stream, Extended value, int32_t width, int32_t decimals);
