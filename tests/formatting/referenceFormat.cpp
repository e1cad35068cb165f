/*
 * Recomputes a formatted text step by step in MPFR. traceFormatFixed takes the long double apart,
 * lets normalize scale it by powers of ten where needed, and has rawDigits turn the result into
 * nineteen digits. Either fixedText or exponentText then rounds those digits through roundedDigits
 * and lays them out. The arithmetic depends on MPFR's global exponent range, which an
 * ExtendedRange object must hold for the whole computation. The order and number of the operations
 * matter, since each one rounds and can change the last digits.
 */
#include "referenceFormat.h"

#include <cstdio>
#include <cstring>
#include <gmp.h>
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t extendedPrecision = 64;
// MPFR exponents for significands in [1/2, 1): 2^-16445 is the smallest
// subnormal, the largest finite value lies just below 2^16384.
constexpr mpfr_exp_t extendedEmin = -16444;
constexpr mpfr_exp_t extendedEmax = 16384;

// Sets the Extended exponent range for the lifetime of the object.
class ExtendedRange {
public:
    // The range is MPFR state outside this object, so the old limits are saved and come back on
    // every return path, including the early one for infinities and NaN.
    ExtendedRange() : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(extendedEmin);
        mpfr_set_emax(extendedEmax);
    }
    ~ExtendedRange()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }

private:
    mpfr_exp_t savedMin_, savedMax_;
};

