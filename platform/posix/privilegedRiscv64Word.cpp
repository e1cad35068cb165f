#include "platform/posix/privilegedCode.h"

// The SYSTEM opcode: a CSR access whose register belongs to the supervisor
// or machine level (bits 9 and 8 of its address, 29 and 28 of the word), or
// sret, mret, wfi and sfence.vma. ecall and ebreak are the program's own, and
// so are the user level's counters (rdcycle, rdtime).
bool privilegedRiscv64Word(uint32_t word)
{
    if ((word & 0x7F) != 0x73)
        return false;
    uint32_t kind = (word >> 12) & 7;
    if (kind != 0)
        return kind != 4 && (word >> 28 & 3) != 0;
    return word == 0x10200073 || word == 0x30200073 || word == 0x10500073 || (word >> 25) == 0x09;
}
