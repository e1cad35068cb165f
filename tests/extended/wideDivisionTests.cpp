// The division step of fdiv, which divides by a cached reciprocal instead of
// a division instruction, against plain 128-bit division: every quotient and
// remainder, including the rare cases where the estimate needs both of its
// corrections (low words near all ones).
#include <gtest/gtest.h>

#include <random>

#include "extended/soft/arithmeticSteps.h"

namespace {

void expectExact(uint64_t high, uint64_t low, uint64_t divisor)
{
    Wide dividend = static_cast<Wide>(high) << 64 | low;
    Division division = divideByReciprocal(high, low, divisor);
    ASSERT_EQ(division.quotient, static_cast<uint64_t>(dividend / divisor))
        << std::hex << high << " " << low << " / " << divisor;
    ASSERT_EQ(division.remainder, static_cast<uint64_t>(dividend % divisor))
        << std::hex << high << " " << low << " / " << divisor;
}

}  // namespace

TEST(WideDivision, KnownSecondCorrections)
{
    // Found by search: the estimate is two below the quotient here.
    expectExact(0x80000073a94bdd6e, 0xfffffffdfa0da4ca, 0x80000073a94bf684);
    expectExact(0x4a2b0c1403217e87, 0xffffffffffffff52, 0x8064706e44c242b1);
    expectExact(0x92ee019b4f85564c, 0xffffffffafd9f88f, 0x92ee019d77779d84);
}

TEST(WideDivision, EdgesOfTheRange)
{
    const uint64_t divisors[] = {0x8000000000000000, 0x8000000000000001, 0xC000000000000000,
                                 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0xA000000000000000};
    for (uint64_t divisor : divisors)
        for (uint64_t high : {uint64_t{0}, uint64_t{1}, divisor - 1, divisor >> 1, divisor - 2})
            for (uint64_t low : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}, uint64_t{1} << 63, ~uint64_t{0} - 1})
                expectExact(high, low, divisor);
}

TEST(WideDivision, RandomDividendsAndDivisors)
{
    std::mt19937_64 engine(0xD1F1DE);
    for (int i = 0; i < 2000000; ++i) {
        uint64_t divisor = engine() | 0x8000000000000000;
        if (i % 4 == 1)
            divisor = 0x8000000000000000 + (engine() >> (engine() % 64));
        if (i % 4 == 2)
            divisor = ~uint64_t{0} - (engine() >> (engine() % 64));
        divisor |= 0x8000000000000000;
        uint64_t high = engine() % divisor;
        if (i % 3 == 0)
            high = divisor - 1 - (engine() >> (engine() % 64)) % divisor;
        uint64_t low = engine();
        if (i % 5 == 0)
            low = ~uint64_t{0} - (engine() >> (engine() % 64));
        expectExact(high, low, divisor);
    }
}

// Exact multiples of the divisor, and remainders of a few units: here the
// estimate can fall one short with a remainder of exactly the divisor, which
// the second correction must take as one more (found by search).
TEST(WideDivision, ExactMultiplesAndSmallRemainders)
{
    expectExact(0x0b5f5ca5f24f9077, 0xfe54ae9f18b866bc, 0x801ebe5ab5136c2f);
    expectExact(0x704955225d64f97e, 0xddfad1d53c211b50, 0x80d28d0e1adcf83f);
    expectExact(0x70c5afc2539ee80a, 0xd8257c6aa0bbdb30, 0x80000001462108b8);
    std::mt19937_64 engine(0xE4AC7);
    for (int i = 0; i < 2000000; ++i) {
        uint64_t divisor = engine() | 0x8000000000000000;
        if (i % 2 == 1)
            divisor = 0x8000000000000000 | (engine() >> (engine() % 64));
        uint64_t quotient = engine() >> (engine() % 64);
        Wide dividend = static_cast<Wide>(quotient) * divisor + i % 3;
        expectExact(static_cast<uint64_t>(dividend >> 64), static_cast<uint64_t>(dividend), divisor);
    }
}
