#include "platform/callerLocation.h"
#include "platform/platform.h"
#include "console/TextStream.h"
#include "runtime/runtime.h"

// Never inlined: the return address is the location of the calling statement.
// Every statement ends here, so the next one starts with its own number.
[[gnu::noinline]] void checkIo()
{
    int32_t code = pendingIoError();
    if (code != 0)
        runtimeError(static_cast<uint8_t>(code), codeLocation(addressInCallerOf(checkIo)));
    countStatement();
}
