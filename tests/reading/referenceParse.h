// An independent model of the number reader, built on MPFR and GMP: the same
// digit folding and power-of-ten scaling, each step rounded to a 64-bit
// significand with the exponent range and subnormals of Extended. The syntax
// is a small state machine over the accepted grammar
//     space* [sign] digit* ["." digit*] [("E"|"e") [sign] digit+]
// with at least one character after the sign; the error position is the
// first character with which no number can go on.
#pragma once

#include <cstdint>

#include "extendedBits.h"

struct ReferenceResult {
    ExtendedBits bits;      // meaningful when errorPosition is 0
    int32_t errorPosition;  // 0, or the 1-based position of the stopping character
    bool overflow;          // a rounded step went past the largest finite Extended
};

// value · 10^e by the stored-power method, computed with an exact exponent:
// |e| >= 5120 gives +Infinity or +0 whatever the value.
ReferenceResult referenceScale(ExtendedBits value, int64_t e);

// Precondition: text ends with a zero byte.
ReferenceResult referenceParse(const char* text);

// The Extended nearest to 10^k, correctly rounded.
// Precondition: |k| <= 4950.
ExtendedBits nearestPowerOfTen(int k);
