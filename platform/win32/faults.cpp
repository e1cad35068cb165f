// Fault dispatch: the handler of the outermost frame of the program's own
// code (platform/win32/outermostFrame.h) gets every exception that no frame
// handler inside the run has taken, and hands it to the installed handler as
// an exception record. A stack overflow alone goes through a vectored
// handler: Wine never hands one to a frame handler, since its search of the
// frames overflows the stack again.
#include "platform/faults.h"

#include "platform/platform.h"
#include "platform/win32/faultAddress.h"
#include "platform/win32/outermostFrame.h"

#include <windows.h>

extern "C" const IMAGE_DOS_HEADER __ImageBase;

namespace {

// Room kept on a thread's stack for the handler after the stack itself has
// overflowed: the error line and the process exit run there.
constexpr ULONG overflowReserve = 32 * 1024;

FaultHandler activeHandler;
void* overflowRegistration;

// A debugger that is attached gets the exception where it happened, as the
// system's unhandled-exception filter would give it. That filter itself is
// not asked: it would start a registered debugger or error report for an
// ordinary overflow.
void handOver(const EXCEPTION_RECORD& record, const CONTEXT& context)
{
    if (activeHandler == nullptr || IsDebuggerPresent())
        return;
    auto image = reinterpret_cast<uintptr_t>(&__ImageBase);
    auto headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + __ImageBase.e_lfanew);
#if defined(__x86_64__)
    uintptr_t instruction = context.Rip;
#else
    uintptr_t instruction = context.Eip;
#endif
    uintptr_t address = faultAddress(reinterpret_cast<uintptr_t>(record.ExceptionAddress), instruction, image,
                                     headers->OptionalHeader.SizeOfImage);
    activeHandler(FaultRecord{record.ExceptionCode, codeLocation(reinterpret_cast<const void*>(address))});
}

LONG CALLBACK onStackOverflow(EXCEPTION_POINTERS* pointers)
{
    if (pointers->ExceptionRecord->ExceptionCode == STATUS_STACK_OVERFLOW)
        handOver(*pointers->ExceptionRecord, *pointers->ContextRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Every code counts, breakpoints included. The run ends from here, on the
// stack of the search: the frames inside hold nothing to clean up, and an
// unwind to the process's end (one with no target frame) hangs under Wine.
// Called again while another handler unwinds, it declines.
extern "C" [[gnu::used]] EXCEPTION_DISPOSITION NTAPI onOutermostFault(EXCEPTION_RECORD* record, void*, CONTEXT* context,
                                                                      void*)
{
    if ((record->ExceptionFlags & EXCEPTION_UNWIND) == 0)
        handOver(*record, *context);
    // Declined: the exception takes the system's own course.
    return ExceptionContinueSearch;
}

void installFaultHandler(FaultHandler handler)
{
    activeHandler = handler;
    linkOutermostFrame();
    ULONG reserve = overflowReserve;
    SetThreadStackGuarantee(&reserve);
    overflowRegistration = AddVectoredExceptionHandler(1, onStackOverflow);
}

void removeFaultHandler()
{
    if (overflowRegistration != nullptr)
        RemoveVectoredExceptionHandler(overflowRegistration);
    overflowRegistration = nullptr;
    unlinkOutermostFrame();
    activeHandler = nullptr;
}

void raiseFault(const FaultRecord& fault)
{
    if (activeHandler)
        activeHandler(fault);
    // No handler, or it declined: the run ends as by the processor's own fault.
    RaiseException(fault.code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ExitProcess(fault.code);
}
