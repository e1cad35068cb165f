// fdiv: a 64-bit quotient and its remainder, which tells the rounding.
#include "extended/soft/arithmeticSteps.h"
#include "extended/soft/extendedVariant.h"
#include "platform/callerLocation.h"

namespace {

// The reciprocal of a divisor d with bit 63 set: floor((2^128 - 1) / d) - 2^64.
// Finding it takes a full 128-bit division, dividing by it only two
// multiplications; the program divides by few divisors (powers of ten), so
// each thread keeps the last four, replaced in turn. Few: a static program's
// thread storage must stay within what the C library sets aside without
// asking the system for memory. Divisor 0 marks an empty entry.
constexpr int reciprocalCacheSize = 4;

struct ReciprocalCache {
    uint64_t divisors[reciprocalCacheSize];
    uint64_t reciprocals[reciprocalCacheSize];
    uint32_t next;
};

constinit thread_local ReciprocalCache reciprocalCache = {};

// Precondition: divisor has bit 63 set. Fills the next entry by one full
// division of (2^128 - 1) - d·2^64, whose top word ~d is below d.
[[gnu::noinline]] uint64_t refillReciprocal(uint64_t divisor)
{
    ReciprocalCache& cache = reciprocalCache;
    Wide rest = static_cast<Wide>(~divisor) << 64 | ~uint64_t{0};
    auto reciprocal = static_cast<uint64_t>(rest / divisor);
    uint32_t slot = cache.next++ % reciprocalCacheSize;
    cache.divisors[slot] = divisor;
    cache.reciprocals[slot] = reciprocal;
    return reciprocal;
}

// Precondition: divisor has bit 63 set.
inline uint64_t reciprocalOf(uint64_t divisor)
{
    ReciprocalCache& cache = reciprocalCache;
    for (int slot = 0; slot < reciprocalCacheSize; ++slot)
        if (cache.divisors[slot] == divisor)
            return cache.reciprocals[slot];
    return refillReciprocal(divisor);
}

// (high·2^64 + low) / divisor by its reciprocal v (Möller and Granlund):
// 1. The estimate (v·high + high·2^64 + low) / 2^64 + 1, exact or one too
//    high, and its remainder taken modulo 2^64.
// 2. A remainder above the estimate's fraction word means one too high.
// 3. Rarely the remainder still reaches the divisor: one more.
[[gnu::always_inline]] inline Division reciprocalDivision(uint64_t high, uint64_t low, uint64_t divisor)
{
    Wide estimate = static_cast<Wide>(reciprocalOf(divisor)) * high + (static_cast<Wide>(high) << 64 | low);
    uint64_t quotient = static_cast<uint64_t>(estimate >> 64) + 1;
    uint64_t remainder = low - quotient * divisor;
    if (remainder > static_cast<uint64_t>(estimate)) {
        --quotient;
        remainder += divisor;
    }
    if (remainder >= divisor) {
        ++quotient;
        remainder -= divisor;
    }
    return {quotient, remainder};
}

}  // namespace

Division divideByReciprocal(uint64_t high, uint64_t low, uint64_t divisor)
{
    return reciprocalDivision(high, low, divisor);
}

namespace {

// Precondition: x and y are finite and non-zero.
// 1. Scale the dividend so that the quotient has exactly 64 bits: by 2^63
//    when x >= y, else by 2^64 and one exponent lower.
// 2. Divide; the remainder against the rest of the divisor tells whether
//    the fraction left is zero, below, at or above one half.
// 3. Near the ends of the range the fraction, as a low word standing for
//    it, goes to roundAtEdge; otherwise round here, to nearest-even.
[[gnu::always_inline]] inline SoftResult finiteQuotient(Operand x, Operand y)
{
    bool negative = x.negative != y.negative;
    int32_t biased = x.exponent - y.exponent + fieldExponentBias;
    uint64_t high = x.significand >> 1;
    uint64_t low = x.significand << 63;
    if (x.significand < y.significand) {
        high = x.significand;
        low = 0;
        --biased;
    }
    Division division = reciprocalDivision(high, low, y.significand);
    uint64_t quotient = division.quotient;
    uint64_t remainder = division.remainder;
    uint64_t rest = y.significand - remainder;
    if (biased < 1 || biased >= fieldSpecialExponent - 1) [[unlikely]] {
        uint64_t fraction = remainder == 0      ? 0
                            : remainder > rest  ? 0x8000000000000001
                            : remainder == rest ? 0x8000000000000000
                                                : 1;
        return roundAtEdge(negative, biased, static_cast<Wide>(quotient) << 64 | fraction);
    }
    uint16_t flags = remainder != 0 ? flagPrecision : 0;
    if (remainder > rest || (remainder == rest && (quotient & 1) != 0)) {
        ++quotient;
        if (quotient == 0) {
            quotient = fieldIntegerBit;
            ++biased;
        }
    }
    return {quotient, static_cast<uint16_t>(biased | (negative ? fieldSignBit : 0)), flags};
}

// 1. NaNs and unsupported operands first; 0/0 and infinity/infinity are invalid.
// 2. Infinity over finite: infinity; finite over infinity, or zero over
//    non-zero: zero; non-zero finite over zero: zero-divide alone, found
//    before a denormal dividend is looked at, and infinity.
// 3. Otherwise the rounded quotient; every result carries the product's sign.
[[gnu::noinline]] SoftResult specialQuotient(ExtendedFields a, ExtendedFields b)
{
    Screening screening = screenOperands(a, b);
    if (screening.settled)
        return screening.result;
    uint16_t flags = screening.result.flags;
    bool negative = isNegative(a) != isNegative(b);
    FieldKind kindA = kindOf(a);
    FieldKind kindB = kindOf(b);
    if (kindA == kindB && (kindA == FieldKind::infinity || kindA == FieldKind::zero))
        return invalidResult();
    if (kindA == FieldKind::infinity)
        return softResult(infinityFields(negative), flags);
    if (kindA == FieldKind::zero || kindB == FieldKind::infinity)
        return softResult(zeroFields(negative), flags);
    if (kindB == FieldKind::zero)
        return softResult(infinityFields(negative), flagZeroDivide);
    SoftResult result = finiteQuotient(unpackOperand(a), unpackOperand(b));
    result.flags |= flags;
    return result;
}

}  // namespace

SoftResult divideFields(ExtendedFields a, ExtendedFields b)
{
    return ordinaryOrSpecial<finiteQuotient, specialQuotient>(a, b);
}

Extended divideExtended(Extended a, Extended b)
{
    SoftResult result = ordinaryOrSpecial<finiteQuotient, specialQuotient>(fieldsOf(a), fieldsOf(b));
    return settledResult(result, addressInCallerOf(divide));
}
