#include "console/formatFixed.h"

constexpr Extended normalizationThreshold = 10;
constexpr int32_t fixedExponentLimit = 35;
constexpr int32_t exponentFormOverhead = 8;  // sign, point, "E", exponent sign, four digits
constexpr int32_t minMantissaDigits = 2;
constexpr int32_t maxMantissaDigits = 18;

// Blanks for the width beyond need; compared, not subtracted, so that no
// width down to INT32_MIN can overflow.
// Precondition: width <= 255 and text.length == 0.
static void appendBlanks(FixedText& text, int32_t width, int32_t need)
{
    for (int32_t count = width; count > need; --count)
        text.text[text.length++] = ' ';
}

// Precondition: text.length + count <= 255.
static void appendChars(FixedText& text, const char* chars, int32_t count)
{
    __builtin_memcpy(text.text + text.length, chars, static_cast<uint32_t>(count));
    text.length = static_cast<uint8_t>(text.length + count);
}

// Digits from the digit string. A short run is copied as one 16-byte block:
// the digit string always has 16 readable bytes from any position used here,
// and the bytes beyond count are overwritten or lie past the text's length.
// Precondition: from + count <= 253, text.length + count <= 255.
static void appendDigits(FixedText& text, const DigitString& digits, int32_t from, int32_t count)
{
    constexpr int32_t block = 16;
    if (count <= block && text.length <= static_cast<int32_t>(sizeof text.text) - block &&
        from <= static_cast<int32_t>(sizeof digits.digits) - block) {
        __builtin_memcpy(text.text + text.length, digits.digits + from, block);
        text.length = static_cast<uint8_t>(text.length + count);
        return;
    }
    appendChars(text, digits.digits + from, count);
}

static FixedText specialForm(const ExtendedFields& fields, int32_t width)
{
    const char* word = "Nan";
    int32_t wordLength = 3;
    if (fields.significand == fieldIntegerBit) {
        word = fields.signExponent >> 15 ? "-Inf" : "+Inf";
        wordLength = 4;
    }
    FixedText text;
    text.length = 0;
    appendBlanks(text, width, wordLength);
    appendChars(text, word, wordLength);
    return text;
}

// Precondition: width <= 255.
// 1. n mantissa digits: width - 8, held within 2 to 18.
// 2. Digits rounded at position n; a non-zero carry position starts the
//    mantissa there and raises E, which cuts the n-th digit instead of rounding.
// 3. Blanks, "-" or " ", d.ddd, "E", exponent sign, four exponent digits.
static FixedText exponentForm(DecimalNormal normal, bool negative, int32_t width)
{
    // Compared before subtracting, so that no width down to INT32_MIN can overflow.
    int32_t n = minMantissaDigits;
    if (width > minMantissaDigits + exponentFormOverhead)
        n = width - exponentFormOverhead;
    if (n > maxMantissaDigits)
        n = maxMantissaDigits;
    DigitString digits;
    generateDigits(normal.scaled, n, digits);
    int32_t start = 1;
    int32_t exponent = normal.exponent;
    if (digits.digits[0] != '0') {
        start = 0;
        ++exponent;
    }

    FixedText text;
    text.length = 0;
    appendBlanks(text, width, n + exponentFormOverhead);
    char head[3] = {negative ? '-' : ' ', digits.digits[start], '.'};
    appendChars(text, head, 3);
    appendDigits(text, digits, start + 1, n - 1);
    auto magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
    char tail[6] = {'E',
                    exponent < 0 ? '-' : '+',
                    static_cast<char>('0' + magnitude / 1000),
                    static_cast<char>('0' + magnitude / 100 % 10),
                    static_cast<char>('0' + magnitude / 10 % 10),
                    static_cast<char>('0' + magnitude % 10)};
    appendChars(text, tail, 6);
    return text;
}

// Precondition: 0 <= E <= 35, 0 <= decimals <= 216, width <= 255.
// 1. E + 1 integer digits plus the decimals make the digit count.
// 2. A non-zero carry position adds one integer digit in front.
// 3. Blanks, "-" when negative, the integer digits, "." and the decimals.
static FixedText fixedForm(DecimalNormal normal, bool negative, int32_t width, int32_t decimals)
{
    int32_t integerDigits = normal.exponent + 1;
    DigitString digits;
    generateDigits(normal.scaled, integerDigits + decimals, digits);
    int32_t start = 1;
    if (digits.digits[0] != '0') {
        start = 0;
        ++integerDigits;
    }
    int32_t need = integerDigits + (negative ? 1 : 0) + (decimals > 0 ? decimals + 1 : 0);

    FixedText text;
    text.length = 0;
    appendBlanks(text, width, need);
    if (negative)
        appendChars(text, "-", 1);
    appendDigits(text, digits, start, integerDigits);
    if (decimals > 0) {
        appendChars(text, ".", 1);
        appendDigits(text, digits, start + integerDigits, decimals);
    }
    return text;
}

// The text of value in a field of width, with decimals digits after the point.
// 1. Width held at 255; the sign is the sign bit, also for zero.
// 2. Exponent field all ones: "+Inf", "-Inf" or "Nan", decimals ignored.
// 3. Negative decimals: exponent form of the magnitude.
// 4. Decimals held at 216; magnitudes below 10 are not normalized.
// 5. E above 35 (from 2^120 on): exponent form; otherwise fixed form.
[[gnu::flatten]] FixedText formatFixed(Extended value, int32_t width, int32_t decimals)
{
    if (width > textLimit)
        width = textLimit;
    // Classified in the register: reading the stored fields right after the
    // caller stored the value would stall on the store.
    uint16_t examined = examine(value);
    bool negative = examined & examineSignBit;
    uint16_t kind = examined & examineClassBits;
    if (kind == examineNan || kind == examineInfinity || kind == examineUnsupported) {
        ExtendedFields fields = fieldsOf(value);
        if ((fields.signExponent & fieldSpecialExponent) == fieldSpecialExponent)
            return specialForm(fields, width);
    }

    Extended x = absoluteValue(value);
    if (decimals < 0)
        return exponentForm(normalizeDecimal(x), negative, width);
    if (decimals > decimalsLimit)
        decimals = decimalsLimit;
    DecimalNormal normal{0, x};
    if (!(x < normalizationThreshold)) {
        normal = normalizeDecimal(x);
        if (normal.exponent > fixedExponentLimit)
            return exponentForm(normal, negative, width);
    }
    return fixedForm(normal, negative, width, decimals);
}
