// The arguments as the C library handed them to main: no system call.
#include "platform/platform.h"

const char textLineEnd[] = "\n";
const uint32_t textLineEndLength = sizeof textLineEnd - 1;

uint32_t firstArgument(char** vector, char* buffer, uint32_t capacity)
{
    if (vector == nullptr || vector[0] == nullptr || vector[1] == nullptr)
        return 0;
    const char* argument = vector[1];
    uint32_t length = 0;
    for (; argument[length] != '\0'; ++length) {
        if (length == capacity)
            return capacity + 1;
        buffer[length] = argument[length];
    }
    return length;
}
