// Whether a faulting instruction is one that only the operating system may
// run, told from its bytes.
#include "platform/posix/faultCode.h"

#include <stddef.h>
#include <unistd.h>

namespace {

// The smallest page of these processors: a larger page starts at one of its
// boundaries too.
constexpr uintptr_t pageSize = 4096;

// Copies up to count bytes of code from pc without touching them: the kernel
// reads them for a write into a pipe, so an address that cannot be read (an
// execute-only page, a non-canonical jump target) fails that write instead of
// faulting inside the fault handler. Each page is written on its own, so an
// unreadable next page keeps the bytes before it. Returns the bytes read.
size_t readCode(uintptr_t pc, unsigned char* bytes, size_t count)
{
    int ends[2];
    if (pipe(ends) != 0)
        return 0;
    size_t copied = 0;
    while (copied < count) {
        uintptr_t at = pc + copied;
        size_t piece = count - copied;
        if (piece > pageSize - at % pageSize)
            piece = pageSize - at % pageSize;
        if (write(ends[1], reinterpret_cast<const void*>(at), piece) != static_cast<ssize_t>(piece))
            break;
        copied += piece;
    }
    if (copied > 0 && read(ends[0], bytes, copied) != static_cast<ssize_t>(copied))
        copied = 0;
    close(ends[0]);
    close(ends[1]);
    return copied;
}

#if defined(__x86_64__) || defined(__i386__)

// The longest x86 instruction; the processor refuses a longer one.
constexpr size_t longestInstruction = 15;

struct OpcodeRange {
    uint8_t first, last;
};

// One-byte opcodes: ins/outs, in/out with an immediate port, in/out with the
// port in dx, hlt, cli and sti.
constexpr OpcodeRange privilegedOneByte[] = {{0x6C, 0x6F}, {0xE4, 0xE7}, {0xEC, 0xEF}, {0xF4, 0xF4}, {0xFA, 0xFB}};

// Opcodes behind 0F: clts, sysret, invd, wbinvd; mov to and from control and
// debug registers; wrmsr, rdtsc and rdpmc (where the system forbids them),
// rdmsr; sysexit.
constexpr OpcodeRange privilegedTwoByte[] = {{0x06, 0x09}, {0x20, 0x23}, {0x30, 0x33}, {0x35, 0x35}};

bool inRanges(uint8_t opcode, const OpcodeRange* ranges, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (opcode >= ranges[i].first && opcode <= ranges[i].last)
            return true;
    return false;
}

// Segment overrides, operand and address size, lock and the repeats; on
// x86-64 also REX, which on i686 is inc and dec.
bool isPrefix(uint8_t byte)
{
    switch (byte) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:
    case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3: return true;
    default:
#if defined(__x86_64__)
        return (byte & 0xF0) == 0x40;
#else
        return false;
#endif
    }
}

// 0F 00 and 0F 01 choose the instruction by the reg field of their ModRM byte.
bool privilegedGroup(uint8_t group, uint8_t modrm)
{
    unsigned reg = (modrm >> 3) & 7;
    bool registerForm = (modrm >> 6) == 3;
    if (group == 0x00)
        return reg == 2 || reg == 3;  // lldt, ltr
    if (!registerForm)
        return reg == 2 || reg == 3 || reg == 6 || reg == 7;  // lgdt, lidt, lmsw, invlpg
    // lmsw from a register; xsetbv, swapgs, and rdtscp where forbidden.
    return reg == 6 || modrm == 0xD1 || modrm == 0xF8 || modrm == 0xF9;
}

bool privilegedCode(const unsigned char* code, size_t length)
{
    size_t at = 0;
    while (at < length && isPrefix(code[at]))
        ++at;
    if (at >= length)
        return false;
    if (code[at] != 0x0F)
        return inRanges(code[at], privilegedOneByte, sizeof privilegedOneByte / sizeof privilegedOneByte[0]);
    if (at + 1 >= length)
        return false;
    uint8_t second = code[at + 1];
    if (second == 0x00 || second == 0x01)
        return at + 2 < length && privilegedGroup(second, code[at + 2]);
    return inRanges(second, privilegedTwoByte, sizeof privilegedTwoByte / sizeof privilegedTwoByte[0]);
}

#elif defined(__aarch64__) || defined(__riscv)

// Instructions of one little-endian 32-bit word; a shorter compressed one is
// never privileged.
constexpr size_t longestInstruction = 4;

#if defined(__aarch64__)
// The system class (MSR, MRS, SYS, SYSL): its hints and barriers always run,
// so one refused here wanted a system register or operation of a higher
// exception level. Then the calls of the hypervisor and secure monitor (HVC,
// SMC) and the return from an exception (ERET).
bool privilegedWord(uint32_t word)
{
    return (word & 0xFFC00000) == 0xD5000000 || (word & 0xFFE0001E) == 0xD4000002 || word == 0xD69F03E0;
}
#else
// The SYSTEM opcode: a CSR access whose register belongs to the supervisor
// or machine level (bits 9 and 8 of its address, 29 and 28 of the word), or
// sret, mret, wfi and sfence.vma. ecall and ebreak are the program's own.
bool privilegedWord(uint32_t word)
{
    if ((word & 0x7F) != 0x73)
        return false;
    uint32_t kind = (word >> 12) & 7;
    if (kind != 0)
        return kind != 4 && (word >> 28 & 3) != 0;
    return word == 0x10200073 || word == 0x30200073 || word == 0x10500073 || (word >> 25) == 0x09;
}
#endif

bool privilegedCode(const unsigned char* code, size_t length)
{
    return length == longestInstruction &&
           privilegedWord(code[0] | code[1] << 8 | code[2] << 16 | static_cast<uint32_t>(code[3]) << 24);
}

#endif

}  // namespace

bool isPrivilegedInstruction(uintptr_t pc)
{
    unsigned char code[longestInstruction];
    return privilegedCode(code, readCode(pc, code, sizeof code));
}
