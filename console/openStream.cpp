// Binding a stream to its standard handle on first use.
#include "console/streamInternals.h"

#include "platform/platform.h"

int32_t refillBuffer(TextStream& stream);

static int32_t openStandardHandle(TextStream& stream)
{
    // With cursor and fillEnd equal, the first readChar finds no unread byte and calls
    // refillBuffer.
    stream.cursor = 0;
    stream.fillEnd = 0;
    stream.transferProc = stream.state == streamInput ? refillBuffer : drainBuffer;
    // Default for files and pipes: ending a statement sends nothing, and closeStandardStreams
    // drains what is still held.
    stream.flushProc = doNothing;
    stream.closeProc = doNothing;
    stream.capacity = streamBufferSize;
    stream.bufferStart = stream.inlineBuffer;

    // Both output streams have the state streamOutput, so only the address tells the error stream
    // apart.
    int32_t which = stream.state == streamInput ? standardInputHandle
                    : &stream == &errorStream   ? standardErrorHandle
                                                : standardOutputHandle;
    OsHandle handle = getStdHandle(which);
    if (handle == invalidHandle) {
        stream.state = streamClosed;
        return static_cast<int32_t>(getLastError());
    }
    stream.osHandle = handle;
    // The kind of an input handle is never asked.
    if (stream.state == streamInput)
        return 0;

    switch (getFileType(handle)) {
    case fileTypeUnknown:
        closeHandle(handle);
        stream.state = streamClosed;
        return 105;
    // On a character device each flushed statement goes out at once, so a prompt shows before its
    // answer is read.
    case fileTypeChar: stream.flushProc = drainBuffer; return 0;
    default: return 0;
    }
}

void openStream(TextStream& stream, StreamState newState)
{
    // Set before the slot runs: openStandardHandle takes the direction from it, and puts it back
    // to streamClosed on failure.
    stream.state = newState;
    if (stream.path[0] == '\0' && stream.openProc == nullptr)
        stream.openProc = openStandardHandle;
    if (int32_t code = stream.openProc(stream))
        setPendingIoError(code);
}
