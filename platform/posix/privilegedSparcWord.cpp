#include "platform/posix/privilegedCode.h"

namespace {

// The loads, stores, swaps and compares of an alternate space (op 3), whose
// space, when the word names it (i = 0), is restricted below 0x80.
bool alternateSpace(uint32_t op3)
{
    return (op3 >= 0x10 && op3 <= 0x1F && op3 != 0x1C) || op3 == 0x30 || op3 == 0x32 || op3 == 0x33 || op3 == 0x34 ||
           op3 == 0x36 || op3 == 0x37 || op3 == 0x3C || op3 == 0x3D || op3 == 0x3E;
}

// The ancillary state registers that only the system may read (the
// performance control, the soft interrupts, the tick compares) or write
// (those, the soft interrupt's set and clear, the system tick).
bool privilegedRead(uint32_t asr) { return asr == 16 || asr == 22 || asr == 23 || asr == 25; }
bool privilegedWrite(uint32_t asr) { return asr == 16 || (asr >= 20 && asr <= 25); }

}  // namespace

// SPARC V9: the privileged and hyperprivileged registers' reads and writes
// (rdpr, wrpr, rdhpr, wrhpr), done and retry, saved and restored, the
// system's ancillary state registers, and an access to a restricted address
// space, which raises privileged_action. qemu-sparc64 raises each that it
// takes as an illegal instruction (ILL_ILLOPC): the word alone tells them.
// rd and wr of %y, %ccr, %asi, %fprs, %gsr and the tick, flushw, the traps
// (ta) and an access through %asi (i = 1) are the program's own.
bool privilegedSparcWord(uint32_t word)
{
    uint32_t op = word >> 30, op3 = word >> 19 & 0x3F, rd = word >> 25 & 31, rs1 = word >> 14 & 31;
    bool immediate = (word >> 13 & 1) != 0;
    if (op == 3)
        return alternateSpace(op3) && !immediate && (word >> 5 & 0xFF) < 0x80;
    if (op != 2)
        return false;
    switch (op3) {
    case 0x29:
    case 0x2A:
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x3E: return true;
    case 0x28: return privilegedRead(rs1);
    case 0x30: return privilegedWrite(rd);
    default: return false;
    }
}
