// Where Windows starts the process: no C run-time stands between the loader
// and the program, so the few things it would prepare are prepared here.
#include "platform/win32/ioCodeSlot.h"

#include <windows.h>

extern "C" int main();

// GCC calls __main at the start of main on Windows to run static
// constructors; every object of this program is constant- or
// zero-initialised, so there is nothing to run.
extern "C" void __main() {}

// Windows aligns the 32-bit stack to 4 bytes only; the code behind may keep
// 16-byte values on it.
extern "C" [[noreturn, gnu::force_align_arg_pointer]] void entryPoint()
{
    if (!allocateIoCodeSlot())
        ExitProcess(GetLastError());
    ExitProcess(static_cast<UINT>(main()));
}
