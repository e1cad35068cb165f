// The bit pattern of an Extended: sign and exponent word, 64-bit significand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "extended/Extended.h"

// Takes an Extended apart into its ten value bytes and puts it together again, so that tests can
// compare results bit for bit. Equality here tells -0 from +0, which a floating-point comparison
// does not, and the stream operator makes failed comparisons readable.
struct ExtendedBits {
    uint16_t word;         // sign bit and 15-bit biased exponent
    uint64_t significand;  // explicit integer bit included

    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits bitsOf(Extended x)
{
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    ExtendedBits bits;
    // Only bytes 0 to 9 carry the value; padding up to sizeof x is left out, so it cannot upset a
    // comparison.
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.word, bytes + 8, 2);
    return bits;
}

inline Extended extendedOf(ExtendedBits bits)
{
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.word, 2);
    Extended x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

constexpr ExtendedBits positiveZeroBits{0x0000, 0};
constexpr ExtendedBits negativeZeroBits{0x8000, 0};
constexpr ExtendedBits positiveInfinityBits{0x7FFF, 0x8000000000000000};
constexpr ExtendedBits negativeInfinityBits{0xFFFF, 0x8000000000000000};

inline std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", bits.word, static_cast<unsigned long long>(bits.significand));
    return out << text;
}
