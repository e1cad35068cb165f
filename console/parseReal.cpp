// Converting the text of a number to an Extended: every digit folded into the
// accumulator with two rounded operations, the decimal exponent applied once.
#include <stdint.h>

#include "console/powersOfTen.h"
#include "console/readReal.h"

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The digits folded so far. While the value stays below 2^64 both rounded
// operations of a fold are exact, so whole integer arithmetic gives the very
// same bits; from the first fold that would pass 2^64 on, the accumulator is
// an Extended and every fold rounds twice.
struct Accumulator {
    // Nineteen digits stay below 10^19 < 2^64 whatever they are.
    static constexpr int32_t uncheckedDigits = 19;

    uint64_t whole = 0;
    int32_t folded = 0;
    bool beyondWhole = false;
    Extended rounded = 0;

    // Precondition: digit < 10.
    void fold(unsigned digit)
    {
        if (folded < uncheckedDigits) {
            whole = whole * 10 + digit;
            ++folded;
            return;
        }
        foldBeyond(digit);
    }

    // Precondition: digit < 10.
    void foldBeyond(unsigned digit)
    {
        if (!beyondWhole) {
            uint64_t next;
            if (!__builtin_mul_overflow(whole, 10u, &next) && !__builtin_add_overflow(next, digit, &next)) {
                whole = next;
                return;
            }
            beyondWhole = true;
            rounded = static_cast<Extended>(whole);
        }
        // Two roundings, in this order: the product, then the sum.
        rounded = rounded * 10;
        rounded = rounded + digit;
    }

    Extended value() const { return beyondWhole ? rounded : static_cast<Extended>(whole); }
};

// Precondition: exponent >= 0, digit < 10.
int32_t appendExponentDigit(int32_t exponent, unsigned digit)
{
    // An exponent past 32 bits is held at INT32_MAX: the scaling's limits give the same result.
    if (exponent > (INT32_MAX - static_cast<int32_t>(digit)) / 10)
        return INT32_MAX;
    return exponent * 10 + static_cast<int32_t>(digit);
}

// Precondition: fractionDigits >= 0.
int32_t decimalExponent(int32_t exponent, int32_t fractionDigits)
{
    // Held at INT32_MIN rather than wrapping; the scaling gives +0 there as below -5120.
    int32_t e;
    if (__builtin_sub_overflow(exponent, fractionDigits, &e))
        return INT32_MIN;
    return e;
}

ParsedReal failAt(int32_t index) { return {0, index + 1}; }

}  // namespace

// One pass over the text, stopping at its zero byte:
// 1. Skip spaces (code 32 only).
// 2. Take an optional sign; something must follow it.
// 3. Fold the integer digits, then after "." the fraction digits, counting them.
// 4. After "E" or "e": an optional sign and at least one exponent digit.
// 5. Anything else before the zero byte fails at its own position.
// 6. Scale the accumulator once by 10^(exponent - fraction digits), then flip the sign.
[[gnu::flatten]] ParsedReal parseReal(const char* text)
{
    auto at = [text](int32_t index) { return static_cast<unsigned char>(text[index]); };
    int32_t i = 0;
    while (at(i) == ' ')
        ++i;

    bool negative = at(i) == '-';
    if (negative || at(i) == '+')
        ++i;
    if (at(i) == 0)
        return failAt(i);

    Accumulator accumulator;
    while (isDigit(at(i)))
        accumulator.fold(at(i++) - '0');
    int32_t fractionDigits = 0;
    if (at(i) == '.') {
        ++i;
        for (; isDigit(at(i)); ++i, ++fractionDigits)
            accumulator.fold(at(i) - '0');
    }

    int32_t exponent = 0;
    if (at(i) == 'E' || at(i) == 'e') {
        ++i;
        bool exponentNegative = at(i) == '-';
        if (exponentNegative || at(i) == '+')
            ++i;
        if (!isDigit(at(i)))
            return failAt(i);
        while (isDigit(at(i)))
            exponent = appendExponentDigit(exponent, at(i++) - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    if (at(i) != 0)
        return failAt(i);

    Extended value = scaleByPowerOfTen(accumulator.value(), decimalExponent(exponent, fractionDigits));
    // An exact sign inversion: zeros and infinities keep their magnitude.
    return {negative ? -value : value, 0};
}
