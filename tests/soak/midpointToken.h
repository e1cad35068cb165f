// Tokens at the halfway point between two neighbouring doubles, exactly or a
// unit of the last written digit to either side, written with 20 to 64
// digits, with or without a point and an exponent. Reading such a token
// decides the stored double by its last bits: a reader whose result is one
// Extended unit off shows as a different double in the output.
#pragma once

#include <random>
#include <string>

// A token near the midpoint above a double in [2^lowest, 2^(highest+1)).
// Precondition: -12 <= lowest <= highest <= 150.
std::string midpointToken(std::mt19937_64& random, int lowest, int highest);

// 2^k written exactly, a token every reader must read without rounding.
// Precondition: -27 <= k <= 63.
std::string powerOfTwoToken(int k);
