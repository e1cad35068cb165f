#include "platform/posix/privilegedCode.h"

namespace {

// The opcodes of one byte, then those of two (B2xx, B9xx) and the six-byte
// ones whose second part is the last byte (EBxx...xx).
const unsigned char oneByte[] = {
    0x80,  // ssm
    0x82,  // lpsw
    0xAC,  // stnsm
    0xAD,  // stosm
    0xAE,  // sigp
    0xB1,  // lra
    0xB6,  // stctl
    0xB7,  // lctl
};
const unsigned char afterB2[] = {
    0x02,  // stidp
    0x04,  // sck
    0x06,  // sckc
    0x07,  // stckc
    0x08,  // spt
    0x09,  // stpt
    0x0D,  // ptlb
    0x10,  // spx
    0x11,  // stpx
    0x21,  // ipte
    0x29,  // iske
    0x2B,  // sske
    0xB1,  // stfl
    0xB2,  // lpswe
};
const unsigned char afterEB[] = {
    0x25,  // stctg
    0x2F,  // lctlg
};

bool listed(unsigned char byte, const unsigned char* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (list[i] == byte)
            return true;
    return false;
}

}  // namespace

// The length of an instruction is told by its first byte's top two bits: 00
// two bytes, 01 and 10 four, 11 six. A program's own (svc, the monitor
// call, stck, stfle, epsw) is not listed.
bool privilegedS390xCode(const unsigned char* code, size_t length)
{
    if (length < 1)
        return false;
    size_t needed = code[0] < 0x40 ? 2 : code[0] < 0xC0 ? 4 : 6;
    if (length < needed)
        return false;
    if (listed(code[0], oneByte, sizeof oneByte))
        return true;
    if (code[0] == 0xB2)
        return listed(code[1], afterB2, sizeof afterB2);
    if (code[0] == 0xEB)
        return listed(code[5], afterEB, sizeof afterEB);
    return false;
}
