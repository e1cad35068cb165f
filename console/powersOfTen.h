// Ten raised to a signed 32-bit power, applied with at most three rounded
// multiplications or divisions by stored powers.
#pragma once

#include <stdint.h>

#include "extended/Extended.h"

constexpr int32_t powerExponentLimit = 5120;

struct PowerTable {
    Extended smallPowers[32];   // 10^0 .. 10^31
    Extended middlePowers[15];  // entry k - 1: 10^(32k), k = 1 .. 15
    Extended largePowers[9];    // entry k - 1: 10^(512k), k = 1 .. 9
};

extern const PowerTable powersOfTen;
extern const Extended positiveInfinity;

Extended scaleByPowerOfTen(Extended value, int32_t e);
