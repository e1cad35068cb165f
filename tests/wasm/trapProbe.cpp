// A module on the calculator's run-time that ends by the trap or fault its
// first input character names: o an access out of bounds, u unreachable,
// s the call stack exhausted, z a floating-point division by zero (the
// software arithmetic's own fault).
#include <stdint.h>

#include "console/TextStream.h"
#include "extended/Extended.h"
#include "runtime/runtime.h"

// Deeper and deeper while the limit, never reached, allows; no frame in
// memory, so the engine's own call stack runs out first.
[[gnu::noinline]] static int descend(int depth, const volatile int& limit)
{
    if (depth == limit)
        return 0;
    int below = descend(depth + 1, limit);
    return below ^ (below >> 1) ^ depth;
}

int main()
{
    consoleProgram = true;
    startProgram();
    volatile uintptr_t farAway = UINTPTR_MAX - 16;
    volatile int zero = 0;
    switch (readChar(inputStream).ch) {
    case 'o':
        zero = *reinterpret_cast<volatile int*>(farAway);
        break;
    case 'u':
        __builtin_trap();
    case 's':
        zero = descend(1, zero);
        break;
    case 'z': {
        Extended one = 1;
        Extended none = zero;
        one = one / none;
        zero = one > none;
        break;
    }
    }
    haltProgram(0);
}
