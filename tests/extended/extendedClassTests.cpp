// The Extended class of the software variant against the same C++ written
// on long double and compiled for the x87 unit: operators, conversions and
// helpers give the same bits and leave the same flags in the status word.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <type_traits>

#include "differentialCases.h"
#include "extended/soft/extendedVariant.h"
#include "x87Reference.h"

// Being trivial lets an Extended be declared without a value, as r is in arithmetic(), and be
// copied as plain bytes.
static_assert(std::is_trivially_default_constructible_v<Extended> && std::is_trivially_copyable_v<Extended>);
// This is the size of long double on x86-64: 10 bytes of value and 6 of padding.
static_assert(sizeof(Extended) == 16);

// Constant initialisation from whole numbers, doubles and fields.
constexpr Extended constantTen = 10;
constexpr Extended constantTenDouble = 10.0;
// The literal is rounded to a double before it is widened, so only 53 significant bits survive and
// the significand ends in D000. Dividing 1 by 10 in extended precision ends in CCCD instead.
constexpr Extended constantTenth = 0.1;
constexpr Extended constantLargest = uint64_t{0xFFFFFFFFFFFFFFFF};
constexpr Extended constantMinimum = int64_t{INT64_MIN};
constexpr Extended constantTable[] = {extendedFromFields(0x8000000000000000, 0x7FFF), 1, 2.5, -3};
// 10 is 1.25 * 2^3: the significand is 1.25 * 2^63 = 0xA000000000000000 and the exponent field is
// 0x3FFF + 3 = 0x4002.
static_assert(fieldsOf(constantTen).significand == 0xA000000000000000 && fieldsOf(constantTen).signExponent == 0x4002);
static_assert(fieldsOf(constantTenDouble).significand == 0xA000000000000000);
static_assert(fieldsOf(constantTenth).significand == 0xCCCCCCCCCCCCD000 &&
              fieldsOf(constantTenth).signExponent == 0x3FFB);
// 2^64 - 1 fills all 64 significand bits. A conversion that went through double would round it to
// 2^64 and fail here.
static_assert(fieldsOf(constantLargest).significand == ~uint64_t{0} &&
              fieldsOf(constantLargest).signExponent == 0x403E);
// The magnitude 2^63 does not fit in int64_t, so this value catches a conversion that negates in
// the signed type. The sign bit 0x8000 joins 0x403E to give 0xC03E.
static_assert(fieldsOf(constantMinimum).significand == 0x8000000000000000 &&
              fieldsOf(constantMinimum).signExponent == 0xC03E);
// -3 is -1.5 * 2^1, so 0x4000 with the sign bit is 0xC000; 2.5 is 1.25 * 2^1 and shares the
// exponent field without the sign.
static_assert(fieldsOf(constantTable[3]).signExponent == 0xC000 && fieldsOf(constantTable[2]).signExponent == 0x4000);
static_assert(fieldsOf(-constantTen).signExponent == 0xC002 &&
              fieldsOf(absoluteValue(-constantTen)).signExponent == 0x4002);

namespace {

// Clobbers for the asm statements that reset or read the unit. They keep the compiler from holding
// a long double in an x87 register, or a pending memory store, across them.
#define X87_ALL "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// Copies the significand and the sign with exponent byte for byte, so signaling NaNs and
// unsupported encodings arrive unchanged and no floating-point instruction sees them on the way.
long double toLongDouble(ExtendedFields x)
{
    long double value = 0;
    std::memcpy(&value, &x.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &x.signExponent, 2);
    return value;
}

// Takes the flags as an argument because they must be read straight after the measured code. The
// padding bytes of the long double are never copied, so stray values there cannot cause a
// mismatch.
Outcome ofLongDouble(long double value, uint16_t flags)
{
    ExtendedFields x{};
    std::memcpy(&x.significand, &value, 8);
    std::memcpy(&x.signExponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return {x.significand, x.signExponent, flags};
}

// Reads the software status word at the moment of the call. The flags are sticky, so the caller
// resets the unit before the operation and runs nothing else that could raise a flag in between.
Outcome ofExtended(Extended value)
{
    return {fieldsOf(value).significand, fieldsOf(value).signExponent, storeStatusWord()};
}

// Runs compiled long double code on a freshly initialised unit and returns
// the exception flags it raised. The results leave through volatile stores,
// which must happen before the status word is read.
template <class Body>
uint16_t x87Flags(Body body)
{
    // fninit clears the flags, empties the register stack and restores the default control word:
    // all exceptions masked, 64-bit precision, round to nearest.
    asm volatile("fninit" ::: X87_ALL);
    body();
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status)::X87_ALL);
    // The mask drops the condition codes and the stack top, which depend on the instructions the
    // compiler chose and not on the result.
    return status & exceptionFlags;
}

