// Where Windows starts the process: no C run-time stands between the loader
// and the program, so the few things it would prepare are prepared here. The
// entry function is the outermost frame of the program's own code and holds
// its fault handler (platform/win32/outermostFrame.h).
#include "platform/win32/ioCodeSlot.h"
#include "platform/win32/outermostFrame.h"

#include <windows.h>

// The program reads its command line itself (firstArgument): main gets none.
extern "C" int main(int, char**);

// GCC calls __main at the start of main on Windows to run static
// constructors; every object of this program is constant- or
// zero-initialised, so there is nothing to run.
extern "C" void __main() {}

extern "C" [[noreturn, gnu::used]] void startProcess()
{
    if (!allocateIoCodeSlot())
        ExitProcess(GetLastError());
    ExitProcess(static_cast<UINT>(main(0, nullptr)));
}

#if defined(__x86_64__)
// The handler is part of the entry's unwind data, so the dispatcher reaches
// it after every frame inside. The trap behind the call, which never
// returns, keeps the return address inside this function for the unwinder.
asm(R"(
    .text
    .globl entryPoint
    .def entryPoint; .scl 2; .type 32; .endef
    .seh_proc entryPoint
entryPoint:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_handler onOutermostFault, @except, @unwind
    .seh_endprologue
    call startProcess
    ud2
    .seh_endproc
)");
#else
// Windows aligns the 32-bit stack to 4 bytes only; the code behind may keep
// 16-byte values on it. The chain's record must lie on the stack, in a frame
// that encloses every frame of the run: this one, which never returns.
extern "C" [[noreturn, gnu::force_align_arg_pointer]] void entryPoint()
{
    EXCEPTION_REGISTRATION_RECORD record;
    outermostRecord = &record;
    startProcess();
}
#endif
