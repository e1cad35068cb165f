// A program on the calculator's run-time that ends by the fault its first
// input character names, for the faults the dialogue cannot raise:
// a access violation, s stack overflow, z floating-point division by zero,
// b a breakpoint (255), p a privileged instruction (218); on x86 also d
// integer division by zero (other processors give a result).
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
#if defined(__x86_64__) || defined(__i386__)
    case 'd':
        zero = 7 / zero;
        break;
    case 'b':
        asm volatile("int3");
        break;
    case 'p':
        asm volatile("hlt");
        break;
#elif defined(__aarch64__)
    case 'b':
        asm volatile("brk #0");
        break;
    case 'p':
        asm volatile("msr sctlr_el1, xzr");
        break;
#endif
    }
    haltProgram(0);
}
