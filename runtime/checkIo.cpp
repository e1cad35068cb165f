#include "platform/platform.h"
#include "console/TextStream.h"
#include "runtime/runtime.h"

// Never inlined: the return address is the location of the calling statement.
[[gnu::noinline]] void checkIo()
{
    int32_t code = pendingIoError();
    if (code == 0)
        return;
    runtimeError(static_cast<uint8_t>(code), codeLocation(__builtin_return_address(0)));
}