// Compiled code and the class, each from a reset unit.
struct Pair {
    Outcome hardware;
    Outcome software;
};

// The order must match the names array in the arithmetic test, because both are indexed with i %
// 8.
enum class Arithmetic { add, subtract, multiply, divide, addAssign, subtractAssign, multiplyAssign, divideAssign };

Pair arithmetic(Arithmetic kind, ExtendedFields a, ExtendedFields b)
{
    // Volatile operands keep the compiler from computing the result at build time, which would
    // leave no flags in the unit.
    volatile long double la = toLongDouble(a), lb = toLongDouble(b);
    volatile long double lr;
    uint16_t flags = x87Flags([&] {
        // Loading an 80-bit value raises no flag, even for a signaling NaN or a denormal, so what
        // x87Flags returns comes from the operation.
        long double x = la, y = lb;
        switch (kind) {
        case Arithmetic::add: lr = x + y; break;
        case Arithmetic::subtract: lr = x - y; break;
        case Arithmetic::multiply: lr = x * y; break;
        case Arithmetic::divide: lr = x / y; break;
        case Arithmetic::addAssign:
            x += y;
            lr = x;
            break;
        case Arithmetic::subtractAssign:
            x -= y;
            lr = x;
            break;
        case Arithmetic::multiplyAssign:
            x *= y;
            lr = x;
            break;
        case Arithmetic::divideAssign:
            x /= y;
            lr = x;
            break;
        }
    });
    Extended x = extendedFromFields(a.significand, a.signExponent);
    Extended y = extendedFromFields(b.significand, b.signExponent);
    // The reset comes after both operands are built, so the status word holds the flags of the
    // operation alone.
    resetFpu();
    Extended r;
    switch (kind) {
    case Arithmetic::add: r = x + y; break;
    case Arithmetic::subtract: r = x - y; break;
    case Arithmetic::multiply: r = x * y; break;
    case Arithmetic::divide: r = x / y; break;
    // The compound forms are separate operators of the class and get their own cases. They work on
    // r, a copy of x, as the long double code works on its local x.
    case Arithmetic::addAssign:
        r = x;
        r += y;
        break;
    case Arithmetic::subtractAssign:
        r = x;
        r -= y;
        break;
    case Arithmetic::multiplyAssign:
        r = x;
        r *= y;
        break;
    case Arithmetic::divideAssign:
        r = x;
        r /= y;
        break;
    }
    return {ofLongDouble(lr, flags), ofExtended(r)};
}

// The six comparison operators, each as compiled on long double and on the
// class, with the relations it is true for (bits by Relation) and whether
// g++ compiles it to fucomip (quiet) or fcomip.
struct ComparisonOperator {
    const char* name;
    bool (*onLongDouble)(long double, long double);
    bool (*onExtended)(Extended, Extended);
    // A set of relations, one bit each. "<=" holds less and equal; "!=" also holds unordered,
    // since a NaN differs from everything, itself included.
    unsigned trueFor;
    // Equality tests are quiet: a quiet NaN raises nothing. The ordering operators raise invalid
    // for any NaN.
    bool quiet;
};

constexpr unsigned bit(Relation relation) { return 1u << static_cast<unsigned>(relation); }

const ComparisonOperator comparisonOperators[] = {
    {"==", [](long double x, long double y) { return x == y; }, [](Extended x, Extended y) { return x == y; },
     bit(Relation::equal), true},
    {"!=", [](long double x, long double y) { return x != y; }, [](Extended x, Extended y) { return x != y; },
     bit(Relation::less) | bit(Relation::greater) | bit(Relation::unordered), true},
    {"<", [](long double x, long double y) { return x < y; }, [](Extended x, Extended y) { return x < y; },
     bit(Relation::less), false},
    {"<=", [](long double x, long double y) { return x <= y; }, [](Extended x, Extended y) { return x <= y; },
     bit(Relation::less) | bit(Relation::equal), false},
    {">", [](long double x, long double y) { return x > y; }, [](Extended x, Extended y) { return x > y; },
     bit(Relation::greater), false},
    {">=", [](long double x, long double y) { return x >= y; }, [](Extended x, Extended y) { return x >= y; },
     bit(Relation::greater) | bit(Relation::equal), false},
};

