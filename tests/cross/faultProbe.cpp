// A program on the calculator's run-time that ends by the fault its first
// input character names, for the faults the dialogue cannot raise:
// a access violation, s stack overflow, z floating-point division by zero.
#include <stdint.h>

#include "console/TextStream.h"
#include "extended/Extended.h"
#include "runtime/runtime.h"

// Deeper and deeper while the limit, never reached, allows.
[[gnu::noinline]] static int descend(int depth, const volatile int& limit)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == limit)
        return 0;
    return descend(depth + 1, limit) + frame[0];
}

int main()
{
    consoleProgram = true;
    startProgram();
    volatile int zero = 0;
    switch (readChar(inputStream).ch) {
    case 'a':
        *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(zero)) = 1;
        break;
    case 's':
        zero = descend(1, zero);
        break;
    case 'z': {
        Extended one = 1;
        Extended none = zero;
        one = one / none;
        waitFpu();
        zero = one > none;
        break;
    }
    }
    haltProgram(0);
}
