// Closing the streams at the end of the run; held output goes out first. The
// standard handles themselves stay open.
#include "console/TextStream.h"

static void closeStream(TextStream& stream)
{
    int32_t code = 0;
    if (stream.state == streamInput || stream.state == streamOutput) {
        if (stream.state == streamOutput)
            code = stream.transferProc(stream);
        if (code == 0)
            code = stream.closeProc(stream);
    } else if (&stream != &inputStream) {
        code = 103;
    }
    if (code != 0)
        setPendingIoError(code);
}

void closeStandardStreams()
{
    closeStream(inputStream);
    closeStream(outputStream);
    closeStream(errorStream);
}