// One operator on the unit and on the class, each from a reset unit: its
// result in low and the flags it alone raised. g++ compiles the long double
// operator to the instruction that the class imitates; clang compiles every
// one to fucomip, so a clang build takes the instruction g++ chooses itself.
Pair comparison(const ComparisonOperator& op, ExtendedFields a, ExtendedFields b)
{
#if defined(__clang__)
    CompareResult reference = x87::compare(a, b, op.quiet);
    // The instruction yields a relation, and the operator's result is whether that relation is in
    // trueFor. For two NaNs, "!=" gives 1 and "<=" gives 0.
    Outcome hardware{(op.trueFor & bit(reference.relation)) != 0, 0, reference.flags};
#else
    volatile long double la = toLongDouble(a), lb = toLongDouble(b);
    volatile bool result;
    // The result goes into a volatile bool inside the body, so the comparison has run before the
    // flags are read.
    uint16_t flags = x87Flags([&] { result = op.onLongDouble(la, lb); });
    Outcome hardware{result, 0, flags};
#endif
    Extended x = extendedFromFields(a.significand, a.signExponent);
    Extended y = extendedFromFields(b.significand, b.signExponent);
    resetFpu();
    bool software = op.onExtended(x, y);
    return {hardware, {software, 0, storeStatusWord()}};
}

::testing::AssertionResult same(const Pair& pair, const char* what, ExtendedFields a, ExtendedFields b)
{
    // Outcome equality covers the result bits and the flags together. The message prints the
    // operation name add for every caller; the text in what names the operator that was tested.
    if (pair.hardware == pair.software)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": "
                                         << describeMismatch(Operation::add, a, b, pair.hardware, pair.software);
}

}  // namespace

TEST(ExtendedClass, ArithmeticOperatorsMatchCompiledLongDouble)
{
    // The fixed seed makes a failure repeatable. The 200000 rounds give each of the eight
    // operators 25000 operand pairs.
    OperandSource source(0xC1A55);
    const char* names[] = {"+", "-", "*", "/", "+=", "-=", "*=", "/="};
    for (int i = 0; i < 200000; ++i) {
        ExtendedFields a = source.any();
        ExtendedFields b = source.partnerOf(a);
        auto kind = static_cast<Arithmetic>(i % 8);
        ASSERT_TRUE(same(arithmetic(kind, a, b), names[i % 8], a, b));
    }
}

// Each operator alone, so that the flags of one are not hidden by another's.
TEST(ExtendedClass, ComparisonOperatorsMatchCompiledLongDouble)
{
    OperandSource source(0xC0C0A);
    for (int i = 0; i < 100000; ++i) {
        ExtendedFields a = source.any();
        ExtendedFields b = source.partnerOf(a);
        for (const ComparisonOperator& op : comparisonOperators)
            ASSERT_TRUE(same(comparison(op, a, b), op.name, a, b));
    }
}

