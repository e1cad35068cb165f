// The three standard streams and the per-thread pending I/O code.
#include "console/TextStream.h"

#include "console/streamOpen.h"

TextStream inputStream;
TextStream outputStream;
TextStream errorStream;

thread_local int32_t pendingIoError;

const uint16_t defaultTextOptions = eofMarkOption;

void setPendingIoError(int32_t code) { pendingIoError = code; }

int32_t doNothing(TextStream&) { return 0; }
