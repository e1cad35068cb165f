// The arguments as the host hands them over: args_sizes_get, then args_get
// into fixed buffers. Arguments that need more room than these count as one
// that does not fit; a host without arguments (ENOSYS) gives none.
#include "platform/platform.h"

#include <wasi/api.h>

const char textLineEnd[] = "\n";
const uint32_t textLineEndLength = sizeof textLineEnd - 1;

constexpr __wasi_size_t argumentSlots = 16;
constexpr __wasi_size_t argumentBytes = 1024;

uint32_t firstArgument(char**, char* buffer, uint32_t capacity)
{
    __wasi_size_t count;
    __wasi_size_t size;
    if (__wasi_args_sizes_get(&count, &size) != __WASI_ERRNO_SUCCESS || count < 2)
        return 0;
    if (count > argumentSlots || size > argumentBytes)
        return capacity + 1;
    static uint8_t* slots[argumentSlots];
    static uint8_t bytes[argumentBytes];
    if (__wasi_args_get(slots, bytes) != __WASI_ERRNO_SUCCESS)
        return 0;
    const uint8_t* argument = slots[1];
    uint32_t length = 0;
    for (; argument[length] != 0; ++length) {
        if (length == capacity)
            return capacity + 1;
        buffer[length] = static_cast<char>(argument[length]);
    }
    return length;
}
