// The operations of the software Extended on the stored fields alone: each is
// a pure function giving the x87 unit's result and the exception flags it
// would set, under 64-bit precision, rounding to nearest-even and every
// exception masked.
#pragma once

#include <stdint.h>

#include "extended/ExtendedFields.h"
#include "extended/soft/classifyFields.h"

// Exception flags in their bit positions of the x87 status word.
constexpr uint16_t flagInvalid = 0x01;
constexpr uint16_t flagDenormal = 0x02;
constexpr uint16_t flagZeroDivide = 0x04;
constexpr uint16_t flagOverflow = 0x08;
constexpr uint16_t flagUnderflow = 0x10;
constexpr uint16_t flagPrecision = 0x20;
constexpr uint16_t exceptionFlags = 0x3F;

// An Extended result with its flags in the padding of the fields, so that it
// travels in two registers.
struct SoftResult {
    uint64_t significand;
    uint16_t signExponent;
    uint16_t flags;

    constexpr ExtendedFields value() const { return {significand, signExponent}; }
};

constexpr SoftResult softResult(ExtendedFields value, uint16_t flags)
{
    return {value.significand, value.signExponent, flags};
}

struct DoubleResult {
    uint64_t bits;  // the stored bits of the double
    uint16_t flags;
};

struct WholeResult {
    int64_t whole;
    uint16_t flags;
};

struct CompareResult {
    Relation relation;
    uint16_t flags;
};

// fadd, fsub, fmul, fdiv.
SoftResult addFields(ExtendedFields a, ExtendedFields b);
SoftResult subtractFields(ExtendedFields a, ExtendedFields b);
SoftResult multiplyFields(ExtendedFields a, ExtendedFields b);
SoftResult divideFields(ExtendedFields a, ExtendedFields b);

// fstp m64: the bits of the double.
DoubleResult fieldsToDouble(ExtendedFields x);

// fistp m64 under rounding to nearest-even.
WholeResult fieldsToWhole(ExtendedFields x);

// fucomi when quiet, fcomi when not: how a compares with b. (fxam and
// fxtract, which raise nothing, are in classifyFields.h.)
CompareResult compareFields(ExtendedFields a, ExtendedFields b, bool quiet);
