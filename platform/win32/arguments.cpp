// The first argument, taken from the command line as Windows keeps it for
// the process (GetCommandLineW), split by the rules programs built with
// Microsoft's C run-time follow: the program's name ends at its closing quote
// or at the first blank; an argument ends at a blank outside quotes; 2n
// backslashes before a quote give n and the quote opens or closes a quoted
// part, 2n + 1 give n and a literal quote; other backslashes are literal.
#include "platform/platform.h"

#include <windows.h>

const char textLineEnd[] = "\r\n";
const uint32_t textLineEndLength = sizeof textLineEnd - 1;

static bool isBlank(wchar_t unit) { return unit == L' ' || unit == L'\t'; }

static const wchar_t* skipProgramName(const wchar_t* next)
{
    if (*next == L'"') {
        ++next;
        while (*next != L'\0' && *next != L'"')
            ++next;
        return *next == L'"' ? next + 1 : next;
    }
    while (*next != L'\0' && !isBlank(*next))
        ++next;
    return next;
}

// Beyond ASCII a character's exact bytes do not matter: none of them can
// make the argument equal to an ASCII text.
static char narrowed(wchar_t unit) { return unit < 0x80 ? static_cast<char>(unit) : '\x80'; }

uint32_t firstArgument(char**, char* buffer, uint32_t capacity)
{
    const wchar_t* next = skipProgramName(GetCommandLineW());
    while (isBlank(*next))
        ++next;
    uint32_t length = 0;
    auto put = [&](char byte) {
        if (length < capacity)
            buffer[length] = byte;
        ++length;
    };
    bool quoted = false;
    while (*next != L'\0' && (quoted || !isBlank(*next))) {
        uint32_t backslashes = 0;
        while (*next == L'\\') {
            ++backslashes;
            ++next;
        }
        if (*next == L'"') {
            for (uint32_t i = 0; i < backslashes / 2; ++i)
                put('\\');
            if (backslashes % 2 == 1)
                put('"');
            else
                quoted = !quoted;
            ++next;
            continue;
        }
        for (uint32_t i = 0; i < backslashes; ++i)
            put('\\');
        if (*next != L'\0' && (quoted || !isBlank(*next)))
            put(narrowed(*next++));
    }
    return length > capacity ? capacity + 1 : length;
}
