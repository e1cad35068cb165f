// Fault dispatch: a vectored exception handler, first in the process's list,
// sees every processor fault before any frame-based handler and hands it to
// the installed handler as an exception record.
#include "platform/faults.h"

#include "platform/platform.h"

#include <windows.h>

namespace {

// Room kept on a thread's stack for the handler after the stack itself has
// overflowed: the error line and the process exit run there.
constexpr ULONG overflowReserve = 32 * 1024;

FaultHandler activeHandler;
void* registration;

// Codes of severity "error" are faults. Informational and warning codes,
// such as debugger output, breakpoints and single steps, belong to others.
bool isFault(DWORD code) { return code >> 30 == 3; }

LONG CALLBACK onException(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    // A debugger that is attached gets the fault where it happened, as the
    // system's unhandled-exception filter would give it.
    if (!isFault(record.ExceptionCode) || IsDebuggerPresent())
        return EXCEPTION_CONTINUE_SEARCH;
    activeHandler(FaultRecord{record.ExceptionCode, codeLocation(record.ExceptionAddress)});
    // The handler declined: the fault takes the system's own course.
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void installFaultHandler(FaultHandler handler)
{
    activeHandler = handler;
    ULONG reserve = overflowReserve;
    SetThreadStackGuarantee(&reserve);
    registration = AddVectoredExceptionHandler(1, onException);
}

void removeFaultHandler()
{
    if (registration != nullptr)
        RemoveVectoredExceptionHandler(registration);
    registration = nullptr;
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
