// The first argument of a command line as Windows keeps it for the process
// (GetCommandLineW), split by the rules the current Microsoft C run-time
// documents ("Parsing C command-line arguments": the Universal CRT's, and
// those of Visual C++ 2008 and later). Pure, over any 16- or 32-bit code
// unit, so that the host's tests hold it. In
// `"C:\Program Files\skcalc"\skcalc.exe --help` the program's name runs on
// past its closing quote to the blank, and the argument is --help. The older
// msvcrt.dll differs in one rule: there a quote pair inside a quoted part
// gives a literal quote and ends the part, so `skcalc a"b"" c d` gives
// `ab"` there and `ab" c d` here.
//   1. The program's name runs to the first blank or tab outside quotes; each
//      quote opens or closes a quoted part, and backslashes are plain.
//   2. Blanks and tabs after it are skipped.
//   3. The argument runs to the next blank or tab outside quotes. Backslashes
//      are literal unless a run of them ends at a quote: 2n then give n and
//      the quote opens or closes a quoted part, except that inside one a
//      quote followed by another gives a literal quote and stays quoted;
//      2n + 1 give n and a literal quote.
// The argument goes to BUFFER up to CAPACITY bytes; its length is returned,
// or CAPACITY + 1 when it does not fit.
#pragma once

#include <stdint.h>

template <typename Unit>
bool isArgumentBlank(Unit unit)
{
    return unit == ' ' || unit == '\t';
}

// Beyond ASCII a character's exact bytes do not matter: none of them can
// make the argument equal to an ASCII text.
template <typename Unit>
char narrowUnit(Unit unit)
{
    return unit < 0x80 ? static_cast<char>(unit) : '\x80';
}

template <typename Unit>
uint32_t parseFirstArgument(const Unit* next, char* buffer, uint32_t capacity)
{
    bool quoted = false;
    for (; *next != 0 && (quoted || !isArgumentBlank(*next)); ++next)
        if (*next == '"')
            quoted = !quoted;
    while (isArgumentBlank(*next))
        ++next;
    uint32_t length = 0;
    auto put = [&](char byte) {
        if (length < capacity)
            buffer[length] = byte;
        ++length;
    };
    quoted = false;
    while (*next != 0 && (quoted || !isArgumentBlank(*next))) {
        uint32_t backslashes = 0;
        for (; *next == '\\'; ++next)
            ++backslashes;
        if (*next != '"') {
            for (uint32_t i = 0; i < backslashes; ++i)
                put('\\');
            if (*next != 0 && (quoted || !isArgumentBlank(*next)))
                put(narrowUnit(*next++));
            continue;
        }
        for (uint32_t i = 0; i < backslashes / 2; ++i)
            put('\\');
        if (backslashes % 2 == 1 || (quoted && next[1] == '"')) {
            put('"');
            next += backslashes % 2 == 1 ? 1 : 2;
            continue;
        }
        quoted = !quoted;
        ++next;
    }
    return length > capacity ? capacity + 1 : length;
}
