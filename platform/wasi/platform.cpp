// The WebAssembly System Interface in the roles the run-time gives its
// platform operations. The module calls the host's functions directly, not
// through the C library's POSIX layer; the last error is the WASI errno of
// the failing call, passed on unchanged.
#include "platform/platform.h"

#include <wasi/api.h>

static uint32_t lastError;

// A read from a pipe whose writer has gone reports the end of the data; the
// broken-pipe errno is kept as the end of the input for a host that reports it
// all the same.
const uint32_t endOfInputError = __WASI_ERRNO_PIPE;
static thread_local int32_t ioCode;

static bool succeeded(__wasi_errno_t error)
{
    if (error == __WASI_ERRNO_SUCCESS)
        return true;
    lastError = error;
    return false;
}

// Waits until the descriptor is ready for the event: a non-blocking
// descriptor reports AGAIN rather than waiting by itself.
static bool awaitReady(OsHandle handle, __wasi_eventtype_t event)
{
    __wasi_subscription_t subscription{};
    subscription.u.tag = event;
    subscription.u.u.fd_read.file_descriptor = static_cast<__wasi_fd_t>(handle);  // fd_write alike
    __wasi_event_t happened;
    __wasi_size_t count = 0;
    // With no event back, the host said nothing of the descriptor: the next
    // read or write asks again.
    if (!succeeded(__wasi_poll_oneoff(&subscription, &happened, 1, &count)))
        return false;
    return count == 0 || succeeded(happened.error);
}

// A terminal is a character device; hosts report a pipe as a stream socket,
// and a directory, link or unknown kind cannot take the program's text.
static uint32_t kindOf(__wasi_filetype_t type)
{
    switch (type) {
    case __WASI_FILETYPE_CHARACTER_DEVICE: return fileTypeChar;
    case __WASI_FILETYPE_REGULAR_FILE:
    case __WASI_FILETYPE_BLOCK_DEVICE: return fileTypeDisk;
    case __WASI_FILETYPE_SOCKET_STREAM:
    case __WASI_FILETYPE_SOCKET_DGRAM: return fileTypePipe;
    default: return fileTypeUnknown;
    }
}

// The kind of each standard descriptor, from the look that found it open, so
// that asking for it costs no second call.
constexpr uint32_t kindNotSeen = ~0u;
static uint32_t standardKinds[3] = {kindNotSeen, kindNotSeen, kindNotSeen};

OsHandle getStdHandle(int32_t which)
{
    OsHandle fd = standardInputHandle - which;  // -10, -11, -12 -> 0, 1, 2
    __wasi_fdstat_t status;
    if (!succeeded(__wasi_fd_fdstat_get(static_cast<__wasi_fd_t>(fd), &status)))
        return invalidHandle;
    standardKinds[fd] = kindOf(status.fs_filetype);
    return fd;
}

uint32_t getFileType(OsHandle handle)
{
    if (handle >= 0 && handle < 3 && standardKinds[handle] != kindNotSeen)
        return standardKinds[handle];
    __wasi_fdstat_t status;
    if (!succeeded(__wasi_fd_fdstat_get(static_cast<__wasi_fd_t>(handle), &status)))
        return fileTypeUnknown;
    return kindOf(status.fs_filetype);
}

bool readFile(OsHandle handle, void* buffer, uint32_t capacity, uint32_t* count)
{
    __wasi_iovec_t slice{static_cast<uint8_t*>(buffer), capacity};
    for (;;) {
        __wasi_size_t got;
        __wasi_errno_t error = __wasi_fd_read(static_cast<__wasi_fd_t>(handle), &slice, 1, &got);
        if (error == __WASI_ERRNO_INTR)
            continue;
        if (error == __WASI_ERRNO_AGAIN && awaitReady(handle, __WASI_EVENTTYPE_FD_READ))
            continue;
        if (!succeeded(error))
            return false;
        *count = got;
        return true;
    }
}

bool writeFile(OsHandle handle, const void* bytes, uint32_t count)
{
    auto next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        __wasi_ciovec_t slice{next, count};
        __wasi_size_t put;
        __wasi_errno_t error = __wasi_fd_write(static_cast<__wasi_fd_t>(handle), &slice, 1, &put);
        if (error == __WASI_ERRNO_INTR)
            continue;
        if (error == __WASI_ERRNO_AGAIN && awaitReady(handle, __WASI_EVENTTYPE_FD_WRITE))
            continue;
        if (!succeeded(error))
            return false;
        if (put == 0)
            return succeeded(__WASI_ERRNO_IO);  // no progress and no reason: never spin on it
        next += put;
        count -= put;
    }
    return true;
}

uint32_t getLastError() { return lastError; }

void closeHandle(OsHandle handle) { (void)__wasi_fd_close(static_cast<__wasi_fd_t>(handle)); }

// The host owns the process and its signals: a write to a pipe with no reader
// comes back as an errno there.
void ignoreBrokenPipe() {}

void exitProcess(int32_t status) { __wasi_proc_exit(static_cast<__wasi_exitcode_t>(status)); }

// Locations are made from statement numbers already (platform/callerLocation.h).
uint32_t codeLocation(const void* address) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)); }

int32_t threadIoCode() { return ioCode; }

void setThreadIoCode(int32_t code) { ioCode = code; }
