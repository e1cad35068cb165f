// POSIX in the roles the run-time gives its platform operations. The last
// error is the errno of the failing call, passed on unchanged.
#include "platform/platform.h"

#include <errno.h>
#include <signal.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" const char __executable_start[];

static uint32_t lastError;

// Reads see a pipe whose writer has gone as the end of the data; EPIPE is
// kept as the end-of-input code for a device that reports it all the same.
const uint32_t endOfInputError = EPIPE;
static thread_local int32_t ioCode;

static void recordError() { lastError = static_cast<uint32_t>(errno); }

// Waits until the descriptor is ready for the given event; a non-blocking
// descriptor reports EAGAIN rather than waiting by itself.
static bool awaitReady(int fd, short events)
{
    pollfd entry{fd, events, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            recordError();
            return false;
        }
    }
    return true;
}

static uint32_t kindOf(mode_t mode)
{
    if (S_ISCHR(mode))
        return fileTypeChar;
    if (S_ISREG(mode) || S_ISBLK(mode))
        return fileTypeDisk;
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        return fileTypePipe;
    return fileTypeUnknown;
}

// The kind of each standard descriptor, from the look that found it open, so
// that asking for it costs no second system call.
constexpr uint32_t kindNotSeen = ~0u;
static uint32_t standardKinds[3] = {kindNotSeen, kindNotSeen, kindNotSeen};

OsHandle getStdHandle(int32_t which)
{
    OsHandle fd = standardInputHandle - which;  // -10, -11, -12 -> 0, 1, 2
    struct stat status;
    if (fstat(fd, &status) < 0) {
        recordError();
        return invalidHandle;
    }
    standardKinds[fd] = kindOf(status.st_mode);
    return fd;
}

uint32_t getFileType(OsHandle handle)
{
    if (handle >= 0 && handle < 3 && standardKinds[handle] != kindNotSeen)
        return standardKinds[handle];
    struct stat status;
    if (fstat(handle, &status) < 0) {
        recordError();
        return fileTypeUnknown;
    }
    return kindOf(status.st_mode);
}

bool readFile(OsHandle handle, void* buffer, uint32_t capacity, uint32_t* count)
{
    for (;;) {
        ssize_t got = read(handle, buffer, capacity);
        if (got >= 0) {
            *count = static_cast<uint32_t>(got);
            return true;
        }
        if (errno == EAGAIN && awaitReady(handle, POLLIN))
            continue;
        if (errno != EINTR) {
            recordError();
            return false;
        }
    }
}

bool writeFile(OsHandle handle, const void* bytes, uint32_t count)
{
    auto next = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t put = write(handle, next, count);
        if (put > 0) {
            next += put;
            count -= static_cast<uint32_t>(put);
            continue;
        }
        if (put == 0) {
            errno = EIO;  // no progress and no reason: never spin on it
            recordError();
            return false;
        }
        if (errno == EAGAIN && awaitReady(handle, POLLOUT))
            continue;
        if (errno != EINTR) {
            recordError();
            return false;
        }
    }
    return true;
}

uint32_t getLastError() { return lastError; }

void closeHandle(OsHandle handle) { close(handle); }

void ignoreBrokenPipe() { signal(SIGPIPE, SIG_IGN); }

void exitProcess(int32_t status) { _exit(status); }

// On ARM a return address into Thumb code carries the Thumb bit, bit 0; the
// instruction itself starts one byte lower, at an even address. On PA-RISC
// the two low bits of a return address are the privilege level, 3 for the
// program's.
#if defined(__arm__)
constexpr uintptr_t codeAddressBits = ~uintptr_t{1};
#elif defined(__hppa__)
constexpr uintptr_t codeAddressBits = ~uintptr_t{3};
#else
constexpr uintptr_t codeAddressBits = ~uintptr_t{0};
#endif

uint32_t codeLocation(const void* address)
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(address) & codeAddressBits) -
                                 reinterpret_cast<uintptr_t>(__executable_start));
}

int32_t threadIoCode() { return ioCode; }

void setThreadIoCode(int32_t code) { ioCode = code; }
