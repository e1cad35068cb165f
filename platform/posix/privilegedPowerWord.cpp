#include "platform/posix/privilegedCode.h"

// The machine state (mfmsr, mtmsr, mtmsrd), the returns from an interrupt
// (rfid, hrfid), the TLB and SLB (tlbie, tlbiel, tlbsync, slbie, slbia,
// slbmte), and mfspr or mtspr of a register numbered with its 0x10 bit set
// (SRR0, SPRG0 and the like), which the architecture makes privileged. sc,
// the traps, mfspr of LR, CTR and XER and the time base are the program's
// own.
bool privilegedPowerWord(uint32_t word)
{
    uint32_t opcode = word >> 26, extended = word >> 1 & 0x3FF;
    if (opcode == 19)
        return extended == 18 || extended == 274;
    if (opcode != 31)
        return false;
    if (extended == 339 || extended == 467) {
        uint32_t spr = (word >> 16 & 0x1F) | (word >> 11 & 0x1F) << 5;
        return (spr & 0x10) != 0;
    }
    const uint32_t systemCodes[] = {83, 146, 178, 306, 274, 566, 434, 498, 402};
    for (uint32_t code : systemCodes)
        if (extended == code)
            return true;
    return false;
}
