// Random tokens against the MPFR model, bit for bit: digit strings of every
// length up to the token limit, the point anywhere, exponents across the
// whole range and near the edges of overflow and subnormals, plus damaged
// tokens for the error positions.
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "console/readReal.h"
#include "extendedBits.h"
#include "referenceParse.h"
#include "systemFpu.h"

namespace {

constexpr int sweepTokens = 200000;

class TokenMaker {
public:
    explicit TokenMaker(uint64_t seed) : random_(seed) {}

    std::string next()
    {
        std::string token = pick(8) == 0 ? std::string(pick(3), ' ') : "";
        if (pick(3) == 0)
            token += pick(2) ? '-' : '+';
        int digitCount = 1 + pick(realTokenLimit);
        std::string digits = digitString(digitCount);
        int point = pick(3) == 0 ? -1 : pick(digitCount + 1);
        int fractionDigits = point < 0 ? 0 : digitCount - point;
        token += point < 0 ? digits : digits.substr(0, point) + "." + digits.substr(point);
        if (pick(6) != 0)
            token += exponentPart(digitCount, fractionDigits);
        if (pick(10) == 0)
            damage(token);
        return token;
    }

private:
    std::mt19937_64 random_;

    int pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
    int64_t between(int64_t low, int64_t high)
    {
        return low + static_cast<int64_t>(random_() % static_cast<uint64_t>(high - low + 1));
    }

    std::string digitString(int count)
    {
        std::string digits;
        int style = pick(6);
        for (int i = 0; i < count; ++i) {
            if (style == 0)
                digits += '9';
            else if (style == 1 && i < count / 2)
                digits += '0';  // leading zeros
            else if (style == 2 && i > 0 && i > count - 1 - pick(count))
                digits += '0';  // trailing zeros
            else
                digits += static_cast<char>('0' + pick(10));
        }
        return digits;
    }

    // The explicit exponent for a decimal exponent e drawn across the range,
    // around overflow and the subnormals, or far past 32 bits.
    std::string exponentPart(int digitCount, int fractionDigits)
    {
        int integerDigits = digitCount - fractionDigits;
        int64_t e;
        switch (pick(5)) {
        case 0: e = between(4925, 4934) - integerDigits; break;
        case 1: e = between(-4952, -4930) - integerDigits; break;
        case 2: e = between(-5125, -5115) + pick(2) * 10240; break;
        case 3: e = between(-60, 60); break;
        default: e = between(-5200, 5200); break;
        }
        std::string part = pick(2) ? "E" : "e";
        if (pick(12) == 0) {
            part += pick(2) ? "-" : "";
            return part + digitString(10 + pick(15));
        }
        int64_t explicitExponent = e + fractionDigits;
        if (explicitExponent < 0)
            part += '-';
        else if (pick(3) == 0)
            part += '+';
        part += std::string(pick(8) == 0 ? pick(4) : 0, '0');
        return part + std::to_string(explicitExponent < 0 ? -explicitExponent : explicitExponent);
    }

    void damage(std::string& token)
    {
        static const char spoilers[] = "+-.eE0 x,\x80\x01";
        size_t where = static_cast<size_t>(pick(static_cast<int>(token.size()) + 1));
        char spoiler = spoilers[pick(sizeof spoilers - 1)];
        if (pick(2) && where < token.size())
            token[where] = spoiler;
        else
            token.insert(where, 1, spoiler);
    }
};

TEST(ParseRealSweep, RandomTokensMatchTheModelBitForBit)
{
    SystemFpu fpu;
    TokenMaker maker(0x5EC0DE2A);
    int accepted = 0;
    for (int n = 0; n < sweepTokens; ++n) {
        std::string token = maker.next();
        clearFpuFlags();
        ParsedReal parsed = parseReal(token.c_str());
        bool overflow = SystemFpu::overflowed();
        ReferenceResult expected = referenceParse(token.c_str());
        ASSERT_EQ(parsed.errorPosition, expected.errorPosition) << "token " << n << ": " << token;
        if (expected.errorPosition != 0)
            continue;
        ++accepted;
        ASSERT_EQ(bitsOf(parsed.value), expected.bits) << "token " << n << ": " << token;
        ASSERT_EQ(overflow, expected.overflow) << "token " << n << ": " << token;
    }
    // The damage leaves most tokens whole, so the value comparison is the bulk.
    EXPECT_GT(accepted, sweepTokens / 2);
}

}  // namespace
