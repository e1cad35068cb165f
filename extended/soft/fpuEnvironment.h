// The control and status words of the software unit, one pair per thread as
// the x87 unit keeps them, and the trap check every operation ends with.
#pragma once

#include <stdint.h>

#include "extended/soft/softOperations.h"

struct FpuEnvironment {
    uint16_t controlWord;
    uint16_t statusWord;
};

// The control word after reset: every exception masked, 64-bit precision,
// rounding to nearest.
constexpr uint16_t resetControlWord = 0x037F;

extern constinit thread_local FpuEnvironment fpuEnvironment;

// Precondition: the status word holds a flag the control word leaves
// unmasked. Raises the fault the system reports for it, located at caller.
[[noreturn]] void raiseTrap(const void* caller);

// Adds the flags of one operation to the status word and traps when one of
// them is unmasked in the control word. Most results raise nothing, or only
// precision, which the program masks.
inline void settleFlags(uint16_t flags, const void* caller)
{
    if (flags == 0)
        return;
    FpuEnvironment& environment = fpuEnvironment;
    uint16_t unmasked = flags & ~environment.controlWord & exceptionFlags;
    environment.statusWord |= flags;
    if (unmasked != 0)
        raiseTrap(caller);
}
