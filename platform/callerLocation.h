// Where an error line says a run failed: the statement that called the
// failing operation. Where a program can read its code addresses, that is the
// return address into the statement. WebAssembly has none: there it is the
// number of the statement running, counted by the run-time's statement
// checks, and the operation that failed in it. Either way codeLocation makes
// 32 bits of it that are the same in every run.
#pragma once

#include <stdint.h>

// The operations that locate their failure at their caller, each with a
// number of its own for targets without code addresses.
enum class CheckedOperation : uint32_t {
    checkIo = 1,
    haltProgram,
    add,
    subtract,
    multiply,
    divide,
    compare,
    roundToWhole,
    storeDouble,
    loadDouble,
    trap,
};

#if defined(__wasm__)
// The statement running: 1 at the start, one more after each statement check.
extern uint32_t statementNumber;

inline void countStatement() { ++statementNumber; }

inline const void* statementAddress(CheckedOperation operation)
{
    return reinterpret_cast<const void*>(
        static_cast<uintptr_t>(statementNumber << 8 | static_cast<uint32_t>(operation)));
}

// The location in the caller of the operation named, the function using this:
// its return address, not the operation's own address. A macro, so that the
// return address is the one of the function using it.
#define addressInCallerOf(operation) statementAddress(CheckedOperation::operation)
#else
inline void countStatement() {}

#define addressInCallerOf(operation) __builtin_return_address(0)
#endif
