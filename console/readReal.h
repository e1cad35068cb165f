// Reading one real number from an input stream.
#pragma once

#include <stdint.h>

#include "console/TextStream.h"
#include "extended/Extended.h"

constexpr int realTokenLimit = 64;

struct ParsedReal {
    Extended value;
    int32_t errorPosition;  // 0, or the 1-based position where conversion stopped
};

// Precondition: text ends with a zero byte.
ParsedReal parseReal(const char* text);

// True at the end of the input; otherwise the next character is a token
// character, left unread.
bool skipBlanks(TextStream& stream);

// One token converted; 106 pending when it is no number, +0 at end of input.
Extended readReal(TextStream& stream);
