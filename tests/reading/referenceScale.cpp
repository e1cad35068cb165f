// The stored-power scaling, modelled with exact table entries computed by MPFR.
#include "mpfrExtended.h"
#include "referenceParse.h"

namespace {

constexpr int64_t exponentLimit = 5120;

// 10^k correctly rounded to 64 bits.
void powerOfTen(mpfr_t p, unsigned long k) { mpfr_ui_pow_ui(p, 10, k, MPFR_RNDN); }

}  // namespace

// 1. e = 0: the value unchanged; |e| >= 5120: +Infinity or +0.
// 2. |e| splits into 10^a · 10^(32b) · 10^(512c); each stored factor is the
//    nearest Extended to its power.
// 3. Multiply (or divide) by the factors in that order, one rounding each; the
//    10^a step is always taken, a zero middle or large part is skipped.
ReferenceResult referenceScale(ExtendedBits value, int64_t e)
{
    if (e == 0)
        return {value, 0, false};
    if (e >= exponentLimit)
        return {positiveInfinityBits, 0, false};
    if (e <= -exponentLimit)
        return {positiveZeroBits, 0, false};

    useExtendedRange();
    mpfr_clear_flags();
    Real v, p;
    setFromBits(v.x, value);
    uint64_t m = static_cast<uint64_t>(e < 0 ? -e : e);
    const unsigned long factors[3] = {m % 32, 32 * ((m / 32) % 16), 512 * (m / 512)};
    for (int step = 0; step < 3; ++step) {
        if (step > 0 && factors[step] == 0)
            continue;
        powerOfTen(p.x, factors[step]);
        if (e > 0)
            rounded(v.x, [&](mpfr_rnd_t r) { return mpfr_mul(v.x, v.x, p.x, r); });
        else
            rounded(v.x, [&](mpfr_rnd_t r) { return mpfr_div(v.x, v.x, p.x, r); });
    }
    return {bitsFrom(v.x), 0, mpfr_overflow_p() != 0};
}

ExtendedBits nearestPowerOfTen(int k)
{
    useExtendedRange();
    Real p, ten;
    mpfr_set_ui(ten.x, 10, MPFR_RNDN);
    rounded(p.x, [&](mpfr_rnd_t r) { return mpfr_pow_si(p.x, ten.x, k, r); });
    return bitsFrom(p.x);
}
