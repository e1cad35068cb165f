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

// Adds the flags of one operation to the status word and traps when the
// status word holds a flag the control word leaves unmasked: one this
// operation raised, or one set before and unmasked since by a control-word
// load, which the x87 unit too raises at its next operation, not at the load.
inline void settleFlags(uint16_t flags, const void* caller)
{
    FpuEnvironment& environment = fpuEnvironment;
    environment.statusWord |= flags;
    if ((environment.statusWord & ~environment.controlWord & exceptionFlags) != 0) [[unlikely]]
        raiseTrap(caller);
}
