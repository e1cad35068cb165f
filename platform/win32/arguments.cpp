// The first argument, parsed from the command line as Windows keeps it for
// the process (parseFirstArgument.h holds the rules).
#include "platform/platform.h"
#include "platform/win32/parseFirstArgument.h"

#include <windows.h>

const char textLineEnd[] = "\r\n";
const uint32_t textLineEndLength = sizeof textLineEnd - 1;

uint32_t firstArgument(char**, char* buffer, uint32_t capacity)
{
    return parseFirstArgument(GetCommandLineW(), buffer, capacity);
}
