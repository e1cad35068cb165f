// The exception code of each kind of processor fault, as the signal and its
// si_code describe it.
#include "platform/posix/faultCode.h"

#include "platform/faults.h"

namespace {

// A fault address this close to the stack pointer lies in the stack's guard
// region: the stack ran into unmapped memory.
constexpr uintptr_t stackGuardReach = 64 * 1024;

uint32_t floatingFaultCode(int kind)
{
    switch (kind) {
    case FPE_FLTOVF: return faultFloatOverflow;
    case FPE_FLTINV: return faultFloatInvalid;
    case FPE_FLTDIV: return faultFloatDivideByZero;
    case FPE_FLTUND: return faultFloatUnderflow;
    case FPE_FLTRES: return faultFloatInexact;
    case FPE_FLTSUB: return faultArrayBounds;
    case FPE_INTDIV: return faultIntegerDivideByZero;
    case FPE_INTOVF: return faultIntegerOverflow;
    default: return faultUnknown;
    }
}

// The kernel reports a guard page as unmapped; emulators such as qemu-user
// report it as protected. Either way, near the stack pointer it is the stack.
bool inStackGuard(const siginfo_t* info, const ucontext_t* context)
{
    auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t sp = stackPointer(context);
    uintptr_t distance = address > sp ? address - sp : sp - address;
    bool unreachable = info->si_code == SEGV_MAPERR || info->si_code == SEGV_ACCERR;
    return unreachable && distance <= stackGuardReach;
}

// On x86 a general protection fault (SI_KERNEL) is either an instruction user
// code may not run or an access to a non-canonical address; elsewhere such an
// instruction is reported as illegal, with a code of its own only on POWER
// (ILL_PRVOPC, and ILL_PRVREG for a register of the system's). Only the
// instruction tells them apart.
bool privilegeFault(int signal, const siginfo_t* info, const ucontext_t* context)
{
    return signal == privilegeSignal &&
           isPrivilegedInstruction(faultingInstruction(signal, info, context), thumbState(context));
}

uint32_t accessFaultCode(const siginfo_t* info, const ucontext_t* context)
{
    if (inStackGuard(info, context))
        return faultStackOverflow;
    if (info->si_code == SI_KERNEL && privilegeFault(SIGSEGV, info, context))
        return faultPrivilegedInstruction;
    return faultAccessViolation;
}

uint32_t illegalInstructionCode(const siginfo_t* info, const ucontext_t* context)
{
    if (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG || privilegeFault(SIGILL, info, context))
        return faultPrivilegedInstruction;
    return faultUnknown;
}

}  // namespace

uint32_t faultCode(int signal, const siginfo_t* info, const ucontext_t* context)
{
    switch (signal) {
    case SIGFPE: return floatingFaultCode(info->si_code);
    case SIGSEGV: return accessFaultCode(info, context);
    case SIGILL: return illegalInstructionCode(info, context);
    // int3 on x86, brk on aarch64, ebreak on riscv64, bkpt on ARM, break on
    // MIPS, trap on POWER: nothing else of this process raises it.
    case SIGTRAP: return faultBreakpoint;
    default: return faultUnknown;
    }
}
