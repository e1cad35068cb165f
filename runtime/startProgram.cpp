/*
 * Installs the fault handler before initFpu unmasks floating-point traps, then marks the three
 * standard streams closed.
 */
#include "console/TextStream.h"
#include "platform/faults.h"
#include "platform/platform.h"
#include "runtime/fpu.h"
#include "runtime/runtime.h"

void startProgram()
{
    installFaultHandler(handleFault);
    ignoreBrokenPipe();
    initFpu();
    inputStream.state = streamClosed;
    outputStream.state = streamClosed;
    errorStream.state = streamClosed;
}
