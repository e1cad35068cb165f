// The same operations on this machine's x87 unit: every one runs after
// fninit (control word 0x037F, every exception masked, flags clear) and
// reports its result with the exception flags of the status word.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended/soft/softOperations.h"

namespace x87 {

// fninit empties the whole register stack.
#define X87_CLOBBERS "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// The 10 stored bytes of an Extended as fldt and fstpt see them.
struct alignas(16) Register {
    // fldt and fstpt touch bytes 0 to 9 only: the significand in 0 to 7, low byte first, then the
    // word of sign and exponent in 8 and 9. The last six bytes are padding up to the 16-byte
    // alignment.
    unsigned char bytes[16];
};

// Copies bits and never converts a value, so signaling NaNs and unnormal encodings reach the unit
// unchanged; fldt itself neither quiets nor normalizes them. For 1.0, significand
// 0x8000000000000000 and signExponent 0x3FFF become seven zero bytes, then 80 FF 3F.
inline Register toRegister(ExtendedFields x)
{
    Register r{};
    std::memcpy(r.bytes, &x.significand, 8);
    std::memcpy(r.bytes + 8, &x.signExponent, 2);
    return r;
}

// The inverse of toRegister, again bit for bit, so results can be compared exactly, NaN payloads
// and the sign of zero included. The padding is ignored.
inline ExtendedFields fromRegister(const Register& r)
{
    ExtendedFields x{};
    std::memcpy(&x.significand, r.bytes, 8);
    std::memcpy(&x.signExponent, r.bytes + 8, 2);
    return x;
}

// st(0) = a, st(1) = b, then the operation on st(0), result popped to memory.
#define X87_BINARY(name, instruction)                                                                                  \
    inline SoftResult name(ExtendedFields a, ExtendedFields b)                                                         \
    {                                                                                                                  \
        Register ra = toRegister(a), rb = toRegister(b), rr{};                                                         \
        uint16_t status;                                                                                               \
        asm volatile("fninit\n\t"                                                                                      \
                     "fldt %3\n\t"                                                                                     \
                     "fldt %2\n\t" instruction "\n\t"                                                                  \
                     "fnstsw %%ax\n\t"                                                                                 \
                     "fstpt %0\n\t"                                                                                    \
                     "fstp %%st(0)"                                                                                    \
                     : "=m"(rr), "=a"(status)                                                                          \
                     : "m"(ra), "m"(rb)                                                                                \
                     : X87_CLOBBERS);                                                                                  \
        return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));                           \
    }

// The binary forms with a in st(0) and b in st(1); the reversed forms with b
// in st(0), as a compiler may equally allocate them.
#define X87_BINARY_REVERSED(name, instruction)                                                                         \
    inline SoftResult name(ExtendedFields a, ExtendedFields b)                                                         \
    {                                                                                                                  \
        Register ra = toRegister(a), rb = toRegister(b), rr{};                                                         \
        uint16_t status;                                                                                               \
        asm volatile("fninit\n\t"                                                                                      \
                     "fldt %2\n\t"                                                                                     \
                     "fldt %3\n\t" instruction "\n\t"                                                                  \
                     "fnstsw %%ax\n\t"                                                                                 \
                     "fstpt %0\n\t"                                                                                    \
                     "fstp %%st(0)"                                                                                    \
                     : "=m"(rr), "=a"(status)                                                                          \
                     : "m"(ra), "m"(rb)                                                                                \
                     : X87_CLOBBERS);                                                                                  \
        return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));                           \
    }

// Both families compute a op b and differ only in which operand is on top of the stack. For a = 5
// and b = 3, subtract has st(0) = 5 and fsub gives 5 - 3; subtractReversed has st(0) = 3 and st(1)
// = 5, and fsubr gives st(1) - st(0), again 2. Swapping fsub with fsubr, or fdiv with fdivr, would
// reverse the operands.
X87_BINARY(add, "fadd %%st(1), %%st")
X87_BINARY(subtract, "fsub %%st(1), %%st")
X87_BINARY(multiply, "fmul %%st(1), %%st")
X87_BINARY(divide, "fdiv %%st(1), %%st")
X87_BINARY_REVERSED(addReversed, "fadd %%st(1), %%st")
X87_BINARY_REVERSED(subtractReversed, "fsubr %%st(1), %%st")
X87_BINARY_REVERSED(multiplyReversed, "fmul %%st(1), %%st")
X87_BINARY_REVERSED(divideReversed, "fdivr %%st(1), %%st")

