/*
 * Draws one token by first choosing a kind with fixed weights and then letting that kind's helper
 * build the text. The helpers share small building blocks for digits, signs and exponents, and two
 * kinds come from tables of fixed strings. All draws come from the one generator passed along by
 * reference, so adding, removing or reordering a draw, or resizing a table, changes the tokens
 * that follow for the same seed.
 */
#include "randomToken.h"

#include <cstdio>

#include "midpointToken.h"

namespace {

using Random = std::mt19937_64;

// A number from 0 to n - 1. n must be positive, since 0 would divide by zero.
int below(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
// 0 percent never holds and 100 always does, as the draw lies in 0 to 99.
bool chance(Random& random, int percent) { return below(random, 100) < percent; }

// Leading zeros are possible, and a count of 0 gives an empty string.
std::string digits(Random& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + below(random, 10));
    return text;
}

// Of ten picks, 0 gives a plus, 1 and 2 a minus and the other seven no sign.
std::string sign(Random& random)
{
    int pick = below(random, 10);
    return pick == 0 ? "+" : pick < 3 ? "-" : "";
}

// The magnitude must not be negative, because the sign is drawn here: a plus or a minus in one
// case of four each, otherwise none.
std::string exponent(Random& random, int magnitude)
{
    std::string text = chance(random, 50) ? "E" : "e";
    int pick = below(random, 4);
    text += pick == 0 ? "+" : pick == 1 ? "-" : "";
    // Up to 11 leading zeros lengthen the token without changing its value: magnitude 12 may come
    // out as e-00012.
    if (chance(random, 10))
        text += std::string(static_cast<size_t>(below(random, 12)), '0');
    return text + std::to_string(magnitude);
}

// A number of the grammar with random parts: integer digits, point, fraction
// digits and exponent each present or not.
std::string shapedNumber(Random& random, int maxDigits, int maxExponent)
{
    // maxDigits bounds each side of the point separately. Both sides may be empty, so a lone sign,
    // a lone point, a bare exponent or even an empty string can result.
    std::string text = sign(random) + digits(random, below(random, maxDigits + 1));
    if (chance(random, 60))
        text += "." + digits(random, below(random, maxDigits + 1));
    if (chance(random, 40))
        text += exponent(random, below(random, maxExponent + 1));
    return text;
}

// A random double written with 1 to 17 significant digits.
std::string printedDouble(Random& random)
{
    double value;
    // Random bit patterns spread the values over all binary exponents instead of crowding them
    // near one size. The loop draws again for a NaN, which differs from itself, and for an
    // infinity, whose difference with itself is a NaN and so not 0.
    do {
        uint64_t bits = random();
        __builtin_memcpy(&value, &bits, sizeof value);
    } while (value != value || value - value != 0);
    char text[40];
    // The longest result has 24 characters: a sign, 17 digits with their point, and an exponent
    // such as e-308. With fewer than 17 digits the text may name a different double from the one
    // drawn.
    std::snprintf(text, sizeof text, "%.*g", 1 + below(random, 17), value);
    return text;
}

// Halves of the last printed digit and of the last bit, in the forms a user types.
std::string tie(Random& random)
{
    static const char* const ties[] = {"0.125",  "0.005", "0.015", "2.675",  "1.005",   "0.375",
                                       "-0.125", "0.045", "1.125", "99.995", "999.995", "0.0050000000000000001"};
    if (chance(random, 50))
        return ties[below(random, sizeof ties / sizeof ties[0])];
    // The final 5 is always the third decimal, so the value lies halfway between two numbers of
    // two decimals: 427, 38 and 5 give 427.385, between 427.38 and 427.39.
    return sign(random) + std::to_string(below(random, 1000)) + "." + digits(random, 2) + "5";
}

std::string limit(Random& random)
{
    // Neighbouring entries lie on either side of a rounding boundary. Rounded to the nearest
    // double, 2.4703282292062327e-324 becomes 0 and the entry ending in 8 the smallest subnormal;
    // 1.7976931348623158e308 still gives the largest double, while the one ending in 9 overflows.
    static const char* const limits[] = {"4.9e-324",
                                         "2.4703282292062327e-324",
                                         "2.4703282292062328e-324",
                                         "2.2250738585072014e-308",
                                         "2.2250738585072009e-308",
                                         "1e-310",
                                         "1e-320",
                                         "1e-400",
                                         "1e-5000",
                                         "1E-5120",
                                         "-1e-400",
                                         "1.7976931348623157e308",
                                         "1.7976931348623158e308",
                                         "1.7976931348623159e308",
                                         "1e308",
                                         "1e309",
                                         "1e400",
                                         "-1e400",
                                         "1e4932",
                                         "1.18973149535723176e4932",
                                         "1.18973149535723177e4932",
                                         "1e4933",
                                         "1e5000",
                                         "-1e5000",
                                         "1E5119",
                                         "1e5120",
                                         "-1e5120",
                                         "0e5120",
                                         "E5120",
                                         "1e99999",
                                         "1e99999999999",
                                         "1e-99999999999",
                                         "1329227995784915872903807060280344576",
                                         "1.329227995784916e36",
                                         "1e36",
                                         "1e35",
                                         "1e12",
                                         "1e-12",
                                         "1e154",
                                         "1e155",
                                         "1e-160",
                                         "1e-108"};
    // The count comes from the table itself, so an entry can be added without a change here.
    return limits[below(random, sizeof limits / sizeof limits[0])];
}

// Digit strings about as long as the token limit, so that an exponent or the
// last digits fall on either side of it.
std::string longDigits(Random& random)
{
    // 56 to 71 digits, before any sign.
    std::string text = sign(random) + digits(random, 56 + below(random, 16));
    // The position runs from 0 to the length of the text, so the point can also come last or stand
    // before the sign.
    if (chance(random, 40))
        text.insert(static_cast<size_t>(below(random, static_cast<int>(text.size()) + 1)), ".");
    if (chance(random, 40))
        text.resize(static_cast<size_t>(60 + below(random, 4)));
    // Added after the cut, so the exponent stays whole: 62 characters and e12 make 65, just past
    // the limit of 64.
    if (chance(random, 50))
        text += exponent(random, below(random, 40));
    return text;
}

// Mostly no number; a character put into a number may still leave one.
std::string noNumber(Random& random)
{
    static const char* const texts[] = {"abc",  "1e",  "1E+", "+",     "-",     "1.2.3",        "1e5x",
                                        "--1",  "1,5", "e",   "1E5.0", "+-1",   "1e--5",        "..",
                                        "0x10", "inf", "NaN", "1e5e5", "12abc", "\xe2\x82\xac", "1\x80"};
    // Six picks in ten take a fixed text, the rest damage a generated number.
    int pick = below(random, 10);
    if (pick < 6)
        return texts[below(random, sizeof texts / sizeof texts[0])];
    std::string text = shapedNumber(random, 4, 400);
    // Codes 33 to 255, which leaves out the blank, CR, LF and the other low control characters, so
    // the token is not split in two.
    char junk = static_cast<char>(33 + below(random, 223));
    text.insert(static_cast<size_t>(below(random, static_cast<int>(text.size()) + 1)), 1, junk);
    return text;
}

}  // namespace

