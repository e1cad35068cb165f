#include "platform/posix/privilegedCode.h"

// Coprocessor 0, the system's (mfc0, mtc0, dmfc0, eret, di, ei, wait, the
// TLB's), and CACHE: opcodes 010000 and 101111. SYSCALL, BREAK, the traps,
// SYNC and RDHWR of the thread pointer are the program's own.
bool privilegedMipsWord(uint32_t word)
{
    uint32_t opcode = word >> 26;
    return opcode == 0x10 || opcode == 0x2F;
}
