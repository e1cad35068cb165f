// The end of every run. It may run inside the fault handler, so it calls only
// what is safe there: plain writes and the process exit.
#include "console/TextStream.h"
#include "platform/callerLocation.h"
#include "platform/faults.h"
#include "platform/platform.h"
#include "runtime/errorLine.h"
#include "runtime/runtime.h"

bool consoleProgram;
int32_t exitCode;
uint32_t errorAddress;

void runtimeError(uint8_t number, uint32_t location)
{
    errorAddress = location;
    haltProgram(number);
}

// A run that would end with success must not lose its output: when the text
// still held for standard output cannot be handed over, the run fails with
// that OS code instead.
static void handOverHeldOutput(uint32_t location)
{
    if (outputStream.state != streamOutput)
        return;
    if (int32_t code = drainBuffer(outputStream))
        runtimeError(static_cast<uint8_t>(code), location);
}

void haltProgram(int32_t status)
{
    if (status == 0 && errorAddress == 0)
        handOverHeldOutput(codeLocation(addressInCallerOf(haltProgram)));
    exitCode = status;
    if (errorAddress != 0) {
        formatErrorLine();
        if (consoleProgram)
            writeErrorLine();
        errorAddress = 0;
    }
    closeStandardStreams();
    removeFaultHandler();
    exitProcess(exitCode);
}
