// Traps of the software Extended: under the program's control word 0x1332 an
// unmasked invalid, zero-divide or overflow ends the process through
// raiseFault with the fault the x87 unit would have raised, located at the
// statement that used the operator. Each case runs in a child process, whose
// fault handler records the fault.
#include <gtest/gtest.h>

#include "extended/soft/extendedVariant.h"
#include "faultRecorder.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t programControlWord = 0x1332;
constexpr uint16_t everythingUnmasked = 0x1300;

// Operands read at run time, so that nothing is decided while compiling.
volatile double zeroDouble = 0;
volatile double oneDouble = 1;
volatile double hugeDouble = 1e300;
volatile double infinityDouble = __builtin_inf();
volatile double quietNanDouble = __builtin_nan("");
volatile uint64_t signalingNanBits = 0x7FF0000000000001;

Extended one() { return Extended(static_cast<double>(oneDouble)); }
Extended zero() { return Extended(static_cast<double>(zeroDouble)); }
Extended largest() { return extendedFromFields(~uint64_t{0}, 0x7FFE); }
Extended smallestNormal() { return extendedFromFields(0x8000000000000000, 1); }

volatile bool sink;
volatile int64_t wholeSink;
volatile double doubleSink;

void keep(Extended x) { sink = fieldsOf(x).significand == 1; }

[[gnu::noinline]] void infinityTimesZero() { keep(Extended(static_cast<double>(infinityDouble)) * zero()); }
[[gnu::noinline]] void largestTimesTwo() { keep(largest() * 2); }
[[gnu::noinline]] void hugeToDouble()
{
    Extended huge = Extended(static_cast<double>(hugeDouble)) * Extended(static_cast<double>(hugeDouble));
    doubleSink = static_cast<double>(huge);
}
[[gnu::noinline]] void oneOverZero() { keep(one() / zero()); }
[[gnu::noinline]] void zeroOverZero() { keep(zero() / zero()); }
[[gnu::noinline]] void infinityMinusInfinity()
{
    Extended infinity = Extended(static_cast<double>(infinityDouble));
    keep(infinity - infinity);
}
[[gnu::noinline]] void quietNanLess() { sink = Extended(static_cast<double>(quietNanDouble)) < one(); }
[[gnu::noinline]] void quietNanEqual() { sink = Extended(static_cast<double>(quietNanDouble)) == one(); }
[[gnu::noinline]] void signalingNanLoad() { keep(Extended(__builtin_bit_cast(double, uint64_t{signalingNanBits}))); }
[[gnu::noinline]] void hugeToWhole() { wholeSink = roundToWhole(Extended(static_cast<double>(hugeDouble))); }
[[gnu::noinline]] void unsupportedPlusOne() { keep(extendedFromFields(0x4000000000000000, 0x3FFF) + one()); }
[[gnu::noinline]] void oneThird() { keep(one() / 3); }
[[gnu::noinline]] void underflow() { keep(smallestNormal() / 3); }
[[gnu::noinline]] void denormalOperand() { keep(extendedFromFields(1, 0) * 4); }

// The first statement overflows unless second is set; the next one always.
[[gnu::noinline]] void twoStatements(bool second)
{
    Extended factor = second ? 1 : 2;
    keep(largest() * factor);
    keep(largest() * 4);
}
[[gnu::noinline]] void firstOfTwo() { twoStatements(false); }
[[gnu::noinline]] void secondOfTwo() { twoStatements(true); }

// A flag raised while masked, then unmasked by loading the program's control
// word: the load itself raises nothing, the next operation does, even one
// that raises no flag of its own.
[[gnu::noinline]] void overflowThenUnmask()
{
    keep(largest() * 2);
    loadControlWord(programControlWord);
}
[[gnu::noinline]] void overflowUnmaskThenExactSum()
{
    overflowThenUnmask();
    keep(one() + one());
}

struct TrapCase {
    const char* name;
    void (*body)();
    uint32_t fault;  // 0: runs through
};

