// The dialogue's arithmetic, exactly, in MPFR: a value read as Extended and
// stored as a double, and a product of stored doubles taken in Extended
// (64-bit significand, ties to even) and stored as a double. Overflow and
// invalid operations come back as the run-time error they raise.
#pragma once

#include <cstdint>

#include "extendedBits.h"

struct StoredDouble {
    int32_t error;  // 0, or 205 when the value lies beyond the double range
    double value;   // the double stored when error is 0
};

// Precondition: value is no NaN.
StoredDouble storeAsDouble(ExtendedBits value);

struct StoredProduct {
    int32_t error;        // 0, 207 (infinity times zero) or 205 (beyond double at the store)
    int32_t failingStep;  // with 207: the multiplication that raised it, from 1
    double value;         // the double stored when error is 0
};

// ((factors[0] · factors[1]) · factors[2]) …, each step rounded to Extended.
// Precondition: count >= 2, no factor is a NaN.
StoredProduct storeProduct(const double* factors, int32_t count);
