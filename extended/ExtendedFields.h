// The stored fields of an 80-bit Extended, the same on every processor.
#pragma once

#include <stdint.h>

// The 64-bit significand with its explicit integer bit on top, then the sign
// bit and the 15-bit biased exponent.
struct ExtendedFields {
    uint64_t significand;
    uint16_t signExponent;
};

constexpr uint16_t extendedSignBit = 0x8000;
constexpr uint16_t extendedExponentMask = 0x7FFF;
constexpr uint16_t extendedExponentBias = 0x3FFF;
