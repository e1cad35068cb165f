#include "platform/posix/privilegedCode.h"

// The system class (MSR, MRS, SYS, SYSL) with op1 other than 3: op1 = 3
// holds what EL0 may run (the hints and barriers, the registers of EL0, the
// cache operations a program may ask for), the others are the registers and
// operations of EL1 and above. Then the calls of the hypervisor and secure
// monitor (HVC, SMC) and the return from an exception (ERET).
bool privilegedAarch64Word(uint32_t word)
{
    bool system = (word & 0xFFC00000) == 0xD5000000 && ((word >> 16) & 7) != 3;
    return system || (word & 0xFFE0001E) == 0xD4000002 || word == 0xD69F03E0;
}
