/*
 * Builds a word by shifts, whatever the host's byte order.
 */
#include "platform/posix/privilegedCode.h"

uint32_t instructionWord(const unsigned char* code, bool bigEndian)
{
    // The cast keeps a top byte from 0x80 up out of int's sign bit.
    if (bigEndian)
        return static_cast<uint32_t>(code[0]) << 24 | code[1] << 16 | code[2] << 8 | code[3];
    return code[0] | code[1] << 8 | code[2] << 16 | static_cast<uint32_t>(code[3]) << 24;
}
