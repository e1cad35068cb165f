#include "platform/posix/privilegedCode.h"

namespace {

// The system control coprocessor, p15, by MRC and MCR (bits 27-0 alike in the
// ARM set and, with condition 1110, in Thumb-2): every register but those a
// program may use, the thread registers TPIDRURW (c13, c0, 2) and TPIDRURO
// (c13, c0, 3, read only; glibc reads the thread pointer there), the
// barriers of c7 (CP15ISB, CP15DSB, CP15DMB, writes), PMUSERENR (c9, c14, 0,
// read: it tells a program whether it may use the other performance
// monitors, which Linux leaves closed to it) and the generic timer's
// frequency (c14, c0, 0, read). MCRR and MRRC of p15 likewise, but for
// reading the virtual counter (opc1 1, c14).
bool privilegedCp15(uint32_t word)
{
    if ((word & 0x0F000F10) == 0x0E000F10) {
        uint32_t opc1 = word >> 21 & 7, read = word >> 20 & 1, crn = word >> 16 & 15;
        uint32_t opc2 = word >> 5 & 7, crm = word & 15;
        if (opc1 != 0)
            return true;
        if (crn == 13 && crm == 0)
            return !(opc2 == 2 || (opc2 == 3 && read));
        if (crn == 7 && !read)
            return !((crm == 5 && opc2 == 4) || (crm == 10 && (opc2 == 4 || opc2 == 5)));
        if (crn == 9)
            return !(crm == 14 && opc2 == 0 && read);
        return !(crn == 14 && crm == 0 && opc2 == 0 && read);
    }
    if ((word & 0x0FE00F00) == 0x0C400F00) {
        uint32_t read = word >> 20 & 1, opc1 = word >> 4 & 15, crm = word & 15;
        return !(read && opc1 == 1 && crm == 14);
    }
    return false;
}

// VMRS and VMSR (coprocessor 10, opc1 111) of a floating-point system
// register other than FPSCR: FPSID, MVFR0-2, FPEXC and FPINST are the
// system's, which a program reaches through the auxiliary vector instead.
// qemu raises them as ILL_ILLOPN, Linux on the processor as ILL_ILLOPC.
bool privilegedVfpRegister(uint32_t word)
{
    constexpr uint32_t fpscr = 1;
    return (word & 0x0FE00F10) == 0x0EE00A10 && (word >> 16 & 15) != fpscr;
}

bool privilegedCoprocessor(uint32_t word) { return privilegedCp15(word) || privilegedVfpRegister(word); }

}  // namespace

// The ARM set, condition other than 1111: p15 and the floating-point system
// registers; MRS and MSR of the SPSR and of banked registers; HVC, SMC and
// ERET.
bool privilegedArmWord(uint32_t word)
{
    if (word >> 28 == 0xF)
        return false;
    return privilegedCoprocessor(word) || (word & 0x0FFF0FFF) == 0x014F0000 || (word & 0x0FF0FFF0) == 0x0160F000 ||
           (word & 0x0FF0F000) == 0x0360F000 || (word & 0x0FB00EFF) == 0x01000200 ||
           (word & 0x0FB0FEF0) == 0x0120F200 || (word & 0x0FF000F0) == 0x01400070 ||
           (word & 0x0FF000F0) == 0x01600070 || (word & 0x0FFFFFFF) == 0x0160006E;
}

// Thumb-2, a 32-bit instruction as its first halfword above its second (no
// 16-bit instruction is privileged; CPS is a no-op for a program): p15 and
// the floating-point system registers by the coprocessor encodings of
// condition 1110, MRS and MSR of the SPSR and of banked registers, HVC, SMC
// and the exception returns (ERET, SUBS PC, LR, #imm8).
bool privilegedThumbWord(uint32_t word)
{
    if ((word >> 24) == 0xEE || (word >> 24) == 0xEC)
        return privilegedCoprocessor(word);
    return (word & 0xFFFFF0FF) == 0xF3FF8000 || (word & 0xFFF0F0FF) == 0xF3908000 ||
           (word & 0xFFE0F0EF) == 0xF3E08020 || (word & 0xFFE0F0EF) == 0xF3808020 ||
           (word & 0xFFF0F000) == 0xF7E08000 || (word & 0xFFF0FFFF) == 0xF7F08000 || (word & 0xFFFFFF00) == 0xF3DE8F00;
}
