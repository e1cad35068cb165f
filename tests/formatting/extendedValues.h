// Extended values from their stored fields, and random ones across the range.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "extended/Extended.h"

// Precondition: exponentField < 32768.
inline Extended extendedFromFields(bool negative, uint32_t exponentField, uint64_t significand)
{
    Extended value = 0;
    uint16_t signExponent = static_cast<uint16_t>((negative ? 0x8000u : 0u) | exponentField);
    std::memcpy(&value, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, 2);
    return value;
}

// Finite values in five mixes: any exponent field, subnormals and the
// smallest normals, magnitudes around the fixed form, short significands that
// land on decimal halves, and doubles widened.
class RandomExtended {
public:
    explicit RandomExtended(uint64_t seed) : bits_(seed) {}

    Extended next()
    {
        bool negative = bits_() & 1;
        switch (bits_() % 5) {
        case 0: return fromField(negative, static_cast<uint32_t>(bits_() % 32767));
        case 1: return fromField(negative, static_cast<uint32_t>(bits_() % 3));
        case 2: return withBinaryExponent(negative, -70 + static_cast<int>(bits_() % 196), bits_());
        case 3:
            return withBinaryExponent(negative, -12 + static_cast<int>(bits_() % 50),
                                      bits_() & ~(~0ull >> (bits_() % 12 + 1)));
        default: return widenedDouble(negative);
        }
    }

private:
    std::mt19937_64 bits_;

    // Precondition: field < 32767.
    Extended fromField(bool negative, uint32_t field)
    {
        uint64_t significand = bits_();
        // Only the canonical encodings: the integer bit tells normal from subnormal.
        significand = field == 0 ? significand >> (bits_() % 64) & ~(1ull << 63) : significand | 1ull << 63;
        return extendedFromFields(negative, field, significand);
    }

    // Binary exponents from -70 to 125 cover the fixed form, the switch at
    // 2^120 and values that round to zero; short significands from 2^-12 to
    // 2^37 end in a decimal half at a few decimals.
    // Precondition: -16382 <= exponent <= 16383.
    Extended withBinaryExponent(bool negative, int exponent, uint64_t significand)
    {
        return extendedFromFields(negative, static_cast<uint32_t>(16383 + exponent), significand | 1ull << 63);
    }

    Extended widenedDouble(bool negative)
    {
        uint64_t bits;
        do
            bits = bits_() & ~(1ull << 63);
        while (bits >> 52 == 0x7FF);
        double value;
        std::memcpy(&value, &bits, 8);
        return negative ? -static_cast<Extended>(value) : static_cast<Extended>(value);
    }
};
