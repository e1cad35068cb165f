// The few x87 instructions the run-time needs by name.
#pragma once

#include <cstdint>

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384,
              "skcalc needs long double to be the x87 80-bit format with a 64-bit significand "
              "(x86-64 with the x87 unit)");

// The double-extended real of the x87 unit.
using Extended = long double;

// Empties the register stack and clears every exception flag, pending faults included.
inline void resetFpu() { asm volatile("fninit" ::: "memory"); }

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

// x rounded to a whole number in the current rounding mode (ties to even under
// the system's control word), in one integer conversion.
// Precondition: |x| < 2^63.
inline int64_t roundToWhole(long double x)
{
    int64_t whole;
    asm("fistpll %0" : "=m"(whole) : "t"(x) : "st");
    return whole;
}
