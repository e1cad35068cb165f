// Extended on the x87 unit itself: long double, and the few instructions the
// run-time needs by name.
#pragma once

#include <stdint.h>

#include "extended/ExtendedFields.h"

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384,
              "skcalc needs long double to be the x87 80-bit format with a 64-bit significand "
              "(x86-64 with the x87 unit)");

// The double-extended real of the x87 unit.
using Extended = long double;

// The ten stored bytes and the six of padding behind them.
struct ExtendedStorage {
    uint64_t significand;
    uint16_t signExponent;
    uint16_t padding[3];
};

// A constant from its fields, so that no compiler rounding stands between a
// table entry and its bits.
constexpr Extended extendedFromFields(uint64_t significand, uint16_t signExponent)
{
    return __builtin_bit_cast(Extended, ExtendedStorage{significand, signExponent, {0, 0, 0}});
}

// The stored fields, read without any floating-point operation, so that no
// NaN can trap on the way.
inline ExtendedFields fieldsOf(Extended x)
{
    ExtendedFields fields;
    __builtin_memcpy(&fields.significand, &x, 8);
    __builtin_memcpy(&fields.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return fields;
}

// Exact: only the sign bit changes, and nothing is raised.
inline Extended absoluteValue(Extended x) { return __builtin_fabsl(x); }

// Empties the register stack and clears every exception flag, pending faults included.
inline void resetFpu() { asm volatile("fninit" ::: "memory"); }

// Clears every exception flag, pending faults included; the control word stays.
inline void clearFpuFlags() { asm volatile("fnclex" ::: "memory"); }

// Raises any fault the unit holds pending.
inline void waitFpu() { asm volatile("fwait" ::: "memory"); }

inline void loadControlWord(uint16_t word) { asm volatile("fldcw %0" ::"m"(word) : "memory"); }

inline uint16_t storeControlWord()
{
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline uint16_t storeStatusWord()
{
    uint16_t word;
    asm volatile("fnstsw %0" : "=m"(word));
    return word;
}

// What fxam reports of x, in the bits of the status word: the class in C3,
// C2 and C0 and the sign in C1. It raises nothing, not even for a NaN, and
// reads no memory.
constexpr uint16_t examineClassBits = 0x4500;
constexpr uint16_t examineSignBit = 0x0200;
constexpr uint16_t examineUnsupported = 0x0000;
constexpr uint16_t examineNan = 0x0100;
constexpr uint16_t examineInfinity = 0x0500;

inline uint16_t examine(Extended x)
{
    uint16_t status;
    asm("fxam\n\tfnstsw %0" : "=a"(status) : "t"(x));
    return status & (examineClassBits | examineSignBit);
}

// The unbiased binary exponent of x, taken in the register (fxtract) so that
// x need not go through memory.
// Precondition: x is a normal number (not zero, subnormal, infinite or NaN).
inline int32_t binaryExponent(Extended x)
{
    Extended significand, exponent;
    asm("fxtract" : "=t"(significand), "=u"(exponent) : "0"(x));
    int64_t whole;
    asm("fistpll %0" : "=m"(whole) : "t"(exponent) : "st");
    return static_cast<int32_t>(whole);
}

// x rounded to a whole number in the current rounding mode (ties to even under
// the system's control word), in one integer conversion.
// Precondition: |x| < 2^63.
inline int64_t roundToWhole(Extended x)
{
    int64_t whole;
    asm("fistpll %0" : "=m"(whole) : "t"(x) : "st");
    return whole;
}
