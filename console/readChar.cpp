// Reading characters and discarding lines, with the end-of-input rules: no
// data, a broken pipe and the byte 26 all end the input without an error.
#include "console/streamInternals.h"

#include "platform/platform.h"

// The transferProc of an input stream: one OS read into the whole buffer.
int32_t refillBuffer(TextStream& stream)
{
    stream.cursor = 0;
    stream.fillEnd = 0;
    if (readFile(stream.osHandle, stream.bufferStart, stream.capacity, &stream.fillEnd))
        return 0;
    uint32_t code = getLastError();
    return code == endOfInputError ? 0 : static_cast<int32_t>(code);
}

static bool ensureInputOpen(TextStream& stream)
{
    if (&stream == &inputStream) {
        stream.textOptions = defaultTextOptions;
        openStream(stream, streamInput);
    }
    if (stream.state == streamInput)
        return true;
    setPendingIoError(104);
    return false;
}

StreamChar readChar(TextStream& stream)
{
    if (stream.state != streamInput && !ensureInputOpen(stream))
        return endOfInput;
    if (stream.cursor >= stream.fillEnd) {
        if (int32_t code = stream.transferProc(stream)) {
            setPendingIoError(code);
            return endOfInput;
        }
        if (stream.cursor >= stream.fillEnd) {
            // Store the mark so that no later read asks the OS again.
            if (stream.textOptions & eofMarkOption)
                stream.bufferStart[stream.fillEnd++] = eofMark;
            return endOfInput;
        }
    }
    unsigned char ch = stream.bufferStart[stream.cursor];
    if (ch == eofMark && (stream.textOptions & eofMarkOption))
        return endOfInput;  // the mark is never consumed
    ++stream.cursor;
    return {ch, false};
}

void unreadChar(TextStream& stream) { --stream.cursor; }

void readLine(TextStream& stream)
{
    for (;;) {
        StreamChar c = readChar(stream);
        if (c.atEnd || c.ch == '\n')
            return;
        if (c.ch == '\r') {
            c = readChar(stream);
            if (c.atEnd || c.ch == '\n')
                return;
            unreadChar(stream);
        }
    }
}
