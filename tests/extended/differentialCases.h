// One operation of the differential tests, run on the x87 unit and on the
// software core, with the operands that exercise it.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "extended/ExtendedFields.h"

enum class Operation : uint8_t {
    add,
    subtract,
    multiply,
    divide,
    addReversed,
    subtractReversed,
    multiplyReversed,
    divideReversed,
    compareQuiet,
    compareSignaling,
    toDouble,
    fromDouble,
    toWhole,
    fromInt64,
    fromInt32,
    examine,
    negate,
    absolute,
    binaryExponent,
};

constexpr int operationCount = static_cast<int>(Operation::binaryExponent) + 1;

const char* operationName(Operation operation);

// A result of any operation as bits: the 10 bytes of an Extended, a double or
// an int64 in low (high 0), a relation or fxam bits in low; and the flags.
struct Outcome {
    uint64_t low;
    uint16_t high;
    uint16_t flags;

    bool operator==(const Outcome&) const = default;
};

// The operations that take no Extended read their operand from a.significand:
// the bits of the double, or the whole number.
Outcome hardwareOutcome(Operation operation, ExtendedFields a, ExtendedFields b);
Outcome softwareOutcome(Operation operation, ExtendedFields a, ExtendedFields b);

// "operation a b: x87 ... soft ..." with every field in hex.
std::string describeMismatch(Operation operation, ExtendedFields a, ExtendedFields b, Outcome hardware,
                             Outcome software);

// Operands that reach every class and every edge: zeros, denormals and
// pseudo-denormals, normals near 1 and near both ends of the range and of the
// double range, infinities, NaNs, unsupported encodings; second operands close
// to the first for cancellation and small odd factors for ties.
class OperandSource {
public:
    explicit OperandSource(uint64_t seed) : engine(seed) {}

    ExtendedFields any();
    ExtendedFields partnerOf(ExtendedFields a);
    // The operands for one operation: a from any(), b from partnerOf(a), or
    // a double's bits, a whole number, a normal as each operation needs.
    void operandsFor(Operation operation, ExtendedFields& a, ExtendedFields& b);

private:
    uint64_t bits() { return engine(); }
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(engine() % bound); }
    uint64_t significand();
    uint16_t normalExponent();
    uint64_t doubleBits();
    int64_t wholeNumber();

    std::mt19937_64 engine;
};

// Runs count operations from seed, each on both units; returns the mismatch
// count and describes the first few through report.
uint64_t runSample(uint64_t seed, uint64_t count, void (*report)(const std::string& line), uint64_t reportLimit);
