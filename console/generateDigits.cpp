#include "console/formatFixed.h"

// Both exact as doubles; 10^17 · y rounds once, to Extended.
constexpr double digitScale = 1e17;
constexpr int64_t carryBound = 1000000000000000000;
constexpr int32_t generatedDigits = 18;

struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text{}
    {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};

// "00" to "99", two digits per lookup.
constexpr DigitPairs digitPairs;

// Precondition: pair < 100.
static void writePair(char* out, uint32_t pair)
{
    out[0] = digitPairs.text[2 * pair];
    out[1] = digitPairs.text[2 * pair + 1];
}

// Precondition: value < 10^9. Writes nine digits, leading zeros included.
static void writeNineDigits(char* out, uint32_t value)
{
    uint32_t rest = value % 100000000;
    uint32_t high = rest / 10000;
    uint32_t low = rest % 10000;
    out[0] = static_cast<char>('0' + value / 100000000);
    writePair(out + 1, high / 100);
    writePair(out + 3, high % 100);
    writePair(out + 5, low / 100);
    writePair(out + 7, low % 100);
}

// The digit string of y, rounded half-up at position count.
// 1. t = y · 10^17 rounded to Extended, then to a whole number (ties to even).
// 2. t >= 10^18 puts "1" in the carry position 0 and leaves t - 10^18.
// 3. Positions 1 to 18: the digits of t, in two halves of nine.
// 4. A count past 18 is padded with "0" and not rounded; otherwise the
//    first dropped digit alone decides, and a carry runs left, at most to 0.
void generateDigits(Extended y, int32_t count, DigitString& result)
{
    char* digits = result.digits;
    int64_t t = roundToWhole(y * digitScale);
    digits[0] = '0';
    if (t >= carryBound) {
        t -= carryBound;
        digits[0] = '1';
    }
    auto whole = static_cast<uint64_t>(t);
    writeNineDigits(digits + 1, static_cast<uint32_t>(whole / 1000000000));
    writeNineDigits(digits + 10, static_cast<uint32_t>(whole % 1000000000));

    if (count >= generatedDigits) {
        for (int32_t p = generatedDigits + 1; p <= count; ++p)
            digits[p] = '0';
        return;
    }
    if (digits[count + 1] < '5')
        return;
    int32_t p = count;
    while (digits[p] == '9') {
        digits[p] = '0';
        --p;
    }
    ++digits[p];
}
