#include "platform/posix/privilegedCode.h"

namespace {

// The opcodes of one byte, then those named by a second byte: the next one
// (B2xx, B9xx, E5xx) or the last of six (E3xx...xx, EBxx...xx).
const unsigned char oneByte[] = {
    0x80,  // ssm
    0x82,  // lpsw
    0x83,  // diag
    0x99,  // trace
    0xAC,  // stnsm
    0xAD,  // stosm
    0xAE,  // sigp
    0xB1,  // lra
    0xB6,  // stctl
    0xB7,  // lctl
};
// Behind B2 also the semiprivileged ipk, sac and epar, which a program may
// run only under controls of CR0 that Linux does not give it, and the
// channel subsystem's, csch to schm (30 to 3C).
const unsigned char afterB2[] = {
    0x02, 0x04, 0x06, 0x07, 0x08, 0x09,  // stidp, sck, sckc, stckc, spt, stpt
    0x0B, 0x0D, 0x10, 0x11, 0x12, 0x14,  // ipk, ptlb, spx, stpx, stap, sie
    0x19, 0x20, 0x21, 0x26, 0x29, 0x2A,  // sac, servc, ipte, epar, iske, rrbe
    0x2B, 0x2C, 0x2E, 0x2F,              // sske, tb, pgin, pgout
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
    0x39, 0x3A, 0x3B, 0x3C, 0x46, 0x48, 0x4B, 0x50,  // stura, palb, lura, csp
    0x76, 0x77, 0x7D, 0xB1, 0xB2,                    // xsch, rp, stsi, stfl, lpswe
};
const unsigned char afterB9[] = {
    0x05, 0x25, 0x8A, 0x8E, 0x8F,  // lurag, sturg, cspg, idte, crdte
    0x9D, 0xA2, 0xAA, 0xAE, 0xAF,  // esea, ptf, lptea, rrbm, pfmf
};
const unsigned char afterE5[] = {
    0x00, 0x01, 0x02,  // lasp, tprot, strag
};
const unsigned char afterE3[] = {
    0x03, 0x13,  // lrag, lray
};
const unsigned char afterEB[] = {
    0x25, 0x2F,  // stctg, lctlg
};

struct OpcodeGroup {
    unsigned char first;
    size_t second;  // the byte that names the instruction
    const unsigned char* codes;
    size_t count;
};

const OpcodeGroup groups[] = {
    {0xB2, 1, afterB2, sizeof afterB2}, {0xB9, 1, afterB9, sizeof afterB9}, {0xE5, 1, afterE5, sizeof afterE5},
    {0xE3, 5, afterE3, sizeof afterE3}, {0xEB, 5, afterEB, sizeof afterEB},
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
// call, stck, stfle, epsw, ipm) is not listed. qemu raises every privileged
// instruction as ILL_ILLOPC, as it does an unknown one: these bytes alone
// tell them apart.
bool privilegedS390xCode(const unsigned char* code, size_t length)
{
    if (length < 1)
        return false;
    size_t needed = code[0] < 0x40 ? 2 : code[0] < 0xC0 ? 4 : 6;
    if (length < needed)
        return false;
    if (listed(code[0], oneByte, sizeof oneByte))
        return true;
    for (const OpcodeGroup& group : groups)
        if (code[0] == group.first)
            return listed(code[group.second], group.codes, group.count);
    return false;
}
