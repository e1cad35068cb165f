// The printed texts of chosen values, with the decimal exponent and the raw
// digit string behind them, for the product and for the exact model alike.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "console/formatFixed.h"
#include "referenceFormat.h"
#include "runtime/fpu.h"
#include "support/extendedBridge.h"

namespace {

// Holds chosen numbers against literal expected results, once for formatFixed and once for the
// reference, so that an error both share still shows. The first two tables also compare the
// decimal exponent E and the raw digits: traceProduct gets them for the product by running the
// normalising and digit steps itself, while the reference returns them in its trace. A wrong text
// with the right digits therefore points to the rounding or layout that follows. The last table
// compares texts alone. The tests run on a fixture that calls initFpu before each and resetFpu
// after it.
struct ProductTrace {
    int32_t exponent;
    std::string digits;  // positions 0 to 18 before the half-up step
};

// E and the raw digits as formatFixed reaches them for this count of decimals.
ProductTrace traceProduct(Extended value, int32_t decimals)
{
    Extended x = absoluteValue(value);
    DecimalNormal normal{0, x};
    // In the fixed form a value below ten stays as it is with E at 0, so its leading zeros show in
    // the digits: 0.125 gives 00125... with 2 decimals, but E -1 and 0125... with a negative
    // count. The choice has to match formatFixed's, or the trace follows a path the product does
    // not take. Written as !(x < 10), the test also sends a NaN to normalizeDecimal.
    if (decimals < 0 || !(x < 10))
        normal = normalizeDecimal(x);
    DigitString digits;
    generateDigits(normal.scaled, 18, digits);
    // Positions 0 to 18 make nineteen characters; with the length given, no terminator is needed.
    return {normal.exponent, std::string(digits.digits, 19)};
}

std::string format(Extended value, int32_t width, int32_t decimals)
{
    FixedText text = formatFixed(value, width, decimals);
    return std::string(text.text, text.length);
}

// True when the double equals the decimal number written out in full.
bool isExactly(double value, const char* decimal)
{
    mpfr_t parsed;
    // A literal that equals a double fits in 4096 bits without rounding, so one wrong digit in a
    // row makes the comparison fail.
    mpfr_init2(parsed, 4096);
    mpfr_set_str(parsed, decimal, 10, MPFR_RNDN);
    bool same = mpfr_cmp_d(parsed, value) == 0;
    mpfr_clear(parsed);
    return same;
}

// TearDown runs even when a failed ASSERT leaves the test body early, so the environment does not
// carry over into later tests of the process. The reference is called inside it here as well.
class FormatTables : public ::testing::Test {
protected:
    void SetUp() override { initFpu(); }
    void TearDown() override { resetFpu(); }
};

const double infinity = std::numeric_limits<double>::infinity();
// This is about 4.94 * 10^-324, subnormal as a double but a normal number in Extended's wider
// exponent range, so the exponent table can expect full digits for it.
const double smallestDouble = std::numeric_limits<double>::denorm_min();
// Doubles just below 2^120 are 2^67 apart, so this is 2^120 - 2^67. It is expected in the fixed
// form and 2^120 itself in the exponent form, which pins the switch from both sides.
const double belowTwoTo120 = std::nextafter(0x1p120, 0.0);

// Position 0 of the digits weighs 10^(E+1) and position 1 weighs 10^E. For 99.995, E is 1 and the
// digits 099995... stand for 9.9995 * 10^1. Position 0 is not always zero: 10.125 keeps E 0 with
// the digits 10125..., because the scaled value may be ten or a little more.
struct FixedRow {
    double value;
    const char* exact;  // the double's exact value where it decides the result
    int32_t exponent;
    const char* digits;  // nullptr for the special words
    const char* text;
    size_t length;
};

// Width 5 and 2 decimals.
const FixedRow fixedRows[] = {
    {0.0, nullptr, 0, "0000000000000000000", " 0.00", 5},
    {-0.0, nullptr, 0, "0000000000000000000", "-0.00", 5},
    {6, nullptr, 0, "0600000000000000000", " 6.00", 5},
    {0.125, nullptr, 0, "0012500000000000000", " 0.13", 5},
    {0.375, nullptr, 0, "0037500000000000000", " 0.38", 5},
    {1.125, nullptr, 0, "0112500000000000000", " 1.13", 5},
    {2.675, "2.67499999999999982236431605997495353221893310546875", 0, "0267499999999999982", " 2.67", 5},
    {0.005, "0.005000000000000000104083408558608425664715468883514404296875", 0, "0000500000000000000", " 0.01", 5},
    {-0.004, nullptr, 0, "0000400000000000000", "-0.00", 5},
    {-0.005, nullptr, 0, "0000500000000000000", "-0.01", 5},
    {-1.5, nullptr, 0, "0150000000000000000", "-1.50", 5},
    {9.995, "9.9949999999999992184029906638897955417633056640625", 0, "0999499999999999922", " 9.99", 5},
    {9.999, nullptr, 0, "0999900000000000055", "10.00", 5},
    {10.125, nullptr, 0, "1012500000000000000", "10.13", 5},
    {99.995, "99.9950000000000045474735088646411895751953125", 1, "0999950000000000046", "100.00", 6},
    {12345.678, "12345.677999999999883584678173065185546875", 3, "1234567799999999988", "12345.68", 8},
    {0.00001, nullptr, 0, "0000001000000000000", " 0.00", 5},
    {smallestDouble, nullptr, 0, "0000000000000000000", " 0.00", 5},
    {1e15, nullptr, 14, "1000000000000000000", "1000000000000000.00", 19},
    {1e18, nullptr, 17, "1000000000000000000", "1000000000000000000.00", 22},
    {1e19, nullptr, 18, "1000000000000000000", "10000000000000000000.00", 23},
    {0x1p64, "18446744073709551616", 19, "0184467440737095516", "18446744073709551600.00", 23},
    {1e23, "99999999999999991611392", 22, "0999999999999999916", "99999999999999991600000.00", 26},
    {1e35, "99999999999999996863366107917975552", 34, "0999999999999999969", "99999999999999996900000000000000000.00",
     38},
    {1e36, "1000000000000000042420637374017961984", 35, "1000000000000000042",
     "1000000000000000042000000000000000000.00", 40},
    {belowTwoTo120, "1329227995784915725329854470603931648", 35, "1329227995784915725",
     "1329227995784915725000000000000000000.00", 40},
    {0x1p120, "1329227995784915872903807060280344576", 36, "0132922799578491587", " 1.3E+0036", 10},
    {1.05e37, "10500000000000000519203668722026807296", 36, "1050000000000000052", " 1.0E+0037", 10},
    {1e300, nullptr, 299, "1000000000000000053", " 1.0E+0300", 10},
    {-1e300, nullptr, 299, "1000000000000000053", "-1.0E+0300", 10},
    {DBL_MAX, nullptr, 308, "0179769313486231571", " 1.8E+0308", 10},
    {infinity, nullptr, 0, nullptr, " +Inf", 5},
    {-infinity, nullptr, 0, nullptr, " -Inf", 5},
    {std::numeric_limits<double>::quiet_NaN(), nullptr, 0, nullptr, "  Nan", 5},
};

TEST_F(FormatTables, WidthFiveTwoDecimals)
{
    for (const FixedRow& row : fixedRows) {
        SCOPED_TRACE(row.text);
        // The expected text rests on which side of a half the double lies: 2.675 is stored
        // slightly below, so 2.67 is right. If the literal is not the stored value, the rest of
        // the row proves nothing and the test stops.
        if (row.exact) {
            ASSERT_TRUE(isExactly(row.value, row.exact));
        }
        // Widening a double is exact, so its own error shows in the digits: 9.999 ends in 55, not
        // in zeros.
        Extended value = row.value;
        EXPECT_EQ(format(value, 5, 2), row.text);
        EXPECT_EQ(std::string(row.text).size(), row.length);
        ReferenceTrace reference = traceFormatFixed(toLongDouble(value), 5, 2);
        EXPECT_EQ(reference.text, row.text);
        // The special words have no digits to compare, and a std::string must not be compared with
        // a null pointer.
        if (!row.digits)
            continue;
        ProductTrace product = traceProduct(value, 2);
        EXPECT_EQ(product.exponent, row.exponent);
        EXPECT_EQ(product.digits, row.digits);
        EXPECT_EQ(reference.exponent, row.exponent);
        EXPECT_EQ(reference.digits, row.digits);
    }
}

// The mantissa digits include the one before the point. In these rows they number the width less 8
// (sign column, point and the six characters of E+0000), but at least 2: width 26 gives 18, while
// width 5 gives 2 and a text of 10 characters.
struct ExponentRow {
    double value;
    int32_t width;
    int32_t mantissaDigits;
    int32_t exponent;
    const char* digits;
    const char* text;
    size_t length;
};

// A negative count of decimals.
const ExponentRow exponentRows[] = {
    {6, 5, 2, 0, "0600000000000000000", " 6.0E+0000", 10},
    {0.125, 5, 2, -1, "0125000000000000000", " 1.3E-0001", 10},
    {-1.5, 12, 4, 0, "0150000000000000000", "-1.500E+0000", 12},
    {0.0, 10, 2, 0, "0000000000000000000", " 0.0E+0000", 10},
    {-0.0, 10, 2, 0, "0000000000000000000", "-0.0E+0000", 10},
    {12.5, 10, 2, 0, "1250000000000000000", " 1.2E+0001", 10},
    {9.96, 10, 2, 0, "0996000000000000085", " 1.0E+0001", 10},
    {12345.678, 12, 4, 3, "1234567799999999988", " 1.234E+0004", 12},
    {12345.678, 26, 18, 3, "1234567799999999988", " 1.23456779999999998E+0004", 26},
    {1e300, 20, 12, 299, "1000000000000000053", " 1.00000000000E+0300", 20},
    {smallestDouble, 12, 4, -324, "0494065645841246544", " 4.941E-0324", 12},
    {1e-300, 10, 2, -301, "1000000000000000025", " 1.0E-0300", 10},
};

// Where position 0 of the digits is not zero, the printed exponent is E + 1 and the mantissa
// starts at that position: 12.5 has E 0 and digits 1250..., and prints 1.2E+0001. The 9.96 row
// gets there by a carry from 0996....
TEST_F(FormatTables, ExponentForm)
{
    for (const ExponentRow& row : exponentRows) {
        SCOPED_TRACE(row.text);
        Extended value = row.value;
        std::string text = format(value, row.width, -1);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(text.size(), row.length);
        // One digit stands before the point, so this distance equals the count of mantissa digits:
        // in " 6.0E+0000" the E is at 4 and the point at 2, which gives 2.
        EXPECT_EQ(text.find('E') - text.find('.'), size_t(row.mantissaDigits));
        // Every negative count means the same.
        EXPECT_EQ(format(value, row.width, -7), text);
        // INT32_MIN has no positive counterpart in 32 bits, so this would expose code that negates
        // the count.
        EXPECT_EQ(format(value, row.width, INT32_MIN), text);
        ProductTrace product = traceProduct(value, -1);
        EXPECT_EQ(product.exponent, row.exponent);
        EXPECT_EQ(product.digits, row.digits);
        ReferenceTrace reference = traceFormatFixed(toLongDouble(value), row.width, -1);
        EXPECT_EQ(reference.text, row.text);
        EXPECT_EQ(reference.exponent, row.exponent);
        EXPECT_EQ(reference.digits, row.digits);
    }
}

// The value is a long double because some rows, such as the largest Extended, lie outside the
// range of a double.
struct EdgeRow {
    long double value;
    int32_t width;
    int32_t decimals;
    std::string text;
};

TEST_F(FormatTables, FurtherEdges)
{
    const EdgeRow rows[] = {
        // No decimals: no point, halves away from zero.
        {2.5L, 5, 0, "    3"},
        {-2.5L, 5, 0, "   -3"},
        {3.5L, 5, 0, "    4"},
        {0.5L, 1, 0, "1"},
        {-0.4L, 0, 0, "-0"},
        // The dialogue's field: five characters from 10.00 to 99.99 and down to -9.99.
        {99.99L, 5, 2, "99.99"},
        {-9.99L, 5, 2, "-9.99"},
        {-10.0L, 5, 2, "-10.00"},
        // Narrow fields never cut the text.
        {6.0L, 0, 2, "6.00"},
        {6.0L, -1, 2, "6.00"},
        {6.0L, INT32_MIN, 2, "6.00"},
        {std::numeric_limits<long double>::infinity(), 2, 2, "+Inf"},
        {-std::numeric_limits<long double>::infinity(), INT32_MIN, -1, "-Inf"},
        {std::numeric_limits<long double>::quiet_NaN(), 300, 2, std::string(252, ' ') + "Nan"},
        {-std::numeric_limits<long double>::quiet_NaN(), 0, 2, "Nan"},
        // The encodings with the exponent field all ones that the unit does
        // not support (integer bit clear: pseudo-infinity, pseudo-NaN) are
        // no number either: "Nan", never digits.
        {toLongDouble(extendedFromFields(0, 0x7FFF)), 5, 2, "  Nan"},
        {toLongDouble(extendedFromFields(0, 0xFFFF)), 0, -1, "Nan"},
        {toLongDouble(extendedFromFields(0x4000000000000000, 0x7FFF)), 5, 2, "  Nan"},
        {toLongDouble(extendedFromFields(0x7FFFFFFFFFFFFFFF, 0xFFFF)), 5, 0, "  Nan"},
        // Widths above 255 count as 255 inside formatFixed.
        {123.456L, 300, 2, std::string(249, ' ') + "123.46"},
        {123.456L, INT32_MAX, 2, std::string(249, ' ') + "123.46"},
        {6.0L, 255, -1, std::string(229, ' ') + " 6.00000000000000000E+0000"},
        // Decimals above 216 count as 216.
        {1.5L, 0, 300, "1.5" + std::string(215, '0')},
        {1.5L, 0, INT32_MAX, "1.5" + std::string(215, '0')},
        // Below 10 nothing shows under 10^-17.
        {1.23456789e-15, 0, 25, "0.0000000000000012300000000"},
        {0.1, 0, 18, "0.100000000000000010"},
        // The longest text: sign, 37 integer digits, point, 216 decimals.
        {-1e36, 0, 216, "-1000000000000000042000000000000000000." + std::string(216, '0')},
        // A carry out of every position.
        {9.9999999L, 0, 3, "10.000"},
        {999999.5L, 0, 0, "1000000"},
        // Largest and smallest Extended; the largest settles at y = 11.89...,
        // so its mantissa is cut, not rounded.
        {std::numeric_limits<long double>::max(), 10, 2, " 1.1E+4932"},
        {std::numeric_limits<long double>::denorm_min(), 10, -1, " 3.6E-4951"},
    };
    for (const EdgeRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(format(toExtended(row.value), row.width, row.decimals), row.text);
        EXPECT_EQ(referenceFormatFixed(row.value, row.width, row.decimals), row.text);
    }
    // Sign, 37 digits, point and 216 decimals add up to 255 characters. This ties textLimit to the
    // cap on decimals and the switch at 2^120: a change to either has to keep the three in step.
    EXPECT_EQ(format(-1e36, 0, 216).size(), size_t(textLimit));
}

}  // namespace
