// The arguments as the host hands them over: args_sizes_get tells how many
// there are and how many bytes they fill, and args_get writes all of them at
// once, their addresses and their bytes, into room of exactly that size. The
// room is fresh pages of linear memory taken above everything the module
// uses (memory.grow, once, and only when there are arguments): no fixed
// buffer, so neither their count nor their length is limited but by the
// memory the host grants. A host that grants none is answered as an argument
// that does not fit; one without arguments (ENOSYS) gives none.
#include "platform/platform.h"

#include <wasi/api.h>

const char textLineEnd[] = "\n";
const uint32_t textLineEndLength = sizeof textLineEnd - 1;

constexpr uint64_t pageBytes = 65536;

uint32_t firstArgument(char**, char* buffer, uint32_t capacity)
{
    __wasi_size_t count;
    __wasi_size_t size;
    if (__wasi_args_sizes_get(&count, &size) != __WASI_ERRNO_SUCCESS || count < 2)
        return 0;
    uint64_t needed = uint64_t{count} * sizeof(uint8_t*) + size;
    __SIZE_TYPE__ firstPage = __builtin_wasm_memory_grow(0, (needed + pageBytes - 1) / pageBytes);
    if (firstPage == static_cast<__SIZE_TYPE__>(-1))
        return capacity + 1;
    uint8_t** slots = reinterpret_cast<uint8_t**>(firstPage * pageBytes);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(slots + count);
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
