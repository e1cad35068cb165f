#include "platform/posix/privilegedCode.h"

namespace {

// The fields of a system-class instruction (MSR, MRS, SYS, SYSL).
struct SystemFields {
    uint32_t read, op0, op1, crn, crm, op2;
};

SystemFields systemFields(uint32_t word)
{
    return {(word >> 21) & 1, (word >> 19) & 3, (word >> 16) & 7, (word >> 12) & 15, (word >> 8) & 15, (word >> 5) & 7};
}

// What of op1 = 3, the space of EL0, still traps there as Linux sets it up:
//   1. DAIF, by MSR DAIFSet/DAIFClr or as a register (SCTLR_EL1.UMA is off).
//   2. The generic timer but for reading its frequency and the virtual
//      counter (CNTKCTL_EL1 opens only those): the physical counter, the
//      CNTP_* and CNTV_* timers, any write.
//   3. The performance monitors, CRn 9 and the event counters under CRn 14
//      (PMUSERENR_EL0.EN is off), but for reading PMUSERENR_EL0 itself.
//   4. The activity monitors, CRn 13 with CRm 2-7 and 12-15 (AMUSERENR_EL0.EN
//      is off), as the performance monitors.
//   5. Writing TPIDRRO_EL0, which EL0 may only read.
bool trapsAtEl0(const SystemFields& f)
{
    if (f.op0 == 0)
        return f.crn == 4 && (f.op2 == 6 || f.op2 == 7);
    if (f.op0 != 3)
        return false;
    if (f.crn == 4)
        return f.crm == 2 && f.op2 == 1;
    if (f.crn == 14)
        return f.crm != 0 || !f.read || (f.op2 != 0 && f.op2 != 2 && f.op2 != 6);
    if (f.crn == 9)
        return f.crm >= 12 && f.crm <= 14 && !(f.crm == 14 && f.op2 == 0 && f.read);
    if (f.crn == 13)
        return (f.crm >= 2 && f.crm <= 7) || f.crm >= 12 || (f.crm == 0 && f.op2 == 3 && !f.read);
    return false;
}

// The flag manipulations CFINV, XAFLAG and AXFLAG (op0 = 0, op1 = 0, CRn = 4,
// op2 0 to 2) are EL0's own, undefined on a core without them.
bool flagManipulation(const SystemFields& f) { return f.op0 == 0 && f.op1 == 0 && f.crn == 4 && f.op2 <= 2; }

}  // namespace

// The system class with op1 other than 3 (the registers and operations of
// EL1 and above, but the flag manipulations) or with op1 = 3 but trapping at
// EL0 all the same; then the
// calls of the hypervisor and secure monitor (HVC, SMC) and the return from
// an exception (ERET).
bool privilegedAarch64Word(uint32_t word)
{
    if ((word & 0xFFC00000) == 0xD5000000) {
        SystemFields fields = systemFields(word);
        return fields.op1 != 3 ? !flagManipulation(fields) : trapsAtEl0(fields);
    }
    return (word & 0xFFE0001E) == 0xD4000002 || word == 0xD69F03E0;
}
