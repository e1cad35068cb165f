// The three standard streams and the per-thread pending I/O code.
#include "console/TextStream.h"

#include "console/streamInternals.h"
#include "platform/platform.h"

TextStream inputStream;
TextStream outputStream;
TextStream errorStream;

const uint16_t defaultTextOptions = eofMarkOption;

// Held in the operating system's own per-thread storage.
int32_t pendingIoError() { return threadIoCode(); }

void setPendingIoError(int32_t code) { setThreadIoCode(code); }

int32_t doNothing(TextStream&) { return 0; }
