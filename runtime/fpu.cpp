#include "runtime/fpu.h"

#include "extended/Extended.h"
#include "runtime/runtime.h"

void initFpu()
{
    resetFpu();
    waitFpu();
    loadControlWord(fpuControlWord);
}

uint8_t mapFault(uint32_t code)
{
    switch (code) {
    case faultAccessViolation: return 216;
    case faultArrayBounds: return 201;
    case faultFloatDenormal: return 206;
    case faultFloatDivideByZero: return 200;
    case faultFloatInexact: return 207;
    case faultFloatInvalid: return 207;
    case faultFloatOverflow: return 205;
    case faultFloatStackCheck: return 207;
    case faultFloatUnderflow: return 206;
    case faultIntegerDivideByZero: return 200;
    case faultIntegerOverflow: return 215;
    case faultPrivilegedInstruction: return 218;
    case faultStackOverflow: return 202;
    case faultControlC: return 217;
    default: return 255;
    }
}

void handleFault(const FaultRecord& fault)
{
    // The platform layer declines before calling here what is not the run's
    // to handle (an unwinding pass, a fault a debugger takes, a signal sent by
    // another process) and consults no system fault report: every fault that
    // arrives here ends the run.
    initFpu();
    // Nothing to unwind: the run ends from the handler, its error line
    // written by plain writes.
    runtimeError(mapFault(fault.code), fault.address);
}
