// The software unit's state, and the fault an unmasked exception ends in.
#include "extended/soft/fpuEnvironment.h"

#include "platform/faults.h"
#include "platform/platform.h"

constinit thread_local FpuEnvironment fpuEnvironment{resetControlWord, 0};

// The fault code as the system reports an x87 fault: every unmasked flag of
// the status word counts, the first of invalid, zero-divide, overflow,
// denormal or underflow, precision.
[[gnu::cold]] void raiseTrap(const void* caller)
{
    uint16_t unmasked = fpuEnvironment.statusWord & ~fpuEnvironment.controlWord & exceptionFlags;
    uint32_t code = faultFloatInexact;
    if ((unmasked & flagInvalid) != 0)
        code = faultFloatInvalid;
    else if ((unmasked & flagZeroDivide) != 0)
        code = faultFloatDivideByZero;
    else if ((unmasked & flagOverflow) != 0)
        code = faultFloatOverflow;
    else if ((unmasked & (flagDenormal | flagUnderflow)) != 0)
        code = faultFloatUnderflow;
    raiseFault(FaultRecord{code, codeLocation(caller)});
}
