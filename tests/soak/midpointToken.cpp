/*
 * Builds decimal number texts from exact GMP integers, so that no rounding enters before the
 * reader under test sees them. A value is held as an integer and a power of ten, turned into
 * digits and then written in plain or exponent form. The random draws come in a fixed order, which
 * makes a token repeatable from the generator's state.
 */
#include "midpointToken.h"

#include <gmp.h>

namespace {

std::string decimal(const mpz_t n)
{
    // The two extra places are the ones mpz_get_str asks for, a sign and the end mark; the size
    // may also be one too high, hence the cut at the first zero byte.
    std::string text(mpz_sizeinbase(n, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, n);
    text.resize(text.find('\0'));
    return text;
}

// digits · 10^exponent, written with the point shift places from the right.
std::string written(const std::string& digits, long exponent, long shift, bool exponentForm)
{
    if (!exponentForm) {
        if (exponent >= 0)
            return digits + std::string(static_cast<size_t>(exponent), '0');
        auto places = static_cast<size_t>(-exponent);
        // Zeros are added until one digit stands before the point: 5 with exponent -3 becomes
        // 0005, then 0.005.
        std::string padded = digits.size() > places ? digits : std::string(places + 1 - digits.size(), '0') + digits;
        return padded.insert(padded.size() - places, ".");
    }
    std::string mantissa = digits;
    if (shift > 0)
        mantissa.insert(mantissa.size() - static_cast<size_t>(shift), ".");
    // Moving the point left raises the exponent by as much: 123 with exponent -5 and shift 2 gives
    // 1.23E-3.
    return mantissa + "E" + std::to_string(exponent + shift);
}

}  // namespace

std::string midpointToken(std::mt19937_64& random, int lowest, int highest)
{
    int binade = lowest + static_cast<int>(random() % static_cast<unsigned>(highest - lowest + 1));
    // The midpoint is (2m + 1) · 2^(binade - 53) for a 53-bit significand m.
    uint64_t m = (uint64_t{1} << 52) | (random() & ((uint64_t{1} << 52) - 1));
    long q = binade - 53;
    mpz_t n;
    mpz_init_set_ui(n, 2 * m + 1);
    long exponent = 0;
    if (q >= 0)
        mpz_mul_2exp(n, n, static_cast<unsigned long>(q));
    else {
        mpz_t five;
        mpz_init(five);
        // A negative power of two becomes decimal through 2^q = 5^-q · 10^q: for q = -2, n/4 is
        // written as 25n · 10^-2.
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-q));
        mpz_mul(n, n, five);
        mpz_clear(five);
        exponent = q;
    }
    switch (random() % 3) {
    case 1: mpz_add_ui(n, n, 1); break;
    case 2: mpz_sub_ui(n, n, 1); break;
    default: break;
    }
    std::string digits = decimal(n);
    mpz_clear(n);
    long shift = static_cast<long>(random() % (digits.size() + 1));
    return written(digits, exponent, shift, random() % 3 == 0);
}

std::string powerOfTwoToken(int k)
{
    mpz_t n;
    mpz_init(n);
    long exponent = 0;
    if (k >= 0)
        mpz_ui_pow_ui(n, 2, static_cast<unsigned long>(k));
    else {
        mpz_ui_pow_ui(n, 5, static_cast<unsigned long>(-k));
        exponent = k;
    }
    std::string digits = decimal(n);
    mpz_clear(n);
    return written(digits, exponent, 0, false);
}
