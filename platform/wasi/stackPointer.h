// The module's own stack pointer, a global of the module that no C or C++
// construct reaches.
#pragma once

#include <stdint.h>

// Its value as the module started: the top of the stack.
extern uint32_t stackTop;

[[gnu::always_inline]] inline uint32_t stackPointer()
{
    uint32_t value;
    asm volatile(".globaltype __stack_pointer, i32\n\tglobal.get __stack_pointer\n\tlocal.set %0" : "=r"(value));
    return value;
}

[[gnu::always_inline]] inline void setStackPointer(uint32_t value)
{
    asm volatile(".globaltype __stack_pointer, i32\n\tlocal.get %0\n\tglobal.set __stack_pointer" : : "r"(value));
}