std::string randomToken(Random& random)
{
    static const char* const plain[] = {"1", "0", "-0", "2", "10", ".", "+.", "-.", "E5", "e0", "-E7", "+0.0e-0"};
    // The bounds below are cumulative: a kind's share is its bound less the one before, so tie has
    // 76 - 69 = 7 percent. Moving one bound also changes the share of the kind after it.
    int pick = below(random, 100);
    if (pick < 31)
        return sign(random) + std::to_string(below(random, 1000));
    if (pick < 41)
        return plain[below(random, sizeof plain / sizeof plain[0])];
    if (pick < 59)
        return shapedNumber(random, 6, 40);
    if (pick < 69)
        return printedDouble(random);
    if (pick < 76)
        return tie(random);
    if (pick < 84)
        return limit(random);
    if (pick < 87)
        return longDigits(random);
    // The widest range of exponents that midpointToken accepts.
    if (pick < 90)
        return midpointToken(random, -12, 150);
    // Long enough to pass the 64-character limit: a sign, 25 digits, a point, 25 digits and an
    // exponent of up to 17 characters make 69.
    if (pick < 94)
        return shapedNumber(random, 25, 5200);
    if (pick < 97)
        return noNumber(random);
    // A single character from 33 to 255, which may happen to be a digit.
    if (pick < 98)
        return std::string(1, static_cast<char>(33 + below(random, 223)));
    return plain[below(random, sizeof plain / sizeof plain[0])];
}
