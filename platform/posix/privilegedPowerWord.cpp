#include "platform/posix/privilegedCode.h"

namespace {

// Opcode 19: the returns from an interrupt or a system call vectored (rfi,
// rfid, rfscv, hrfid, urfid) and the power-saving states (stop, doze, nap,
// sleep, rvwinkle). rfebb, the return from an event-based branch, is the
// program's own.
constexpr uint32_t privilegedOf19[] = {18, 50, 82, 274, 306, 370, 402, 434, 466, 498};

// Opcode 31: the machine state (mfmsr, mtmsr, mtmsrd), the TLB (tlbie,
// tlbiel, tlbia, tlbsync), the SLB (slbie, slbia, slbmte, slbmfev, slbmfee,
// slbsync), the segment registers (mtsr, mtsrin, mfsr, mfsrin) and the
// messages between processors (msgsnd, msgclr, msgsndp, msgclrp).
constexpr uint32_t privilegedOf31[] = {83,  146, 178, 306, 274, 370, 566, 434, 498, 402, 851,
                                       915, 338, 210, 242, 595, 659, 206, 238, 142, 174};

template <size_t count>
bool listed(uint32_t extended, const uint32_t (&codes)[count])
{
    for (uint32_t code : codes)
        if (extended == code)
            return true;
    return false;
}

}  // namespace

// The extended opcodes of 19 and 31 above, and mfspr or mtspr of a register
// numbered with its 0x10 bit set (SRR0, SPRG0 and the like), which the
// architecture makes privileged. qemu raises those it does not implement
// (rfscv, urfid, tlbia, doze) as ILL_ILLOPC, not ILL_PRVOPC: the word alone
// tells them. sc, the traps, mfspr of LR, CTR and XER and the time base are
// the program's own.
bool privilegedPowerWord(uint32_t word)
{
    uint32_t opcode = word >> 26, extended = word >> 1 & 0x3FF;
    if (opcode == 19)
        return listed(extended, privilegedOf19);
    if (opcode != 31)
        return false;
    if (extended == 339 || extended == 467) {
        uint32_t spr = (word >> 16 & 0x1F) | (word >> 11 & 0x1F) << 5;
        return (spr & 0x10) != 0;
    }
    return listed(extended, privilegedOf31);
}
