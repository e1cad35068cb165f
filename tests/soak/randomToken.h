// One random answer token of any shape the number reader knows: plain and
// signed numbers, leading and trailing points, an empty mantissa, exponents
// of every size, long digit strings around the 64-character limit, ties,
// subnormals, values beyond the double and Extended ranges, infinities, and
// text that is no number.
#pragma once

#include <random>
#include <string>

std::string randomToken(std::mt19937_64& random);
