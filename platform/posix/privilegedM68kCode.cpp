#include "platform/posix/privilegedCode.h"

// The status register's writes (move, ori, andi, eori to SR) and its read
// (move from SR, the system's from the 68010 on), reset, stop, rte, the user
// stack pointer's moves, movec and moves; the floating-point unit's fsave and
// frestore; the memory management and caches of the 68030 (coprocessor 0's
// general instructions) and of the 68040 and 68060 (cinv, cpush, pflush,
// ptest, plpa). qemu-m68k raises each as an illegal instruction
// (ILL_ILLOPN): the first halfword alone tells them. The traps, trapv, bkpt,
// illegal, rtd, rtr and the condition codes' moves are the program's own.
bool privilegedM68kCode(const unsigned char* code, size_t length)
{
    if (length < 2)
        return false;
    uint32_t word = static_cast<uint32_t>(code[0]) << 8 | code[1];
    switch (word) {
    case 0x007C:
    case 0x027C:
    case 0x0A7C:
    case 0x4E70:
    case 0x4E72:
    case 0x4E73: return true;
    default: break;
    }
    uint32_t mode = word & 0xC0;
    return (word & 0xFFC0) == 0x46C0 || (word & 0xFFC0) == 0x40C0 || (word & 0xFFF0) == 0x4E60 ||
           (word & 0xFFFE) == 0x4E7A || ((word & 0xFF00) == 0x0E00 && mode != 0xC0) || (word & 0xFF80) == 0xF300 ||
           (word & 0xFFC0) == 0xF000 || (word & 0xFE00) == 0xF400;
}
