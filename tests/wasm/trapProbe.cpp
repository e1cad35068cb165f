// A module on the calculator's run-time that ends by the trap or fault its
// first input character names: o an access out of bounds, u unreachable,
// s the engine's call stack exhausted, m the module's own stack in memory
// exhausted, z a floating-point division by zero (the software arithmetic's
// own fault), d an integer division by zero, r an integer remainder by zero,
// v the most negative integer divided by -1 (an integer overflow).
#include <limits.h>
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

// The same with a frame in memory: the module's own stack runs out first.
[[gnu::noinline]] static int descendInMemory(int depth, const volatile int& limit)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == limit)
        return 0;
    return descendInMemory(depth + 1, limit) + frame[0];
}

int main(int, char**)
{
    consoleProgram = true;
    startProgram();
    volatile uintptr_t farAway = UINTPTR_MAX - 16;
    volatile int zero = 0;
    volatile int seven = 7;  // unknown to the compiler: a real division, not a comparison
    volatile int mostNegative = INT_MIN;
    volatile int minusOne = -1;
    switch (readChar(inputStream).ch) {
    case 'o': zero = *reinterpret_cast<volatile int*>(farAway); break;
    case 'u': __builtin_trap();
    case 's': zero = descend(1, zero); break;
    case 'm': zero = descendInMemory(1, zero); break;
    case 'd': zero = seven / zero; break;
    case 'r': zero = seven % zero; break;
    case 'v': zero = mostNegative / minusOne; break;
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
