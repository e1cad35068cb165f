// formatFixed on any Extended the x87 unit accepts as an operand, any width
// and any count of decimals, under the system's floating-point environment,
// against the exact MPFR model. A difference, a text outside 1..255
// characters or a trapped fault (which formatting must never raise) is a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/formatFixed.h"
#include "referenceFormat.h"
#include "fuzzSupport.h"
#include "runtime/fpu.h"

namespace {

struct Call {
    Extended value;
    int32_t width;
    int32_t decimals;
};

// Bytes 0..9: the value as stored (significand, then sign and exponent);
// 10..13 the width, 14..17 the count of decimals; missing bytes are zero.
// The integer bit is made to agree with the exponent field, since the unit
// refuses unnormals, pseudo-infinities and pseudo-NaNs as operands.
Call decode(const uint8_t* data, size_t size)
{
    uint8_t raw[18] = {};
    std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
    uint64_t significand;
    uint16_t signExponent;
    std::memcpy(&significand, raw, 8);
    std::memcpy(&signExponent, raw + 8, 2);
    if ((signExponent & 0x7FFF) == 0)
        significand &= ~(1ull << 63);
    else
        significand |= 1ull << 63;
    Call call{};
    std::memcpy(&call.value, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&call.value) + 8, &signExponent, 2);
    std::memcpy(&call.width, raw + 10, 4);
    std::memcpy(&call.decimals, raw + 14, 4);
    return call;
}

[[noreturn]] void difference(const Call& call, const std::string& product, const std::string& expected)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &call.value, 10);
    std::fprintf(stderr, "formatFixed %04X:", bytes[9] << 8 | bytes[8]);
    for (int i = 7; i >= 0; --i)
        std::fprintf(stderr, "%02X", bytes[i]);
    std::fprintf(stderr, " width %d decimals %d\n  product   \"%s\" (%zu)\n  reference \"%s\" (%zu)\n", call.width,
                 call.decimals, product.c_str(), product.size(), expected.c_str(), expected.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Call call = decode(data, size);
    systemFpu();
    FixedText text = formatFixed(call.value, call.width, call.decimals);
    waitFpu();
    defaultFpu();
    std::string product(text.text, text.length);
    std::string expected = referenceFormatFixed(toLongDouble(call.value), call.width, call.decimals);
    if (text.length < 1 || product != expected)
        difference(call, product, expected);
    return 0;
}
