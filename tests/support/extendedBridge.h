// The tests run on x86-64, where long double is the x87 unit's 80-bit format:
// the values a test writes as long double, and the exact models that take
// long double, meet the build's Extended of either variant through the ten
// stored bytes the two share.
#pragma once

#include <cstring>

#include "extended/Extended.h"

inline Extended toExtended(long double x)
{
    Extended value{};
    std::memcpy(static_cast<void*>(&value), &x, 10);
    return value;
}

// Keeps a computed value from being optimised away, so that the operation
// behind it runs.
inline void keepValue(Extended x) { asm volatile("" : : "m"(x) : "memory"); }

inline long double toLongDouble(Extended x)
{
    long double value = 0;
    std::memcpy(&value, static_cast<const void*>(&x), 10);
    return value;
}
