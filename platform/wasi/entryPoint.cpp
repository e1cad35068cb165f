// Where the host starts the module, and the interface it relies on.
//
// Imports: wasi_snapshot_preview1 args_sizes_get and args_get (a host that
// answers ENOSYS gives no arguments), fd_read, fd_write, fd_fdstat_get,
// fd_close, poll_oneoff (only after a read or write answered AGAIN) and
// proc_exit, nothing else. Exports:
//   memory, _start            the program, run as a WASI command;
//   reportTrap(code)          after a trap ended a call into the module: ends
//                             the run with the error line of that fault code
//                             (0xC0000005 access violation, 0xC00000FD stack
//                             overflow, ...) through proc_exit;
//   asyncifyBufferAddress(),  a static array for binaryen's asyncify, which
//   asyncifyBufferSize()      lets fd_read suspend the module while the host
//                             waits for input; the host writes its 8-byte
//                             header {start, end} itself;
//   asyncify_start_unwind, asyncify_stop_unwind, asyncify_start_rewind,
//   asyncify_stop_rewind, asyncify_get_state   added by wasm-opt --asyncify.
// A host that never suspends (Node's node:wasi) ignores the asyncify exports.
#include "platform/wasi/stackPointer.h"

#include <stdint.h>

extern "C" void __wasm_call_ctors();
// The program asks the host for its arguments itself (firstArgument): main
// gets none.
extern "C" int main(int, char**);

// The call stack while a read waits is a handful of frames of few locals:
// about 230 bytes of unwind data.
alignas(16) static uint8_t asyncifyBuffer[4096];

[[clang::export_name("asyncifyBufferAddress")]] uint32_t asyncifyBufferAddress()
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(asyncifyBuffer));
}

[[clang::export_name("asyncifyBufferSize")]] uint32_t asyncifyBufferSize() { return sizeof asyncifyBuffer; }

uint32_t stackTop;

// The program ends through proc_exit, never by returning.
extern "C" [[clang::export_name("_start")]] void _start()
{
    stackTop = stackPointer();
    __wasm_call_ctors();
    main(0, nullptr);
}