#undef X87_BINARY
#undef X87_BINARY_REVERSED

// fucomip (quiet) or fcomip with a in st(0): the flags say a ? b.
inline CompareResult compare(ExtendedFields a, ExtendedFields b, bool quiet)
{
    // b is loaded first so that a ends up in st(0). Quiet or not decides what a quiet NaN does:
    // fcomip raises invalid for it, fucomip does not; a signaling NaN raises invalid in both.
    Register ra = toRegister(a), rb = toRegister(b);
    uint16_t status;
    // Taken from the processor flags that the comparison sets directly. Both operands are loaded
    // before any of these is written, so the compiler may reuse an address register for an output.
    uint8_t zero, parity, carry;
    if (quiet)
        asm volatile("fninit\n\tfldt %5\n\tfldt %4\n\tfucomip %%st(1), %%st\n\t"
                     "setz %1\n\tsetp %2\n\tsetc %3\n\tfnstsw %%ax\n\tfstp %%st(0)"
                     : "=a"(status), "=q"(zero), "=q"(parity), "=q"(carry)
                     : "m"(ra), "m"(rb)
                     : X87_CLOBBERS, "cc");
    else
        asm volatile("fninit\n\tfldt %5\n\tfldt %4\n\tfcomip %%st(1), %%st\n\t"
                     "setz %1\n\tsetp %2\n\tsetc %3\n\tfnstsw %%ax\n\tfstp %%st(0)"
                     : "=a"(status), "=q"(zero), "=q"(parity), "=q"(carry)
                     : "m"(ra), "m"(rb)
                     : X87_CLOBBERS, "cc");
    // Parity has to be tested first: an unordered comparison sets zero, parity and carry together,
    // and would otherwise read as equal. For a = 1 and b = 2 only carry is set, which gives less.
    Relation relation = parity  ? Relation::unordered
                        : zero  ? Relation::equal
                        : carry ? Relation::less
                                : Relation::greater;
    // The raw status word also holds the stack top, 7 after two loads and one pop (0x3800), so it
    // has to be masked before it is compared with software flags.
    return {relation, static_cast<uint16_t>(status & exceptionFlags)};
}

// fstp m64.
inline DoubleResult toDouble(ExtendedFields x)
{
    Register rx = toRegister(x);
    // Kept as raw bits so that NaN payloads and signed zeros can be compared exactly.
    uint64_t bits;
    uint16_t status;
    // The status is read after the store, because fstpl does the rounding to double and raises its
    // flags. A value of 1e600 stores infinity with overflow and precision set; reading earlier
    // would miss both.
    asm volatile("fninit\n\tfldt %2\n\tfstpl %0\n\tfnstsw %%ax" : "=m"(bits), "=a"(status) : "m"(rx) : X87_CLOBBERS);
    return {bits, static_cast<uint16_t>(status & exceptionFlags)};
}

// fld m64.
inline SoftResult fromDouble(uint64_t bits)
{
    Register rr{};
    uint16_t status;
    // Widening is exact, but the load can still raise flags: a denormal double raises denormal,
    // and a signaling NaN raises invalid and arrives quieted. 0x7FF0000000000001 becomes
    // significand 0xC000000000000800. Passing the operand as an integer keeps it from being
    // quieted beforehand.
    asm volatile("fninit\n\tfldl %2\n\tfnstsw %%ax\n\tfstpt %0" : "=m"(rr), "=a"(status) : "m"(bits) : X87_CLOBBERS);
    return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));
}

