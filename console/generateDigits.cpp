#include "console/formatFixed.h"

// Both exact as doubles; 10^17 · y rounds once, to Extended.
constexpr double digitScale = 1e17;
constexpr int64_t carryBound = 1000000000000000000;
constexpr int32_t generatedDigits = 18;

// Eight decimal digits at once, by splitting lanes of one 64-bit word:
// 1. 10^4 halves into the two 32-bit lanes (high digits in the low lane);
// 2. each half into two 16-bit lanes of 0..99 with v / 100 = v * 5243 >> 19,
//    exact below 43699;
// 3. each of those into two bytes with w / 10 = w * 103 >> 10, exact below 100;
// the masks keep every lane's quotient clear of its neighbour's bits.
// Precondition: value < 10^8.
static void writeEightDigits(char* out, uint32_t value)
{
    uint64_t halves = value / 10000 | static_cast<uint64_t>(value % 10000) << 32;
    uint64_t hundreds = (halves * 5243 >> 19) & 0x0000007F0000007F;
    uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
    uint64_t digits = tens | (pairs - tens * 10) << 8;
    digits += 0x3030303030303030;
    // The first digit is the lowest byte: one store on a little-endian
    // processor; a big-endian one stores the bytes reversed (one instruction
    // where it has a byte-reversing store, as s390x does).
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        digits = __builtin_bswap64(digits);
    __builtin_memcpy(out, &digits, 8);
}

// Precondition: t < 10^18. Eighteen digits, leading zeros included.
static void writeEighteenDigits(char* out, uint64_t t)
{
    constexpr uint64_t tenToEight = 100000000;
    constexpr uint64_t tenToSixteen = tenToEight * tenToEight;
    auto top = static_cast<uint32_t>(t / tenToSixteen);
    uint64_t rest = t % tenToSixteen;
    out[0] = static_cast<char>('0' + top / 10);
    out[1] = static_cast<char>('0' + top % 10);
    writeEightDigits(out + 2, static_cast<uint32_t>(rest / tenToEight));
    writeEightDigits(out + 10, static_cast<uint32_t>(rest % tenToEight));
}

// The digit string of y, rounded half-up at position count.
// 1. t = y · 10^17 rounded to Extended, then to a whole number (ties to even).
// 2. t >= 10^18 puts "1" in the carry position 0 and leaves t - 10^18.
// 3. Positions 1 to 18: the digits of t, eight at a time.
// 4. A count past 18 is padded with "0" and not rounded; otherwise the
//    first dropped digit alone decides, and a carry runs left, at most to 0.
void generateDigits(Extended y, int32_t count, DigitString& result)
{
    char* digits = result.digits;
    if (y == 0) {
        // Every position is "0" and nothing rounds: no conversion needed.
        __builtin_memset(digits, '0', static_cast<uint32_t>(count > generatedDigits ? count : generatedDigits) + 1);
        return;
    }
    int64_t t = roundToWhole(y * digitScale);
    digits[0] = '0';
    if (t >= carryBound) {
        t -= carryBound;
        digits[0] = '1';
    }
    writeEighteenDigits(digits + 1, static_cast<uint64_t>(t));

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
