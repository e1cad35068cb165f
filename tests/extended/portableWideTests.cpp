// The 128-bit integer of two halves, which 32-bit ARM builds compute with,
// against the compiler's unsigned __int128 on this machine: every operation
// the software Extended uses, on a table of edge values (every pair, every
// shift) and on a random sweep.
#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <vector>

#include "extended/soft/portableWide.h"

// As the built-in type, so that Extended stays trivial on every processor.
static_assert(std::is_trivially_default_constructible_v<PortableWide> && std::is_trivially_copyable_v<PortableWide>);
static_assert(sizeof(PortableWide) == 16);

namespace {

using Native = unsigned __int128;

PortableWide portable(Native value) { return {static_cast<uint64_t>(value >> 64), static_cast<uint64_t>(value)}; }

Native native(PortableWide value) { return static_cast<Native>(value.high) << 64 | value.low; }

std::string hex(Native value)
{
    char text[40];
    snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(value >> 64),
             static_cast<unsigned long long>(value));
    return text;
}

// Every binary operation and comparison of a and b, and every shift of a.
void expectSame(Native a, Native b)
{
    PortableWide x = portable(a), y = portable(b);
    SCOPED_TRACE(hex(a) + " " + hex(b));
    ASSERT_EQ(native(x + y), a + b);
    ASSERT_EQ(native(x - y), a - b);
    ASSERT_EQ(native(x * y), a * b);
    ASSERT_EQ(native(x | y), a | b);
    ASSERT_EQ(native(x & y), a & b);
    ASSERT_EQ(native(x ^ y), a ^ b);
    ASSERT_EQ(native(~x), ~a);
    ASSERT_EQ(x == y, a == b);
    ASSERT_EQ(x != y, a != b);
    ASSERT_EQ(x < y, a < b);
    ASSERT_EQ(static_cast<uint64_t>(x), static_cast<uint64_t>(a));
    ASSERT_EQ(static_cast<uint16_t>(x), static_cast<uint16_t>(a));
    if (b != 0) {
        ASSERT_EQ(native(x / y), a / b);
        ASSERT_EQ(native(x % y), a % b);
    }
    int shift = static_cast<int>(b % 128);
    ASSERT_EQ(native(x << shift), a << shift) << shift;
    ASSERT_EQ(native(x >> shift), a >> shift) << shift;
    PortableWide z = x;
    z <<= shift;
    ASSERT_EQ(native(z), a << shift) << shift;
}

std::vector<Native> edgeValues()
{
    std::vector<Native> values;
    const uint64_t halves[] = {0,
                               1,
                               2,
                               0x7FFFFFFF,
                               0x80000000,
                               0xFFFFFFFF,
                               0x100000000,
                               0x7FFFFFFFFFFFFFFF,
                               0x8000000000000000,
                               0xFFFFFFFFFFFFFFFE,
                               0xFFFFFFFFFFFFFFFF,
                               0x123456789ABCDEF0};
    for (uint64_t high : halves)
        for (uint64_t low : halves)
            values.push_back(static_cast<Native>(high) << 64 | low);
    return values;
}

TEST(PortableWide, EdgeValuesPairwise)
{
    std::vector<Native> values = edgeValues();
    for (Native a : values)
        for (Native b : values)
            expectSame(a, b);
}

TEST(PortableWide, EveryShiftOfTheEdges)
{
    for (Native a : edgeValues())
        for (int shift = 0; shift < 128; ++shift)
            expectSame(a, static_cast<Native>(shift));
}

// As the arithmetic uses it too: a 64-bit value widened, times a 64-bit one,
// and a 128-bit dividend over a 64-bit divisor.
TEST(PortableWide, RandomSweep)
{
    std::mt19937_64 engine(0x3ADE128);
    for (int i = 0; i < 200000; ++i) {
        Native a = static_cast<Native>(engine()) << 64 | engine();
        Native b = static_cast<Native>(engine()) << 64 | engine();
        if (i % 4 == 1)
            a >>= engine() % 128;
        if (i % 4 == 2)
            b = engine() >> (engine() % 64);
        if (i % 8 == 3)
            a = static_cast<uint64_t>(a);
        expectSame(a, b);
    }
}

}  // namespace
