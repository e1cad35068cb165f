// The number reader modelled as a state machine over its grammar, with the
// digit folding done in MPFR and the exponent held exactly in GMP.
#include "referenceParse.h"

#include <gmp.h>
#include <vector>

#include "mpfrExtended.h"

namespace {

constexpr int64_t exponentLimit = 5120;

enum class Syntax { start, afterSign, integerDigits, fraction, afterE, afterExponentSign, exponentDigits, done, stuck };

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

struct Scan {
    bool negative = false;
    bool exponentNegative = false;
    std::vector<unsigned> digits;
    unsigned long fractionDigits = 0;
    std::vector<unsigned> exponentDigits;
};

// The state after c; the zero byte is the end of the text.
Syntax step(Syntax state, unsigned char c, Scan& scan)
{
    bool sign = c == '+' || c == '-';
    bool letterE = c == 'E' || c == 'e';
    switch (state) {
    case Syntax::start:
        if (c == ' ')
            return Syntax::start;
        if (sign) {
            scan.negative = c == '-';
            return Syntax::afterSign;
        }
        [[fallthrough]];
    case Syntax::afterSign:
        if (isDigit(c)) {
            scan.digits.push_back(c - '0');
            return Syntax::integerDigits;
        }
        return c == '.' ? Syntax::fraction : letterE ? Syntax::afterE : Syntax::stuck;
    case Syntax::integerDigits:
        if (isDigit(c)) {
            scan.digits.push_back(c - '0');
            return Syntax::integerDigits;
        }
        return c == '.' ? Syntax::fraction : letterE ? Syntax::afterE : c == 0 ? Syntax::done : Syntax::stuck;
    case Syntax::fraction:
        if (isDigit(c)) {
            scan.digits.push_back(c - '0');
            ++scan.fractionDigits;
            return Syntax::fraction;
        }
        return letterE ? Syntax::afterE : c == 0 ? Syntax::done : Syntax::stuck;
    case Syntax::afterE:
        if (sign) {
            scan.exponentNegative = c == '-';
            return Syntax::afterExponentSign;
        }
        [[fallthrough]];
    case Syntax::afterExponentSign:
    case Syntax::exponentDigits:
        if (isDigit(c)) {
            scan.exponentDigits.push_back(c - '0');
            return Syntax::exponentDigits;
        }
        return state == Syntax::exponentDigits && c == 0 ? Syntax::done : Syntax::stuck;
    default: return Syntax::stuck;
    }
}

// The explicit exponent minus the fraction digits, exactly, then held at the
// limits beyond which the scaling no longer looks at it.
int64_t decimalExponent(const Scan& scan)
{
    mpz_t e;
    mpz_init(e);
    for (unsigned d : scan.exponentDigits) {
        mpz_mul_ui(e, e, 10);
        mpz_add_ui(e, e, d);
    }
    if (scan.exponentNegative)
        mpz_neg(e, e);
    mpz_sub_ui(e, e, scan.fractionDigits);
    int64_t held = mpz_cmp_si(e, exponentLimit) >= 0    ? exponentLimit
                   : mpz_cmp_si(e, -exponentLimit) <= 0 ? -exponentLimit
                                                        : mpz_get_si(e);
    mpz_clear(e);
    return held;
}

}  // namespace

// 1. Run the state machine to the zero byte; a stuck state fails at the
//    character that caused it.
// 2. Fold every digit: accumulator × 10, then + digit, each rounded.
// 3. Scale by 10^(explicit exponent − fraction digits); flip the sign bit last.
ReferenceResult referenceParse(const char* text)
{
    Scan scan;
    Syntax state = Syntax::start;
    int32_t position = 0;
    while (state != Syntax::done) {
        state = step(state, static_cast<unsigned char>(text[position++]), scan);
        if (state == Syntax::stuck)
            return {positiveZeroBits, position, false};
    }

    useExtendedRange();
    mpfr_clear_flags();
    Real accumulator;
    mpfr_set_zero(accumulator.x, 1);
    for (unsigned d : scan.digits) {
        rounded(accumulator.x, [&](mpfr_rnd_t r) { return mpfr_mul_ui(accumulator.x, accumulator.x, 10, r); });
        rounded(accumulator.x, [&](mpfr_rnd_t r) { return mpfr_add_ui(accumulator.x, accumulator.x, d, r); });
    }
    bool foldOverflow = mpfr_overflow_p() != 0;

    ReferenceResult result = referenceScale(bitsFrom(accumulator.x), decimalExponent(scan));
    if (scan.negative)
        result.bits.word ^= 0x8000;
    result.overflow = result.overflow || foldOverflow;
    return result;
}