// fistp m64 under rounding to nearest-even.
inline WholeResult toWhole(ExtendedFields x)
{
    Register rx = toRegister(x);
    int64_t whole;
    uint16_t status;
    // Ties go to even: 2.5 gives 2 and 3.5 gives 4, both with precision set. NaN, infinity and
    // values out of range store 0x8000000000000000 with invalid set; -2^63 stores the same bits
    // without it, so the flags are needed to tell them apart.
    asm volatile("fninit\n\tfldt %2\n\tfistpll %0\n\tfnstsw %%ax" : "=m"(whole), "=a"(status) : "m"(rx) : X87_CLOBBERS);
    return {whole, static_cast<uint16_t>(status & exceptionFlags)};
}

// fild m64 and fild m32.
inline SoftResult fromInt64(int64_t value)
{
    Register rr{};
    uint16_t status;
    // Exact for every int64_t, since the significand has 64 bits: 2^63 - 1 becomes significand
    // 0xFFFFFFFFFFFFFFFE with exponent field 0x403D.
    asm volatile("fninit\n\tfildll %2\n\tfnstsw %%ax\n\tfstpt %0" : "=m"(rr), "=a"(status) : "m"(value) : X87_CLOBBERS);
    return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));
}

// fildl reads four bytes, so the operand must stay an int32_t; the suffix and the type have to
// change together.
inline SoftResult fromInt32(int32_t value)
{
    Register rr{};
    uint16_t status;
    asm volatile("fninit\n\tfildl %2\n\tfnstsw %%ax\n\tfstpt %0" : "=m"(rr), "=a"(status) : "m"(value) : X87_CLOBBERS);
    return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));
}

// fxam: C3, C2, C1, C0 of the status word.
inline uint16_t examine(ExtendedFields x)
{
    Register rx = toRegister(x);
    uint16_t status;
    asm volatile("fninit\n\tfldt %1\n\tfxam\n\tfnstsw %%ax\n\tfstp %%st(0)" : "=a"(status) : "m"(rx) : X87_CLOBBERS);
    // The mask keeps C3 (0x4000), C2 (0x0400), C1 (0x0200) and C0 (0x0100) and drops the stack top
    // between them. C1 is the sign: -1.0 gives 0x0600, a normal number with the sign set, and +0
    // gives 0x4000.
    return status & 0x4700;
}

// fchs or fabs, with the flags they raise (none).
inline SoftResult signChange(ExtendedFields x, bool absolute)
{
    // Both instructions change the sign bit alone, even of a NaN, so a signaling NaN stays
    // signaling and raises nothing.
    Register rx = toRegister(x), rr{};
    uint16_t status;
    if (absolute)
        asm volatile("fninit\n\tfldt %2\n\tfabs\n\tfnstsw %%ax\n\tfstpt %0"
                     : "=m"(rr), "=a"(status)
                     : "m"(rx)
                     : X87_CLOBBERS);
    else
        asm volatile("fninit\n\tfldt %2\n\tfchs\n\tfnstsw %%ax\n\tfstpt %0"
                     : "=m"(rr), "=a"(status)
                     : "m"(rx)
                     : X87_CLOBBERS);
    return softResult(fromRegister(rr), static_cast<uint16_t>(status & exceptionFlags));
}

// fxtract's exponent, taken whole with fistp. Precondition: x is normal.
inline int32_t binaryExponent(ExtendedFields x)
{
    Register rx = toRegister(x);
    int64_t whole;
    // fxtract leaves the significand in st(0) above the exponent in st(1), so the first fstp
    // discards the significand and fistpll stores the exponent: 8.0 gives 3, 0.75 gives -1. Zero
    // breaks the precondition: its exponent is minus infinity, stored as 0x8000000000000000, and
    // the cast below would turn that into 0, the exponent of 1.0.
    asm volatile("fninit\n\tfldt %1\n\tfxtract\n\tfstp %%st(0)\n\tfistpll %0" : "=m"(whole) : "m"(rx) : X87_CLOBBERS);
    // The narrowing loses nothing for normal numbers, whose exponents run from -16382 to 16383.
    return static_cast<int32_t>(whole);
}

#undef X87_CLOBBERS

}  // namespace x87
