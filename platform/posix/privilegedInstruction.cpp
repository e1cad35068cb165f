// Whether a faulting instruction is one that only the operating system may
// run, told from its bytes.
#include "platform/posix/faultCode.h"
#include "platform/posix/privilegedCode.h"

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

// Each processor names its decoder; one without a decoder does not build.
#if defined(__x86_64__) || defined(__i386__)
constexpr size_t longestInstruction = longestX86Instruction;

bool privilegedCode(const unsigned char* code, size_t length, bool)
{
    return privilegedX86Code(code, length, sizeof(void*) == 8);
}
#elif defined(__s390x__)
constexpr size_t longestInstruction = longestS390xInstruction;

bool privilegedCode(const unsigned char* code, size_t length, bool) { return privilegedS390xCode(code, length); }
#elif defined(__mips__)
constexpr size_t longestInstruction = longestMipsCode;

bool privilegedCode(const unsigned char* code, size_t length, bool)
{
    return privilegedMipsCode(code, length, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
}
#elif defined(__hppa__)
// None: Linux and qemu-hppa alike raise a privileged instruction as
// ILL_PRVOPC and a privileged register's as ILL_PRVREG, and an instruction
// that qemu does not take as privileged (pdc, diag) runs there as a no-op.
constexpr size_t longestInstruction = 1;

bool privilegedCode(const unsigned char*, size_t, bool) { return false; }
#elif defined(__m68k__)
constexpr size_t longestInstruction = longestM68kCode;

bool privilegedCode(const unsigned char* code, size_t length, bool) { return privilegedM68kCode(code, length); }
#else
constexpr size_t longestInstruction = 4;
constexpr bool bigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

#if defined(__aarch64__)
constexpr auto privilegedWord = privilegedAarch64Word;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr auto privilegedWord = privilegedRiscv64Word;
#elif defined(__powerpc__)
constexpr auto privilegedWord = privilegedPowerWord;
#elif defined(__arm__) && defined(__ARMEL__)
constexpr auto privilegedWord = privilegedArmWord;
#elif defined(__sparc__) && defined(__arch64__)
constexpr auto privilegedWord = privilegedSparcWord;
#else
#error "no privileged-instruction decoder for this processor"
#endif

// One 32-bit word; on ARM in the Thumb state two little-endian halfwords,
// the first the upper.
bool privilegedCode(const unsigned char* code, size_t length, bool thumb)
{
    if (length != longestInstruction)
        return false;
    if (thumb) {
        uint32_t first = code[0] | code[1] << 8;
        uint32_t second = code[2] | code[3] << 8;
        return privilegedThumbWord(first << 16 | second);
    }
    return privilegedWord(instructionWord(code, bigEndian));
}
#endif

}  // namespace

bool isPrivilegedInstruction(uintptr_t pc, bool thumb)
{
    unsigned char code[longestInstruction];
    return privilegedCode(code, readCode(pc, code, sizeof code), thumb);
}
