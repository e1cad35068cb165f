// A 128-bit unsigned integer of two 64-bit halves, for compilers that have no
// unsigned __int128 (32-bit ARM): the operations of the software Extended,
// each exact modulo 2^128 as the built-in type's. Shifts take counts of 0 to
// 127.
#pragma once

#include <stdint.h>

#include <type_traits>

// Trivial, as the built-in type: a default-initialized one holds no value.
struct PortableWide {
    uint64_t low;
    uint64_t high;

    PortableWide() = default;
    constexpr PortableWide(uint64_t value) : low(value), high(0) {}
    constexpr PortableWide(uint64_t upper, uint64_t lower) : low(lower), high(upper) {}

    // The low bits, as a conversion of the built-in type keeps them.
    template <typename Integer>
    requires std::is_integral_v<Integer>
    constexpr explicit operator Integer() const { return static_cast<Integer>(low); }

    constexpr PortableWide& operator<<=(int shift) { return *this = *this << shift; }
    constexpr PortableWide& operator|=(PortableWide b) { return *this = *this | b; }
    constexpr PortableWide& operator&=(PortableWide b) { return *this = *this & b; }
    constexpr PortableWide& operator^=(PortableWide b) { return *this = *this ^ b; }

    friend constexpr bool operator==(PortableWide a, PortableWide b) { return a.low == b.low && a.high == b.high; }
    friend constexpr bool operator<(PortableWide a, PortableWide b)
    {
        return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
    friend constexpr PortableWide operator|(PortableWide a, PortableWide b) { return {a.high | b.high, a.low | b.low}; }
    friend constexpr PortableWide operator&(PortableWide a, PortableWide b) { return {a.high & b.high, a.low & b.low}; }
    friend constexpr PortableWide operator^(PortableWide a, PortableWide b) { return {a.high ^ b.high, a.low ^ b.low}; }
    friend constexpr PortableWide operator~(PortableWide a) { return {~a.high, ~a.low}; }

    friend constexpr PortableWide operator+(PortableWide a, PortableWide b)
    {
        uint64_t low = a.low + b.low;
        return {a.high + b.high + (low < a.low ? 1 : 0), low};
    }
    friend constexpr PortableWide operator-(PortableWide a, PortableWide b)
    {
        return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
    }

    friend constexpr PortableWide operator<<(PortableWide a, int shift)
    {
        if (shift == 0)
            return a;
        if (shift >= 64)
            return {a.low << (shift - 64), 0};
        return {a.high << shift | a.low >> (64 - shift), a.low << shift};
    }
    friend constexpr PortableWide operator>>(PortableWide a, int shift)
    {
        if (shift == 0)
            return a;
        if (shift >= 64)
            return {0, a.high >> (shift - 64)};
        return {a.high >> shift, a.low >> shift | a.high << (64 - shift)};
    }

    // The low 128 bits of the product: the full product of the low halves
    // from 32-bit pieces, the cross products added to the upper half.
    friend constexpr PortableWide operator*(PortableWide a, PortableWide b)
    {
        PortableWide product = fullProduct(a.low, b.low);
        product.high += a.low * b.high + a.high * b.low;
        return product;
    }

    // Quotient and remainder bit by bit, from the top: slow, and used only
    // where a division is rare. Precondition: divisor != 0.
    friend constexpr PortableWide operator/(PortableWide a, PortableWide divisor)
    {
        PortableWide remainder = 0;
        return divide(a, divisor, remainder);
    }
    friend constexpr PortableWide operator%(PortableWide a, PortableWide divisor)
    {
        PortableWide remainder = 0;
        divide(a, divisor, remainder);
        return remainder;
    }

private:
    static constexpr PortableWide fullProduct(uint64_t x, uint64_t y)
    {
        uint64_t x0 = x & 0xFFFFFFFF, x1 = x >> 32, y0 = y & 0xFFFFFFFF, y1 = y >> 32;
        uint64_t p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
        uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
    }

    static constexpr PortableWide divide(PortableWide a, PortableWide divisor, PortableWide& remainder)
    {
        PortableWide quotient = 0;
        remainder = 0;
        for (int bit = 127; bit >= 0; --bit) {
            remainder = remainder << 1 | (a >> bit & 1);
            quotient <<= 1;
            if (!(remainder < divisor)) {
                remainder = remainder - divisor;
                quotient.low |= 1;
            }
        }
        return quotient;
    }
};