TEST(ExtendedClass, ConversionsMatchCompiledLongDouble)
{
    OperandSource source(0xD0B1E);
    for (int i = 0; i < 100000; ++i) {
        // Double to Extended: fld m64.
        ExtendedFields loaded, unused;
        // For fromDouble the significand field carries the raw bits of a double. The second
        // operand is there only because operandsFor fills two.
        source.operandsFor(Operation::fromDouble, loaded, unused);
        double d;
        std::memcpy(&d, &loaded.significand, 8);
        volatile double vd = d;
        volatile long double lr;
        // The conversion can raise flags: a subnormal double sets denormal, and a signaling NaN is
        // quieted and sets invalid.
        uint16_t flags = x87Flags([&] { lr = vd; });
        resetFpu();
        Extended fromDouble = vd;
        ASSERT_EQ(ofLongDouble(lr, flags), ofExtended(fromDouble)) << std::hex << loaded.significand;

        // Extended to double: fstp m64.
        ExtendedFields a = source.any();
        volatile long double la = toLongDouble(a);
        volatile double stored;
        // The store to a double is where rounding to 53 bits happens, so it has to take place
        // inside the measured body.
        flags = x87Flags([&] { stored = static_cast<double>(la); });
        resetFpu();
        double softStored = static_cast<double>(extendedFromFields(a.significand, a.signExponent));
        uint64_t hardBits, softBits;
        double hardStored = stored;
        // Comparing bits and not doubles keeps -0 apart from +0 and lets equal NaNs match.
        std::memcpy(&hardBits, &hardStored, 8);
        std::memcpy(&softBits, &softStored, 8);
        ASSERT_EQ(hardBits, softBits) << std::hex << a.signExponent << ":" << a.significand;
        ASSERT_EQ(flags, storeStatusWord()) << std::hex << a.signExponent << ":" << a.significand;

        // Whole numbers: fild, exact, for every integer type the class takes.
        ExtendedFields whole;
        source.operandsFor(Operation::fromInt64, whole, unused);
        // One 64-bit pattern is read as four types. All ones gives -1 as int64_t and int32_t, 2^64
        // - 1 as uint64_t and 2^32 - 1 as uint32_t.
        volatile int64_t w = static_cast<int64_t>(whole.significand);
        volatile uint64_t u = whole.significand;
        volatile int32_t w32 = static_cast<int32_t>(whole.significand);
        volatile uint32_t u32 = static_cast<uint32_t>(whole.significand);
        volatile long double lw, lu, lw32, lu32;
        flags = x87Flags([&] {
            lw = w;
            lu = u;
            lw32 = w32;
            lu32 = u32;
        });
        // Every 64-bit whole number fits the 64-bit significand, so no conversion may raise even
        // the precision flag.
        ASSERT_EQ(flags, 0);
        resetFpu();
        // No reset is needed between these four checks, since each expects zero flags. A flag
        // raised by one would also fail those after it.
        ASSERT_EQ(ofLongDouble(lw, 0), ofExtended(Extended(int64_t{w})));
        ASSERT_EQ(ofLongDouble(lu, 0), ofExtended(Extended(uint64_t{u})));
        ASSERT_EQ(ofLongDouble(lw32, 0), ofExtended(Extended(int32_t{w32})));
        ASSERT_EQ(ofLongDouble(lu32, 0), ofExtended(Extended(uint32_t{u32})));
    }
}

TEST(ExtendedClass, HelpersMatchTheUnit)
{
    OperandSource source(0x4E1B);
    for (int i = 0; i < 100000; ++i) {
        ExtendedFields a = source.any();
        Extended x = extendedFromFields(a.significand, a.signExponent);
        volatile long double la = toLongDouble(a);
        volatile long double absolute, negated;
        uint16_t flags = x87Flags([&] {
            absolute = __builtin_fabsl(la);
            negated = -la;
        });
        // fabs and fchs change only the sign bit and raise nothing, not even for a signaling NaN.
        ASSERT_EQ(flags, 0);
        resetFpu();
        ASSERT_EQ(ofLongDouble(absolute, 0), ofExtended(absoluteValue(x)));
        ASSERT_EQ(ofLongDouble(negated, 0), ofExtended(-x));
        ASSERT_EQ(examine(x), x87::examine(a));
        // Besides checking the three helpers above, this proves the status word is still clear, so
        // the flags compared after roundToWhole are its own.
        ASSERT_EQ(storeStatusWord(), 0);

        WholeResult whole = x87::toWhole(a);
        ASSERT_EQ(roundToWhole(x), whole.whole);
        ASSERT_EQ(storeStatusWord(), whole.flags);
        // Zero, infinity and NaN have no whole-number exponent to compare, so the check is limited
        // to normal operands.
        if (kindOf(a) == FieldKind::normal) {
            ASSERT_EQ(binaryExponent(x), x87::binaryExponent(a));
        }
    }
}

// The mixed forms the program writes: Extended with int, unsigned and
// double operands on either side, which convert exactly first.
TEST(ExtendedClass, MixedOperandsConvertFirst)
{
    OperandSource source(0x313ED);
    for (int i = 0; i < 50000; ++i) {
        ExtendedFields a = source.any();
        Extended x = extendedFromFields(a.significand, a.signExponent);
        volatile long double la = toLongDouble(a);
        // The remainder is 0 to 2000, so n runs from -1000 to 1000 and covers zero and both signs.
        volatile int n = static_cast<int>(source.any().significand % 2001) - 1000;
        volatile unsigned digit = static_cast<unsigned>(source.any().significand % 10);
        volatile double scale = 1e17;
        volatile long double r1, r2, r3, r4;
        uint16_t flags = x87Flags([&] {
            long double y = la;
            r1 = y * n;
            r2 = y * scale;
            r3 = y + digit;
            r4 = n / y;
        });
        resetFpu();
        Extended s1 = x * n;
        Extended s2 = x * scale;
        Extended s3 = x + digit;
        Extended s4 = n / x;
        // The flags passed here are 0 and go unused, because only the value fields are compared.
        // The flags of all four operations accumulate and are compared once at the end.
        ASSERT_EQ(ofLongDouble(r1, 0).low, fieldsOf(s1).significand);
        ASSERT_EQ(ofLongDouble(r1, 0).high, fieldsOf(s1).signExponent);
        ASSERT_EQ(ofLongDouble(r2, 0).low, fieldsOf(s2).significand);
        ASSERT_EQ(ofLongDouble(r2, 0).high, fieldsOf(s2).signExponent);
        ASSERT_EQ(ofLongDouble(r3, 0).low, fieldsOf(s3).significand);
        ASSERT_EQ(ofLongDouble(r3, 0).high, fieldsOf(s3).signExponent);
        ASSERT_EQ(ofLongDouble(r4, 0).low, fieldsOf(s4).significand);
        ASSERT_EQ(ofLongDouble(r4, 0).high, fieldsOf(s4).signExponent);
        ASSERT_EQ(flags, storeStatusWord());
    }
}

