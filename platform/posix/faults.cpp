// Fault dispatch: the processor faults arrive as signals; each is turned into
// an exception record and handed to the installed handler on a stack of its own.
#include "platform/faults.h"

#include "platform/platform.h"
#include "platform/posix/faultCode.h"

#include <signal.h>
#include <unistd.h>

namespace {

constexpr int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
constexpr int faultSignalCount = sizeof faultSignals / sizeof faultSignals[0];

FaultHandler activeHandler;
struct sigaction previousActions[faultSignalCount];
// On x86-64 the stack lies in the section for large zeroed data, which the
// linker places behind all the others: the small objects a run touches then
// share the pages before it.
#if defined(__x86_64__)
[[gnu::section(".lbss")]]
#endif
alignas(16) unsigned char alternateStack[64 * 1024];

void restoreActions()
{
    for (int i = 0; i < faultSignalCount; ++i)
        sigaction(faultSignals[i], &previousActions[i], nullptr);
}

const struct sigaction& previousAction(int signal)
{
    int i = 0;
    while (faultSignals[i] != signal)
        ++i;
    return previousActions[i];
}

// A fault signal that kill, tgkill or sigqueue sent (si_code <= 0): nothing
// faulted, so it takes the course it takes without this handler, like every
// signal the run-time leaves alone. The signal stays blocked until the
// handler returns; then the process ends by it, nothing written. One the
// process inherited as ignored stays ignored.
void passOn(int signal)
{
    if (previousAction(signal).sa_handler == SIG_IGN)
        return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

void onFault(int signal, siginfo_t* info, void* rawContext)
{
    if (info->si_code <= 0) {
        passOn(signal);
        return;
    }
    auto context = static_cast<const ucontext_t*>(rawContext);
    if (activeHandler) {
        auto instruction = reinterpret_cast<const void*>(faultingInstruction(signal, info, context));
        FaultRecord fault{faultCode(signal, info, context), codeLocation(instruction)};
        activeHandler(fault);
    }
    // No handler, or it declined: the fault takes its default course when
    // the instruction runs again. A trap reports the instruction after its
    // own, so it is raised once more.
    restoreActions();
    if (signal == SIGTRAP)
        raise(SIGTRAP);
}

}  // namespace

void installFaultHandler(FaultHandler handler)
{
    activeHandler = handler;
    stack_t ownStack{};
    ownStack.ss_sp = alternateStack;
    ownStack.ss_size = sizeof alternateStack;
    sigaltstack(&ownStack, nullptr);

    struct sigaction action {};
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
