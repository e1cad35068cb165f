// parseReal on arbitrary bytes (the text ends at the first zero byte) against
// the exact MPFR model, bit for bit, together with the error position. The
// overflow trap is masked, so an overflow that would end a run with 205 shows
// as the overflow flag, which must agree with the model's overflow; the other
// trapped conditions stay armed and would end the fuzzer as a crash.
#include <cstdint>
#include <string>

#include "console/readReal.h"
#include "extendedBits.h"
#include "fuzzSupport.h"
#include "referenceParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(strnlen(text.c_str(), text.size()));

    clearFpuFlags();
    loadControlWord(fpuControlWord | overflowFlag);
    ParsedReal product = parseReal(text.c_str());
    waitFpu();
    bool overflowed = (storeStatusWord() & overflowFlag) != 0;
    defaultFpu();

    ReferenceResult model = referenceParse(text.c_str());
    if (product.errorPosition != model.errorPosition)
        finding("\"" + text + "\": error position " + std::to_string(product.errorPosition) + ", model " +
                std::to_string(model.errorPosition));
    if (model.errorPosition != 0)
        return 0;
    if (!(bitsOf(product.value) == model.bits))
        finding("\"" + text + "\": " + hexOf(product.value) + ", model " + hexOf(extendedOf(model.bits)));
    if (overflowed != model.overflow)
        finding("\"" + text + "\": overflow " + std::to_string(overflowed) + ", model " +
                std::to_string(model.overflow));
    return 0;
}
