// The per-thread I/O code in a slot of the system's thread-local storage: it
// needs no allocation and no run-time support, and reads 0 in every thread
// that has not set it.
#include "platform/platform.h"
#include "platform/win32/ioCodeSlot.h"

#include <windows.h>

static DWORD ioCodeSlot = TLS_OUT_OF_INDEXES;

bool allocateIoCodeSlot()
{
    ioCodeSlot = TlsAlloc();
    return ioCodeSlot != TLS_OUT_OF_INDEXES;
}

// The code travels in the slot's pointer-sized value.
int32_t threadIoCode() { return static_cast<int32_t>(reinterpret_cast<intptr_t>(TlsGetValue(ioCodeSlot))); }

void setThreadIoCode(int32_t code) { TlsSetValue(ioCodeSlot, reinterpret_cast<void*>(static_cast<intptr_t>(code))); }
