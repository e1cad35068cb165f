// Fault dispatch: the processor faults arrive as signals; each is turned into
// an exception record and handed to the installed handler on a stack of its own.
#include "platform/faults.h"

#include "platform/platform.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};
constexpr int faultSignalCount = sizeof faultSignals / sizeof faultSignals[0];

// A fault address this close to the stack pointer lies in the stack's guard
// region: the stack ran into unmapped memory.
constexpr uintptr_t stackGuardReach = 64 * 1024;

FaultHandler activeHandler;
struct sigaction previousActions[faultSignalCount];
// On x86-64 the stack lies in the section for large zeroed data, which the
// linker places behind all the others: the small objects a run touches then
// share the pages before it.
#if defined(__x86_64__)
[[gnu::section(".lbss")]]
#endif
alignas(16) unsigned char alternateStack[64 * 1024];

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

// The faulting instruction and the stack pointer, as the processor left them.
#if defined(__x86_64__)
uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RIP]); }
uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RSP]); }
#elif defined(__i386__)
uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_EIP]); }
uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_ESP]); }
#elif defined(__aarch64__)
uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.pc); }
uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.sp); }
#elif defined(__riscv) && __riscv_xlen == 64
uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_PC]); }
uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_SP]); }
#else
#error "no fault context for this processor"
#endif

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

uint32_t faultCode(int signal, const siginfo_t* info, const ucontext_t* context)
{
    switch (signal) {
    case SIGFPE: return floatingFaultCode(info->si_code);
    case SIGSEGV: return inStackGuard(info, context) ? faultStackOverflow : faultAccessViolation;
    case SIGILL: return info->si_code == ILL_PRVOPC ? faultPrivilegedInstruction : faultUnknown;
    default: return faultUnknown;
    }
}

void restoreActions()
{
    for (int i = 0; i < faultSignalCount; ++i)
        sigaction(faultSignals[i], &previousActions[i], nullptr);
}

void onFault(int signal, siginfo_t* info, void* rawContext)
{
    auto context = static_cast<const ucontext_t*>(rawContext);
    if (activeHandler) {
        auto instruction = reinterpret_cast<const void*>(instructionPointer(context));
        FaultRecord fault{faultCode(signal, info, context), codeLocation(instruction)};
        activeHandler(fault);
    }
    // No handler, or it declined: the fault takes its default course when
    // the instruction runs again.
    restoreActions();
}

}  // namespace

void installFaultHandler(FaultHandler handler)
{
    activeHandler = handler;
    stack_t ownStack{};
    ownStack.ss_sp = alternateStack;
    ownStack.ss_size = sizeof alternateStack;
    sigaltstack(&ownStack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : faultSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < faultSignalCount; ++i)
        sigaction(faultSignals[i], &action, &previousActions[i]);
}

// The run ends right after this, and the signal actions and the alternate
// stack end with the process: no system call is spent on restoring them. A
// fault from here on finds no handler and takes its default course.
void removeFaultHandler() { activeHandler = nullptr; }

void raiseFault(const FaultRecord& fault)
{
    if (activeHandler)
        activeHandler(fault);
    // No handler, or it declined: the run ends as by the processor's own fault.
    signal(SIGFPE, SIG_DFL);
    raise(SIGFPE);
    _exit(128 + SIGFPE);
}