// An MPFR number at Extended precision.
struct Real {
    mpfr_t v;
    Real() { mpfr_init2(v, extendedPrecision); }
    // Each object owns its MPFR memory. Copying is deleted because two copies would clear the same
    // memory.
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// The nearest Extended to 10^n, from the exact integer.
void setNearestPower(mpfr_t target, unsigned long n)
{
    // Initializes the target itself, so the caller passes a raw mpfr_t. Rounding once from the
    // integer keeps errors from building up over repeated multiplication.
    mpz_t exact;
    mpz_init(exact);
    mpz_ui_pow_ui(exact, 10, n);
    mpfr_init2(target, extendedPrecision);
    mpfr_set_z(target, exact, MPFR_RNDN);
    mpz_clear(exact);
}

struct PowerEntries {
    mpfr_t small[32], middle[16], large[10];  // 10^a, 10^(32b), 10^(512c)
    PowerEntries()
    {
        for (unsigned long i = 0; i < 32; ++i)
            setNearestPower(small[i], i);
        for (unsigned long i = 0; i < 16; ++i)
            setNearestPower(middle[i], 32 * i);
        for (unsigned long i = 0; i < 10; ++i)
            setNearestPower(large[i], 512 * i);
    }
};

const PowerEntries& powerEntries()
{
    // Built on first use and kept until the process ends; the entries are not cleared.
    static const PowerEntries entries;
    return entries;
}

// One Extended operation: rounded to 64 bits, then again into the subnormal
// range where needed, without double rounding.
void roundExtended(mpfr_t x, int ternary) { mpfr_subnormalize(x, ternary, MPFR_RNDN); }

// x · 10^e by the stored entries in the order small, middle, large.
// Precondition: |e| < 5120 (the formatter never goes further).
void scale(mpfr_t x, int32_t e)
{
    if (e == 0)
        return;
    long m = e < 0 ? -static_cast<long>(e) : e;
    // m = a + 32b + 512c. For 4931 that is 3 + 32·10 + 512·9.
    long a = m % 32, b = (m / 32) % 16, c = m / 512;
    auto apply = [&](const mpfr_t entry) {
        // Only powers from 10^0 upwards are stored, so a negative exponent divides. Multiplying by
        // a rounded inverse could give another last bit.
        int t = e > 0 ? mpfr_mul(x, x, entry, MPFR_RNDN) : mpfr_div(x, x, entry, MPFR_RNDN);
        roundExtended(x, t);
    };
    const PowerEntries& p = powerEntries();
    apply(p.small[a]);
    if (m / 32 == 0)
        return;
    if (b != 0)
        apply(p.middle[b]);
    if (c != 0)
        apply(p.large[c]);
}

// Rounds down for negative n too, with d positive. Plain division would turn -0.9 into 0 and end
// normalize with a value still below 1.
long floorDiv(long n, long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// Returns E and leaves y in x.
int32_t normalize(mpfr_t x)
{
    int32_t exponent = 0;
    // Estimates the decimal exponent k from the binary exponent b and repeats until k is 0, which
    // leaves y from 1 to below 16. 12345.678 has b = 13 and k = 3; 12.345... then has b = 3 and k
    // = 0, so E is 3. The smallest subnormal takes two passes, -4932 and -19. Zero has no exponent
    // to read and keeps E = 0.
    while (!mpfr_zero_p(x)) {
        long b = mpfr_get_exp(x) - 1;
        if (b < -16383)
            b = -16383;  // a subnormal reads as exponent field 0
        long k = floorDiv(b * 19728, 65536);
        if (k == 0)
            break;
        exponent += static_cast<int32_t>(k);
        scale(x, static_cast<int32_t>(-k));
    }
    return exponent;
}

// Positions 0 to 18 of y, unrounded.
std::string rawDigits(const mpfr_t y)
{
    Real product, whole;
    Real digitScale;
    // 10^17 is built from two factors that each fit 32 bits, and it is exact at 64 bits of
    // precision.
    mpfr_set_ui(digitScale.v, 100000000, MPFR_RNDN);
    mpfr_mul_ui(digitScale.v, digitScale.v, 1000000000, MPFR_RNDN);
    roundExtended(product.v, mpfr_mul(product.v, y, digitScale.v, MPFR_RNDN));
    mpfr_rint(whole.v, product.v, MPFR_RNDN);  // ties to even
    mpz_t t;
    mpz_init(t);
    mpfr_get_z(t, whole.v, MPFR_RNDN);
    char text[32];
    mpz_get_str(text, 10, t);
    mpz_clear(t);
    std::string digits(text);
    // Restores the leading zeros that the integer conversion drops: 6 becomes 6·10^17, eighteen
    // digits, and gets one zero. As y is below 16, there are never more than nineteen.
    return std::string(19 - digits.size(), '0') + digits;
}

// Positions 0 to count after padding and the half-up step at count.
std::string roundedDigits(const std::string& raw, int32_t count)
{
    // count is the index of the last position kept. From 18 on there is no further digit to round
    // by, so zeros are appended.
    if (count >= 18)
        return raw + std::string(static_cast<size_t>(count - 18), '0');
    std::string kept = raw.substr(0, static_cast<size_t>(count) + 1);
    if (raw[static_cast<size_t>(count) + 1] < '5')
        return kept;
    mpz_t n;
    mpz_init_set_str(n, kept.c_str(), 10);
    mpz_add_ui(n, n, 1);
    char text[32];
    mpz_get_str(text, 10, n);
    mpz_clear(n);
    std::string up(text);
    // A small result needs its zeros back: 0000 plus 1 gives 1, then 0001. A carry cannot lengthen
    // the string, since position 0 is at most 1.
    return std::string(kept.size() - up.size(), '0') + up;
}

std::string padded(std::string text, int32_t width)
{
    // The signed comparison lets a negative width mean no padding.
    if (width > static_cast<int32_t>(text.size()))
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string exponentText(bool negative, int32_t width, int32_t exponent, const std::string& raw)
{
    int64_t wide = int64_t{width} - 8;  // no overflow at INT32_MIN
    int32_t n = wide < 2 ? 2 : wide > 18 ? 18 : static_cast<int32_t>(wide);
    std::string digits = roundedDigits(raw, n);
    size_t start = 1;
    // A nonzero tens digit, from y itself or from a carry, becomes the leading digit and raises
    // the exponent. The last rounded position is then cut, not rounded again: 12.5 with n = 2
    // gives 125 and prints 1.2E+0001.
    if (digits[0] != '0') {
        start = 0;
        exponent += 1;
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    std::string body(1, negative ? '-' : ' ');
    body += digits[start];
    body += '.';
    body += digits.substr(start + 1, static_cast<size_t>(n) - 1);
    body += tail;
    return padded(body, width);
}

std::string fixedText(bool negative, int32_t width, int32_t exponent, int32_t decimals, const std::string& raw)
{
    std::string digits = roundedDigits(raw, exponent + 1 + decimals);
    size_t start = digits[0] != '0' ? 0 : 1;
    // Position 0 counts as an integer digit only when it is not zero. 99.995 with E = 1 rounds to
    // 10000, so three digits stand before the point.
    size_t integers = static_cast<size_t>(exponent) + 1 + (1 - start);
    std::string body = negative ? "-" : "";
    body += digits.substr(start, integers);
    if (decimals > 0) {
        body += '.';
        body += digits.substr(start + integers);
    }
    return padded(body, width);
}

}  // namespace

ReferenceTrace traceFormatFixed(long double value, int32_t width, int32_t decimals)
{
    ExtendedRange range;
    if (width > 255)
        width = 255;
    unsigned char bytes[10];
    std::memcpy(bytes, &value, 10);
    uint64_t significand;
    std::memcpy(&significand, bytes, 8);
    unsigned field = (bytes[8] | bytes[9] << 8) & 0x7FFF;
    bool negative = bytes[9] & 0x80;

    ReferenceTrace trace;
    if (field == 0x7FFF) {
        // Only this exact significand is an infinity; any other with the top exponent prints Nan,
        // without a sign.
        const char* word = significand == 0x8000000000000000u ? (negative ? "-Inf" : "+Inf") : "Nan";
        trace.text = padded(word, width);
        return trace;
    }
    // The magnitude exactly: significand · 2^(field - 16383 - 63), a subnormal
    // taking the exponent of field 1.
    Real x;
    mpfr_set_uj(x.v, significand, MPFR_RNDN);
    mpfr_mul_2si(x.v, x.v, (field == 0 ? 1 : static_cast<long>(field)) - 16383 - 63, MPFR_RNDN);

    bool exponentForm = decimals < 0;
    if (decimals > 216)
        decimals = 216;
    // The fixed form leaves values below 10 unscaled with E = 0. Whether a larger one still fits
    // that form is known only after normalize.
    if (exponentForm || mpfr_cmp_ui(x.v, 10) >= 0) {
        trace.exponent = normalize(x.v);
        exponentForm = exponentForm || trace.exponent > 35;
    }
    trace.digits = rawDigits(x.v);
    trace.text = exponentForm ? exponentText(negative, width, trace.exponent, trace.digits)
                              : fixedText(negative, width, trace.exponent, decimals, trace.digits);
    return trace;
}

std::string referenceFormatFixed(long double value, int32_t width, int32_t decimals)
{
    return traceFormatFixed(value, width, decimals).text;
}
