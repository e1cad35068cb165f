// The stored powers of ten against exact integer arithmetic.
#include <algorithm>
#include <gmp.h>
#include <gtest/gtest.h>
#include <vector>

#include "console/powersOfTen.h"
#include "extendedBits.h"

namespace {

// Recomputes each stored power of ten as an exact GMP integer, rounds it to 64 bits by integer
// steps alone and compares the result with the table bit for bit. allEntries flattens the three
// parts of the table into one list of exponents and values. A short list of published entries then
// checks both the table and the integer rounding against fixed results.
struct Rounded {
    ExtendedBits bits;
    int direction;  // stored value against the exact power: -1 below, 0 exact, 1 above
    bool tie;
};

// 10^k rounded to a 64-bit significand, nearest, ties to even.
Rounded nearestByIntegers(unsigned k)
{
    mpz_t power, kept, dropped, half;
    mpz_inits(power, kept, dropped, half, nullptr);
    mpz_ui_pow_ui(power, 10, k);
    long length = static_cast<long>(mpz_sizeinbase(power, 2));
    long exponent = length - 1;
    Rounded result{{}, 0, false};
    if (length <= 64) {
        // Short powers are exact and only move up until the top bit is set: 1000 has 10 bits,
        // shifts by 54 and gets the word 16383 + 9 = 0x4008.
        mpz_mul_2exp(kept, power, static_cast<unsigned long>(64 - length));
    } else {
        unsigned long shift = static_cast<unsigned long>(length - 64);
        mpz_fdiv_q_2exp(kept, power, shift);
        mpz_fdiv_r_2exp(dropped, power, shift);
        // half starts at zero, so this makes it 2^(shift - 1), half a unit of the last kept bit.
        // For 10^28, 94 bits long, shift is 30 and half is 2^29.
        mpz_setbit(half, shift - 1);
        int against = mpz_cmp(dropped, half);
        result.tie = against == 0;
        if (mpz_sgn(dropped) != 0)
            result.direction = -1;
        if (against > 0 || (against == 0 && mpz_odd_p(kept))) {
            mpz_add_ui(kept, kept, 1);
            result.direction = 1;
            // Rounding up 64 one bits carries to 2^64, 65 bits long; halving that loses nothing,
            // and the exponent takes up the factor.
            if (mpz_sizeinbase(kept, 2) > 64) {
                mpz_fdiv_q_2exp(kept, kept, 1);
                ++exponent;
            }
        }
    }
    result.bits = {static_cast<uint16_t>(16383 + exponent), mpz_get_ui(kept)};
    mpz_clears(power, kept, dropped, half, nullptr);
    return result;
}

struct TableEntry {
    unsigned power;
    Extended stored;
};

std::vector<TableEntry> allEntries()
{
    std::vector<TableEntry> entries;
    for (unsigned i = 0; i < 32; ++i)
        entries.push_back({i, powersOfTen.smallPowers[i]});
    // Both loops start at k = 1, as 10^0 stands in the first part. At most one entry from each
    // part makes up any exponent to 5119 = 9 · 512 + 15 · 32 + 31.
    for (unsigned k = 1; k <= 15; ++k)
        entries.push_back({32 * k, powersOfTen.middlePowers[k - 1]});
    for (unsigned k = 1; k <= 9; ++k)
        entries.push_back({512 * k, powersOfTen.largePowers[k - 1]});
    return entries;
}

TEST(PowersOfTen, EveryEntryIsTheNearestExtendedToItsPower)
{
    std::vector<TableEntry> entries = allEntries();
    ASSERT_EQ(entries.size(), 56u);
    for (const TableEntry& entry : entries) {
        Rounded exact = nearestByIntegers(entry.power);
        // A tie needs 5^k to be exactly 65 bits long, but 5^27 has 63 and 5^28 has 66. The same
        // jump makes 10^27 the last exact power.
        EXPECT_FALSE(exact.tie) << "10^" << entry.power;
        EXPECT_EQ(bitsOf(entry.stored), exact.bits) << "10^" << entry.power;
        // Exact up to 10^27, rounded from 10^28 on.
        EXPECT_EQ(exact.direction == 0, entry.power <= 27) << "10^" << entry.power;
    }
}

struct TellingEntry {
    unsigned power;
    ExtendedBits bits;
    int direction;
};

const TellingEntry tellingEntries[] = {
    {0, {0x3FFF, 0x8000000000000000}, 0},   {27, {0x4058, 0xCECB8F27F4200F3A}, 0},
    {28, {0x405C, 0x813F3978F8940984}, -1}, {30, {0x4062, 0xC9F2C9CD04674EDF}, 1},
    {32, {0x4069, 0x9DC5ADA82B70B59E}, 1},  {480, {0x4639, 0xB83ED8DC0795A262}, -1},
    {512, {0x46A3, 0xE319A0AEA60E91C7}, 1}, {4608, {0x7BCA, 0xAE3511626ED559F0}, -1},
};

TEST(PowersOfTen, TellingEntriesHaveTheirPublishedBitsAndDirection)
{
    std::vector<TableEntry> entries = allEntries();
    for (const TellingEntry& row : tellingEntries) {
        auto found =
            std::find_if(entries.begin(), entries.end(), [&](const TableEntry& e) { return e.power == row.power; });
        ASSERT_NE(found, entries.end()) << "10^" << row.power;
        EXPECT_EQ(bitsOf(found->stored), row.bits) << "10^" << row.power;
        EXPECT_EQ(nearestByIntegers(row.power).direction, row.direction) << "10^" << row.power;
    }
}

TEST(PowersOfTen, InfinityBesideTheTable) { EXPECT_EQ(bitsOf(positiveInfinity), positiveInfinityBits); }

}  // namespace
