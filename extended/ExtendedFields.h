// The stored fields of an 80-bit Extended, the same on every processor.
#pragma once

#include <stdint.h>

// The 64-bit significand with its explicit integer bit on top, then the sign
// bit and the 15-bit biased exponent.
struct ExtendedFields {
    uint64_t significand;
    uint16_t signExponent;
};

constexpr uint16_t fieldSignBit = 0x8000;
constexpr uint16_t fieldExponentMask = 0x7FFF;
constexpr int32_t fieldExponentBias = 0x3FFF;
constexpr uint16_t fieldSpecialExponent = 0x7FFF;  // infinities and NaNs
constexpr uint64_t fieldIntegerBit = 0x8000000000000000;