const TrapCase programCases[] = {
    {"infinity * 0", infinityTimesZero, faultFloatInvalid},
    {"largest * 2", largestTimesTwo, faultFloatOverflow},
    {"double(1e600)", hugeToDouble, faultFloatOverflow},
    {"1 / 0", oneOverZero, faultFloatDivideByZero},
    {"0 / 0", zeroOverZero, faultFloatInvalid},
    {"infinity - infinity", infinityMinusInfinity, faultFloatInvalid},
    {"NaN < 1", quietNanLess, faultFloatInvalid},
    {"NaN == 1", quietNanEqual, 0},
    {"signaling NaN double", signalingNanLoad, faultFloatInvalid},
    {"roundToWhole(1e300)", hugeToWhole, faultFloatInvalid},
    {"unnormal + 1", unsupportedPlusOne, faultFloatInvalid},
    {"1 / 3", oneThird, 0},
    {"smallest normal / 3", underflow, 0},
    {"denormal * 4", denormalOperand, 0},
};

// Each case in a child under the control word: it faults with its code, or
// not at all when its code is 0.
template <size_t count>
void expectFaults(uint16_t controlWord, const TrapCase (&cases)[count])
{
    for (const TrapCase& trapCase : cases) {
        FaultRecord record;
        bool faulted = runInChild(controlWord, trapCase.body, record);
        EXPECT_EQ(faulted, trapCase.fault != 0) << trapCase.name;
        if (faulted) {
            EXPECT_EQ(record.code, trapCase.fault) << trapCase.name;
        }
    }
}

}  // namespace

TEST(ExtendedTraps, ProgramControlWordTrapsInvalidZeroDivideOverflow)
{
    expectFaults(programControlWord, programCases);
}

TEST(ExtendedTraps, ResetControlWordTrapsNothing)
{
    for (const TrapCase& trapCase : programCases) {
        FaultRecord record;
        EXPECT_FALSE(runInChild(0x037F, trapCase.body, record)) << trapCase.name;
    }
}

TEST(ExtendedTraps, FlagUnmaskedByALoadTrapsAtTheNextOperation)
{
    const TrapCase cases[] = {
        {"load alone", overflowThenUnmask, 0},
        {"load, then 1 + 1", overflowUnmaskThenExactSum, faultFloatOverflow},
    };
    expectFaults(resetControlWord, cases);
}

// With every exception unmasked the fault is the one the system reports for
// the status word: invalid, zero-divide, overflow, then denormal or
// underflow (one code), then precision.
TEST(ExtendedTraps, EveryUnmaskedFlagTrapsInOrder)
{
    const TrapCase cases[] = {
        {"1 / 3", oneThird, faultFloatInexact},
        {"smallest normal / 3", underflow, faultFloatUnderflow},
        {"denormal * 4", denormalOperand, faultFloatUnderflow},
        {"largest * 2", largestTimesTwo, faultFloatOverflow},
        {"1 / 0", oneOverZero, faultFloatDivideByZero},
        {"0 / 0", zeroOverZero, faultFloatInvalid},
    };
    for (const TrapCase& trapCase : cases) {
        FaultRecord record;
        ASSERT_TRUE(runInChild(everythingUnmasked, trapCase.body, record)) << trapCase.name;
        EXPECT_EQ(record.code, trapCase.fault) << trapCase.name;
    }
}

// The fault lies inside the function whose statement used the operator, is
// the same on every run, and differs between two statements.
TEST(ExtendedTraps, FaultLocatesTheStatement)
{
    FaultRecord first, again, second;
    ASSERT_TRUE(runInChild(programControlWord, firstOfTwo, first));
    ASSERT_TRUE(runInChild(programControlWord, firstOfTwo, again));
    ASSERT_TRUE(runInChild(programControlWord, secondOfTwo, second));
    EXPECT_EQ(first.address, again.address);
    EXPECT_NE(first.address, second.address);
    // Within the function's few hundred bytes (more with sanitizers), not in
    // the operator's own code elsewhere.
    constexpr uint32_t functionReach = 4096;
    uint32_t start = codeLocation(reinterpret_cast<const void*>(&twoStatements));
    EXPECT_GT(first.address, start);
    EXPECT_LT(first.address, start + functionReach);
    EXPECT_GT(second.address, start);
    EXPECT_LT(second.address, start + functionReach);
}
