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

#if defined(__x86_64__) || defined(__i386__)
constexpr size_t longestInstruction = longestX86Instruction;

bool privilegedCode(const unsigned char* code, size_t length)
{
    return privilegedX86Code(code, length, sizeof(void*) == 8);
}
#else
// One little-endian 32-bit word.
constexpr size_t longestInstruction = 4;

bool privilegedCode(const unsigned char* code, size_t length)
{
    if (length != longestInstruction)
        return false;
    uint32_t word = code[0] | code[1] << 8 | code[2] << 16 | static_cast<uint32_t>(code[3]) << 24;
#if defined(__aarch64__)
    return privilegedAarch64Word(word);
#else
    return privilegedRiscv64Word(word);
#endif
}
#endif

}  // namespace

bool isPrivilegedInstruction(uintptr_t pc)
{
    unsigned char code[longestInstruction];
    return privilegedCode(code, readCode(pc, code, sizeof code));
}
