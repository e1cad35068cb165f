// Win32 in the roles the run-time gives its platform operations. The last
// error is the code of the failing call, kept at the failure so that no later
// call can change it before the caller asks.
#include "platform/platform.h"

#include <windows.h>

// The start of the executable's image, placed by the linker.
extern "C" const IMAGE_DOS_HEADER __ImageBase;

static uint32_t lastError;

// A read from a pipe whose writer has gone fails with this code.
const uint32_t endOfInputError = ERROR_BROKEN_PIPE;

static void recordError() { lastError = GetLastError(); }

// Kernel handles fit in 32 bits and are sign-extended back to full width; the
// invalid handle -1 stays -1 both ways.
static HANDLE toHandle(OsHandle handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }

OsHandle getStdHandle(int32_t which)
{
    HANDLE handle = GetStdHandle(static_cast<DWORD>(which));
    if (handle == INVALID_HANDLE_VALUE) {
        recordError();
        return invalidHandle;
    }
    return static_cast<OsHandle>(reinterpret_cast<intptr_t>(handle));
}

uint32_t getFileType(OsHandle handle)
{
    DWORD type = GetFileType(toHandle(handle));
    if (type == FILE_TYPE_UNKNOWN)
        recordError();
    return type;
}

bool readFile(OsHandle handle, void* buffer, uint32_t capacity, uint32_t* count)
{
    DWORD got = 0;
    BOOL done = ReadFile(toHandle(handle), buffer, capacity, &got, nullptr);
    *count = got;
    if (done)
        return true;
    recordError();
    return false;
}

bool writeFile(OsHandle handle, const void* bytes, uint32_t count)
{
    auto next = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(toHandle(handle), next, count, &put, nullptr)) {
            recordError();
            return false;
        }
        if (put == 0) {
            lastError = ERROR_WRITE_FAULT;  // no progress and no reason: never spin on it
            return false;
        }
        next += put;
        count -= put;
    }
    return true;
}

uint32_t getLastError() { return lastError; }

void closeHandle(OsHandle handle) { CloseHandle(toHandle(handle)); }

// A write to a pipe whose reader has gone fails with its own code on Windows;
// no signal ends the process, so there is nothing to switch off.
void ignoreBrokenPipe() {}

void exitProcess(int32_t status) { ExitProcess(static_cast<UINT>(status)); }

uint32_t codeLocation(const void* address)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__ImageBase));
}
