// The only interface to the operating system: standard handles, reads and
// writes, process end, fault dispatch and code locations. Every call returns a
// code; nothing here throws or allocates.
#pragma once

#include <stdint.h>

using OsHandle = int32_t;

constexpr OsHandle invalidHandle = -1;
constexpr int32_t standardInputHandle = -10;
constexpr int32_t standardOutputHandle = -11;
constexpr int32_t standardErrorHandle = -12;

// Kinds of handle as getFileType reports them.
constexpr uint32_t fileTypeUnknown = 0;
constexpr uint32_t fileTypeDisk = 1;
constexpr uint32_t fileTypeChar = 2;
constexpr uint32_t fileTypePipe = 3;

// The OS code with which a read reports that the writing end of a pipe has
// been closed: the end of the input, not an error. Each platform has its own.
extern const uint32_t endOfInputError;

// The line end of the texts the program writes beyond the dialogue (its
// usage and version), and its length: LF, CR LF on Windows.
extern const char textLineEnd[];
extern const uint32_t textLineEndLength;

// The first argument after the program's name, its bytes copied into buffer:
// returns its length, 0 when there is none, capacity + 1 when it does not fit
// (the buffer then holds no whole argument). A character beyond ASCII may
// arrive as any byte of 128 or more. Where the C library starts the program
// and hands main the argument vector (POSIX), main passes that vector in; the
// platforms that start the program themselves ask their OS and ignore it.
uint32_t firstArgument(char** vector, char* buffer, uint32_t capacity);

// The descriptor behind a standard handle, or invalidHandle with the reason
// in getLastError when that descriptor is not open.
OsHandle getStdHandle(int32_t which);

uint32_t getFileType(OsHandle handle);

// One read of at most capacity bytes; *count is 0 at end of input.
bool readFile(OsHandle handle, void* buffer, uint32_t capacity, uint32_t* count);

// Hands over all count bytes, or fails; no byte is dropped silently.
bool writeFile(OsHandle handle, const void* bytes, uint32_t count);

uint32_t getLastError();

void closeHandle(OsHandle handle);

// A write to a pipe with no reader then fails with its OS code instead of
// ending the process.
void ignoreBrokenPipe();

[[noreturn]] void exitProcess(int32_t status);

// Offset of a code address from the executable's load address, in 32 bits, so
// one instruction has the same location in every run.
uint32_t codeLocation(const void* address);

// A 32-bit code held per thread, 0 in a new thread.
int32_t threadIoCode();
void setThreadIoCode(int32_t code);