TEST(ExtendedClass, ControlAndStatusWords)
{
    resetFpu();
    EXPECT_EQ(storeControlWord(), 0x037F);
    EXPECT_EQ(storeStatusWord(), 0);
    // Differs from the reset value 0x037F, so reading it back shows that the load took effect.
    loadControlWord(0x1332);
    EXPECT_EQ(storeControlWord(), 0x1332);
    // From here to the next reset the flags pile up, and each expectation names the earlier flags
    // plus the new one.
    Extended third = Extended(1) / 3;
    EXPECT_EQ(storeStatusWord(), flagPrecision);
    Extended tiny = extendedFromFields(0x8000000000000000, 1);
    // A third of the smallest normal is both below the normal range and inexact, so underflow
    // joins precision. Both operands are normal, so the denormal flag stays clear until the
    // comparison reads the result.
    Extended denormal = tiny * third;
    EXPECT_EQ(storeStatusWord(), flagPrecision | flagUnderflow);
    EXPECT_TRUE(denormal < tiny);
    EXPECT_EQ(storeStatusWord(), flagPrecision | flagUnderflow | flagDenormal);
    waitFpu();
    EXPECT_EQ(storeStatusWord(), flagPrecision | flagUnderflow | flagDenormal);
    resetFpu();
    EXPECT_EQ(storeControlWord(), 0x037F);
    EXPECT_EQ(storeStatusWord(), 0);
    // Doubling the largest finite value overflows to infinity under rounding to nearest; overflow
    // is reported together with precision.
    Extended overflow = extendedFromFields(~uint64_t{0}, 0x7FFE) * 2;
    EXPECT_EQ(storeStatusWord(), flagOverflow | flagPrecision);
    EXPECT_EQ(examine(overflow), examineInfinity);
}

// Each thread has its own unit, which starts as after fninit before anything
// resets it: the software pair as the x87 unit's in a thread started from a
// reset unit, whatever the starting thread's software unit holds.
TEST(ExtendedClass, AThreadStartsFromAResetUnit)
{
    resetFpu();
    // Gives this thread's software unit a control word and a flag that a fresh unit does not have,
    // so that a leak into the new thread would show.
    loadControlWord(0x1332);
    Extended third = Extended(1) / 3;
    ASSERT_EQ(storeStatusWord(), flagPrecision);
    // A new thread can inherit the floating-point environment of its creator, so the hardware unit
    // is reset before the thread starts.
    asm volatile("fninit" ::: X87_ALL);
    // The starting values are all wrong answers, so a store that did not happen would fail the
    // checks below.
    uint16_t unitControl = 0, unitStatus = 0xFFFF, softControl = 0, softStatus = 0xFFFF;
    // Joining at once keeps the captured locals alive and makes the thread's writes visible before
    // they are read.
    std::thread([&] {
        asm volatile("fnstcw %0\n\tfnstsw %1" : "=m"(unitControl), "=m"(unitStatus));
        softControl = storeControlWord();
        softStatus = storeStatusWord();
    }).join();
    EXPECT_EQ(unitControl, 0x037F);
    EXPECT_EQ(unitStatus & exceptionFlags, 0);
    EXPECT_EQ(softControl, unitControl);
    EXPECT_EQ(softStatus, unitStatus & exceptionFlags);
    // The new thread must not have disturbed this thread's state either.
    EXPECT_EQ(storeControlWord(), 0x1332);
    EXPECT_EQ(storeStatusWord(), flagPrecision);
    EXPECT_EQ(fieldsOf(third).signExponent, 0x3FFD);
    // Returns the control word to its default for whatever test runs next on this thread.
    resetFpu();
}
