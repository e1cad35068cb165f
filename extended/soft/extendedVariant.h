// Extended in software: the x87 unit's 80-bit format and its results, bit for
// bit, on any processor. Every operation rounds once, as the unit does under
// 64-bit precision and rounding to nearest-even, and ends with the same trap
// check against the control word.
#pragma once

#include <stdint.h>

#include "extended/ExtendedFields.h"
#include "extended/soft/classifyFields.h"
#include "extended/soft/fieldLayout.h"
#include "extended/soft/fpuEnvironment.h"
#include "extended/soft/fromDouble.h"
#include "extended/soft/fromInteger.h"
#include "extended/soft/softOperations.h"
#include "wideInteger.h"

struct Extended;

// The checked operations: each computes on the fields, settles the flags and
// traps on an unmasked exception at the location of its caller. Out of line,
// so that the return address is the statement that used the operator.
[[gnu::noinline]] Extended addExtended(Extended a, Extended b);
[[gnu::noinline]] Extended subtractExtended(Extended a, Extended b);
[[gnu::noinline]] Extended multiplyExtended(Extended a, Extended b);
[[gnu::noinline]] Extended divideExtended(Extended a, Extended b);
// The comparison in full, for operands other than normal numbers and zeros.
[[gnu::noinline]] Relation compareExtended(Extended a, Extended b, bool quiet);
[[gnu::noinline]] double storeDouble(Extended x);
// fistp m64: x rounded to a whole number, ties to even. Precondition:
// |x| < 2^63; beyond it, or for a NaN, invalid is raised as by fistp and the
// result is INT64_MIN.
[[gnu::noinline]] int64_t roundToWhole(Extended x);
// Only a subnormal or signaling NaN double raises a flag on loading.
[[gnu::noinline]] void settleDoubleLoad(uint64_t bits);

struct Extended {
    // The fields of ExtendedFields, in its layout: the significand in the low
    // 64 bits, the sign and exponent in the next 16, the rest zero. One
    // integer, so that it is always written and read whole, in two registers.
    Wide bits;

    Extended() = default;
    constexpr Extended(int32_t value) : Extended(fieldsFromInt64(value)) {}
    constexpr Extended(uint32_t value) : Extended(fieldsFromUint64(value)) {}
    constexpr Extended(int64_t value) : Extended(fieldsFromInt64(value)) {}
    constexpr Extended(uint64_t value) : Extended(fieldsFromUint64(value)) {}
    constexpr Extended(double value) : Extended(fieldsFromDouble(__builtin_bit_cast(uint64_t, value)).value())
    {
        if (!__builtin_is_constant_evaluated() && doubleLoadFlags(__builtin_bit_cast(uint64_t, value)))
            settleDoubleLoad(__builtin_bit_cast(uint64_t, value));
    }
    constexpr explicit Extended(ExtendedFields fields)
        : bits(static_cast<Wide>(fields.signExponent) << 64 | fields.significand)
    {}

    // fstp m64: rounded once to double; overflow and a signaling NaN trap
    // when unmasked.
    explicit operator double() const { return storeDouble(*this); }

    Extended& operator+=(Extended b) { return *this = addExtended(*this, b); }
    Extended& operator-=(Extended b) { return *this = subtractExtended(*this, b); }
    Extended& operator*=(Extended b) { return *this = multiplyExtended(*this, b); }
    Extended& operator/=(Extended b) { return *this = divideExtended(*this, b); }
};

constexpr Extended extendedFromFields(uint64_t significand, uint16_t signExponent)
{
    return Extended(ExtendedFields{significand, signExponent});
}

constexpr ExtendedFields fieldsOf(Extended x)
{
    return {static_cast<uint64_t>(x.bits), static_cast<uint16_t>(x.bits >> 64)};
}

// The end of every checked arithmetic operation: the flags of its result
// settled, a trap located at caller, then the result as an Extended.
inline Extended settledResult(SoftResult result, const void* caller)
{
    settleFlags(result.flags, caller);
    return extendedFromFields(result.significand, result.signExponent);
}

inline Extended operator+(Extended a, Extended b) { return addExtended(a, b); }
inline Extended operator-(Extended a, Extended b) { return subtractExtended(a, b); }
inline Extended operator*(Extended a, Extended b) { return multiplyExtended(a, b); }
inline Extended operator/(Extended a, Extended b) { return divideExtended(a, b); }

// fchs and fabs: only the sign bit changes, never a flag, not even for a NaN.
constexpr Wide signBitOfBits = static_cast<Wide>(fieldSignBit) << 64;

constexpr Extended operator-(Extended x)
{
    x.bits ^= signBitOfBits;
    return x;
}

constexpr Extended absoluteValue(Extended x)
{
    x.bits &= ~signBitOfBits;
    return x;
}

// Normal numbers and zeros compare inline and raise nothing; the rest, which
// may raise invalid or denormal, out of line.
inline Relation relationOf(Extended a, Extended b, bool quiet)
{
    ExtendedFields x = fieldsOf(a);
    ExtendedFields y = fieldsOf(b);
    if (isOrdinaryOrZero(x) && isOrdinaryOrZero(y)) [[likely]]
        return ordinaryRelation(x, y);
    return compareExtended(a, b, quiet);
}

// As g++ compiles the operators on the x87 unit: == and != with fucomi,
// which is invalid only for signaling NaNs and unsupported operands; the
// orderings with fcomi, invalid for any NaN. An unordered pair compares
// unequal and neither less nor greater.
inline bool operator==(Extended a, Extended b) { return relationOf(a, b, true) == Relation::equal; }
inline bool operator!=(Extended a, Extended b) { return relationOf(a, b, true) != Relation::equal; }
inline bool operator<(Extended a, Extended b) { return relationOf(a, b, false) == Relation::less; }
inline bool operator>(Extended a, Extended b) { return relationOf(a, b, false) == Relation::greater; }
inline bool operator<=(Extended a, Extended b)
{
    Relation relation = relationOf(a, b, false);
    return relation == Relation::less || relation == Relation::equal;
}
inline bool operator>=(Extended a, Extended b)
{
    Relation relation = relationOf(a, b, false);
    return relation == Relation::greater || relation == Relation::equal;
}

// What fxam reports of x, in the bits of the status word: the class in C3,
// C2 and C0 and the sign in C1. It raises nothing.
constexpr uint16_t examineClassBits = 0x4500;
constexpr uint16_t examineSignBit = 0x0200;
constexpr uint16_t examineUnsupported = 0x0000;
constexpr uint16_t examineNan = 0x0100;
constexpr uint16_t examineInfinity = 0x0500;

inline uint16_t examine(Extended x) { return examineFields(fieldsOf(x)); }

// The unbiased binary exponent, as fxtract gives it.
// Precondition: x is a normal number (not zero, subnormal, infinite or NaN).
inline int32_t binaryExponent(Extended x) { return binaryExponentOf(fieldsOf(x)); }

// Control word 0x037F and a clear status word, as after fninit.
inline void resetFpu() { fpuEnvironment = {resetControlWord, 0}; }

// Clears every exception flag; the control word stays.
inline void clearFpuFlags() { fpuEnvironment.statusWord = 0; }

// Every trap is raised by a checked operation (one unmasked by a control-word
// load, by the next): a wait has nothing to raise.
inline void waitFpu() {}

inline void loadControlWord(uint16_t word) { fpuEnvironment.controlWord = word; }

inline uint16_t storeControlWord() { return fpuEnvironment.controlWord; }

// The exception flags accumulated since the last reset.
inline uint16_t storeStatusWord() { return fpuEnvironment.statusWord; }
