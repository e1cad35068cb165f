// What the fuzz targets share: the system's floating-point environment with
// the traps masked (a trapped condition shows as a flag instead of a fault),
// standard input made from the fuzz bytes, and the reader's token rules
// worked out on the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "extended/Extended.h"
#include "runtime/fpu.h"
#include "support/extendedBridge.h"

constexpr uint16_t invalidFlag = 0x0001;
constexpr uint16_t zeroDivideFlag = 0x0004;
constexpr uint16_t overflowFlag = 0x0008;
constexpr uint16_t trappedMasks = invalidFlag | zeroDivideFlag | overflowFlag;

// The environments are switched by clearing the flags and then loading the
// control word, never by a reset: a reset would empty the register stack
// under values the compiler keeps there. Cleared first, no flag left by the
// machinery is unmasked by the load, so no x87 instruction between can fault.
inline void systemFpu()
{
    clearFpuFlags();
    loadControlWord(fpuControlWord);
}

// The system's control word, but the three trapped conditions only set flags.
inline void maskedSystemFpu()
{
    clearFpuFlags();
    loadControlWord(fpuControlWord | trappedMasks);
}

// The environment the fuzzing machinery runs in: everything masked.
inline void defaultFpu()
{
    clearFpuFlags();
    loadControlWord(0x037F);
}

inline uint16_t fpuFlags() { return storeStatusWord() & trappedMasks; }

inline std::string hexOf(Extended x)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &x, 10);
    char text[32];
    std::snprintf(text, sizeof text, "%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X", bytes[9], bytes[8], bytes[7],
                  bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0]);
    return text;
}

inline bool sameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

[[noreturn]] inline void finding(const std::string& what)
{
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// Standard input made from fuzz bytes. Byte 0 chooses the device: even, a
// regular file; odd, a packet socket that delivers the input in chunks of 1
// to 128 bytes, one chunk per read as a console delivers a line, the sizes
// drawn from bytes 1 and 2. The rest is the input.
struct FuzzInput {
    std::string bytes;
    bool chunked = false;
    uint32_t chunkSeed = 0;
};

inline FuzzInput splitFuzzInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    if (size >= 3) {
        input.chunked = data[0] & 1;
        input.chunkSeed = data[1] | data[2] << 8;
        input.bytes.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
    }
    return input;
}

// Puts the input on descriptor 0; the writing side is closed, so the input
// ends after it.
void attachStandardInput(const FuzzInput& input);

// Where the reader's rules put the end of the input: the first byte 26.
inline size_t inputEnd(const std::string& bytes)
{
    size_t mark = bytes.find('\x1a');
    return mark == std::string::npos ? bytes.size() : mark;
}

// One readReal on the bytes from position at: blanks (codes 0 to 32) skipped,
// then at most 64 token characters. atEnd when the end came first.
struct ModelToken {
    bool atEnd;
    std::string text;
};

inline ModelToken modelReadReal(const std::string& bytes, size_t end, size_t& at)
{
    while (at < end && static_cast<unsigned char>(bytes[at]) <= 32)
        ++at;
    if (at == end)
        return {true, ""};
    ModelToken token{false, ""};
    while (at < end && token.text.size() < 64 && static_cast<unsigned char>(bytes[at]) > 32)
        token.text += bytes[at++];
    return token;
}

// readLine: everything up to and including the next LF (a CR LF ends at its
// LF, and a lone CR ends nothing).
inline void modelReadLine(const std::string& bytes, size_t end, size_t& at)
{
    while (at < end)
        if (bytes[at++] == '\n')
            return;
}
