#include "platform/posix/privilegedCode.h"

namespace {

// The branches and jumps of MIPS32 and MIPS64 before release 6, each followed by a
// delay slot: jr and jalr; the REGIMM branches (bltz, bgez, their likely
// and linking forms); j, jal, beq, bne, blez, bgtz, their likely forms and
// jalx; and the coprocessor branches (bc1f, bc1t, their likely forms,
// bc1any2, bc1any4, bc2f, bc2t).
bool branchWord(uint32_t word)
{
    uint32_t opcode = word >> 26, rs = word >> 21 & 31, rt = word >> 16 & 31, function = word & 63;
    switch (opcode) {
    case 0x00: return function == 0x08 || function == 0x09;
    case 0x01: return (rt & ~0x13u) == 0;  // rt 00-03, 10-13
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x1D: return true;
    case 0x11:
    case 0x12: return rs == 0x08 || (opcode == 0x11 && (rs == 0x09 || rs == 0x0A));
    default: return false;
    }
}

}  // namespace

// A fault in a branch's delay slot is reported at the branch: the exception's
// EPC points there, and the cause register's BD bit, which tells so, is not
// in Linux's signal context. A branch is never privileged itself, so at a
// branch the word in its slot decides.
bool privilegedMipsCode(const unsigned char* code, size_t length, bool bigEndian)
{
    if (length < 4)
        return false;
    uint32_t word = instructionWord(code, bigEndian);
    if (!branchWord(word))
        return privilegedMipsWord(word);
    return length >= 8 && privilegedMipsWord(instructionWord(code + 4, bigEndian));
}
