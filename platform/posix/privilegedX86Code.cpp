#include "platform/posix/privilegedCode.h"

namespace {

struct OpcodeRange {
    uint8_t first, last;
};

// One-byte opcodes: ins/outs, in/out with an immediate port, in/out with the
// port in dx, hlt, cli and sti.
constexpr OpcodeRange privilegedOneByte[] = {{0x6C, 0x6F}, {0xE4, 0xE7}, {0xEC, 0xEF}, {0xF4, 0xF4}, {0xFA, 0xFB}};

// Opcodes behind 0F: clts, sysret, invd, wbinvd; mov to and from control and
// debug registers; wrmsr, rdtsc and rdpmc (where the system forbids them),
// rdmsr; sysexit.
constexpr OpcodeRange privilegedTwoByte[] = {{0x06, 0x09}, {0x20, 0x23}, {0x30, 0x33}, {0x35, 0x35}};

template <size_t count>
bool inRanges(uint8_t opcode, const OpcodeRange (&ranges)[count])
{
    for (const OpcodeRange& range : ranges)
        if (opcode >= range.first && opcode <= range.last)
            return true;
    return false;
}

// Segment overrides, operand and address size, lock and the repeats; in
// 64-bit mode also REX.
bool isPrefix(uint8_t byte, bool longMode)
{
    switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3: return true;
    default: return longMode && (byte & 0xF0) == 0x40;
    }
}

// 0F 00 and 0F 01 choose the instruction by the reg field of their ModRM byte.
bool privilegedGroup(uint8_t group, uint8_t modrm)
{
    unsigned reg = (modrm >> 3) & 7;
    bool registerForm = (modrm >> 6) == 3;
    if (group == 0x00)
        return reg == 2 || reg == 3;  // lldt, ltr
    if (!registerForm)
        return reg == 2 || reg == 3 || reg == 6 || reg == 7;  // lgdt, lidt, lmsw, invlpg
    // lmsw from a register; xsetbv, swapgs, and rdtscp where forbidden.
    return reg == 6 || modrm == 0xD1 || modrm == 0xF8 || modrm == 0xF9;
}

}  // namespace

bool privilegedX86Code(const unsigned char* code, size_t length, bool longMode)
{
    size_t at = 0;
    while (at < length && isPrefix(code[at], longMode))
        ++at;
    if (at >= length)
        return false;
    if (code[at] != 0x0F)
        return inRanges(code[at], privilegedOneByte);
    if (at + 1 >= length)
        return false;
    uint8_t second = code[at + 1];
    if (second == 0x00 || second == 0x01)
        return at + 2 < length && privilegedGroup(second, code[at + 2]);
    return inRanges(second, privilegedTwoByte);
}
