// Fault dispatch. The software arithmetic raises its faults here; the traps
// of WebAssembly itself (out-of-bounds access, call stack exhausted,
// unreachable) end the module's call in the host, which then reports them
// through reportTrap. Either way the installed handler ends the run.
#include "platform/faults.h"

#include "platform/callerLocation.h"
#include "platform/platform.h"
#include "platform/wasi/stackPointer.h"

uint32_t statementNumber = 1;

static FaultHandler activeHandler;

void installFaultHandler(FaultHandler handler) { activeHandler = handler; }

void removeFaultHandler() { activeHandler = nullptr; }

void raiseFault(const FaultRecord& fault)
{
    if (activeHandler)
        activeHandler(fault);
    // No handler, or it declined: the run ends as by a trap of the module.
    __builtin_trap();
}

[[gnu::noinline]] static void reportFault(uint32_t faultCode)
{
    raiseFault(FaultRecord{faultCode, codeLocation(addressInCallerOf(trap))});
}

// Called by the host after a trap, with the fault code it stands for: the
// fault is located at the statement that was running. The report starts on
// a fresh stack, whatever the trap left; a stack pointer beyond the stack's
// low end (it wrapped below address 0, where the stack lies) means the
// module's stack was exhausted.
[[clang::export_name("reportTrap")]] void reportTrap(uint32_t faultCode)
{
    if (stackPointer() > stackTop)
        faultCode = faultStackOverflow;
    setStackPointer(stackTop);
    reportFault(faultCode);
}
