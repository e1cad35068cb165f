// Writing to an output stream: texts gather in the 128-byte buffer, which is
// handed to the OS whenever it fills and at the end of a statement on a console.
#include "console/streamInternals.h"

#include "platform/platform.h"

static const char blankBlock[64] = {
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
};
constexpr int32_t blankBlockSize = sizeof blankBlock;

static bool ensureOutputOpen(TextStream& stream)
{
    if (&stream == &outputStream || &stream == &errorStream) {
        stream.textOptions = defaultTextOptions;
        openStream(stream, streamOutput);
    }
    if (stream.state == streamOutput)
        return true;
    setPendingIoError(105);
    return false;
}

int32_t drainBuffer(TextStream& stream)
{
    if (stream.cursor == 0)
        return 0;
    bool written = writeFile(stream.osHandle, stream.bufferStart, stream.cursor);
    stream.cursor = 0;  // after a failure the held bytes are gone
    return written ? 0 : static_cast<int32_t>(getLastError());
}

TextStream& writeBytes(TextStream& stream, const char* bytes, uint32_t count)
{
    if (stream.state != streamOutput && !ensureOutputOpen(stream))
        return stream;
    for (;;) {
        uint32_t room = stream.capacity - stream.cursor;
        if (count < room) {
            __builtin_memcpy(stream.bufferStart + stream.cursor, bytes, count);
            stream.cursor += count;
            return stream;
        }
        // A buffer that becomes exactly full goes out at once.
        __builtin_memcpy(stream.bufferStart + stream.cursor, bytes, room);
        stream.cursor = stream.capacity;
        bytes += room;
        count -= room;
        if (int32_t code = stream.transferProc(stream)) {
            setPendingIoError(code);
            return stream;
        }
    }
}

TextStream& writeSpaces(TextStream& stream, int32_t count)
{
    if (count <= 0)
        return stream;
    while (count > blankBlockSize) {
        writeBytes(stream, blankBlock, blankBlockSize);
        count -= blankBlockSize;
        if (pendingIoError() != 0)
            return stream;
    }
    return writeBytes(stream, blankBlock, static_cast<uint32_t>(count));
}

TextStream& writeString(TextStream& stream, TextSpan text, int32_t width)
{
    auto length = static_cast<int32_t>(text.length);
    if (width > length)  // compared, not subtracted: a width near INT32_MIN must not wrap
        writeSpaces(stream, width - length);
    return writeBytes(stream, text.bytes, static_cast<uint32_t>(length));
}

void flushStatement(TextStream& stream)
{
    int32_t code = 0;
    if (stream.state == streamOutput)
        code = stream.flushProc(stream);
    else if (stream.state != streamInput && &stream != &outputStream && &stream != &errorStream)
        code = 103;
    if (code != 0)
        setPendingIoError(code);
}
