// The block copy and fill that the compiler calls for larger or variable
// sizes; without a C run-time the program brings its own. The string
// instructions keep the compiler from turning a loop here back into a call.
#include <cstddef>

extern "C" void* memcpy(void* destination, const void* source, size_t count)
{
    void* start = destination;
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return start;
}

extern "C" void* memset(void* destination, int value, size_t count)
{
    void* start = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
    return start;
}
