#include "mpfrExtended.h"

#include <cstdlib>
#include <gmp.h>

namespace {

constexpr int exponentBias = 16383;
// MPFR writes x = m · 2^E with 1/2 <= m < 1: Extended spans E up to 16384,
// and its least subnormal, 2^-16445, has E = -16444.
constexpr mpfr_exp_t extendedEmax = 16384;
constexpr mpfr_exp_t extendedEmin = -16444;

}  // namespace

void useExtendedRange()
{
    mpfr_set_emax(extendedEmax);
    mpfr_set_emin(extendedEmin);
}

void setFromBits(mpfr_t x, ExtendedBits bits)
{
    int biased = bits.word & 0x7FFF;
    int sign = (bits.word & 0x8000) ? -1 : 1;
    if (biased == 0x7FFF) {
        mpfr_set_inf(x, sign);
        return;
    }
    if (bits.significand == 0) {
        mpfr_set_zero(x, sign);
        return;
    }
    // Subnormals share the exponent of the least normal binade.
    mpfr_set_ui_2exp(x, bits.significand, (biased == 0 ? 1 : biased) - exponentBias - 63, MPFR_RNDN);
    if (sign < 0)
        mpfr_neg(x, x, MPFR_RNDN);
}

ExtendedBits bitsFrom(const mpfr_t x)
{
    uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
    if (mpfr_nan_p(x))
        abort();
    if (mpfr_inf_p(x))
        return {static_cast<uint16_t>(sign | 0x7FFF), 0x8000000000000000};
    if (mpfr_zero_p(x))
        return {sign, 0};
    mpz_t m;
    mpz_init(m);
    long biased = mpfr_get_z_2exp(m, x) + 63 + exponentBias;
    mpz_abs(m, m);
    if (biased < 1) {
        unsigned long shift = static_cast<unsigned long>(1 - biased);
        if (mpz_scan1(m, 0) < shift)
            abort();  // not on the subnormal grid
        mpz_fdiv_q_2exp(m, m, shift);
        biased = 0;
    }
    uint64_t significand = mpz_get_ui(m);
    mpz_clear(m);
    return {static_cast<uint16_t>(sign | biased), significand};
}
