// readReal and readLine on inputStream over arbitrary bytes, delivered from a
// file or in chunks of arbitrary size, as the dialogue uses them: one number,
// then the rest of its line, again and again until the input ends. After
// every call the stream's invariants hold (0 <= cursor <= fillEnd <= capacity,
// nothing ever read past the end mark), the next character is exactly where
// the reader's rules put it, a token is never longer than 64 characters, and
// the value and the 106 are those of parseReal on that token.
#include <cstdint>
#include <string>

#include "console/TextStream.h"
#include "console/readReal.h"
#include "fuzzSupport.h"

namespace {

void checkInvariants(const char* after)
{
    const TextStream& s = inputStream;
    if (s.state != streamInput || s.capacity != streamBufferSize || s.bufferStart != s.inlineBuffer ||
        s.cursor > s.fillEnd || s.fillEnd > s.capacity)
        finding(std::string("stream invariant broken after ") + after + ": state " + std::to_string(s.state) +
                " cursor " + std::to_string(s.cursor) + " fillEnd " + std::to_string(s.fillEnd) + " capacity " +
                std::to_string(s.capacity));
}

// The next character must be bytes[at], or the end when at is the end.
void checkNext(const std::string& bytes, size_t end, size_t at, const char* after)
{
    StreamChar c = readChar(inputStream);
    if (at == end) {
        if (!c.atEnd)
            finding(std::string("a character past the end of the input after ") + after);
        return;
    }
    if (c.atEnd || c.ch != static_cast<unsigned char>(bytes[at]))
        finding(std::string("next character is not at position ") + std::to_string(at) + " after " + after);
    unreadChar(inputStream);
    checkInvariants("unreadChar");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = splitFuzzInput(data, size);
    attachStandardInput(input);
    inputStream.state = streamClosed;
    setPendingIoError(0);

    const std::string& bytes = input.bytes;
    size_t end = inputEnd(bytes);
    size_t at = 0;
    for (bool more = true; more;) {
        ModelToken token = modelReadReal(bytes, end, at);
        more = !token.atEnd;

        maskedSystemFpu();
        Extended value = readReal(inputStream);
        waitFpu();
        Extended expected = 0;
        int32_t expectedCode = 0;
        if (!token.atEnd) {
            ParsedReal parsed = parseReal(token.text.c_str());
            expected = parsed.value;
            expectedCode = parsed.errorPosition != 0 ? 106 : 0;
        }
        defaultFpu();
        checkInvariants("readReal");
        if (!sameBits(value, expected))
            finding("token \"" + token.text + "\": readReal " + hexOf(value) + ", parseReal " + hexOf(expected));
        if (pendingIoError() != expectedCode)
            finding("token \"" + token.text + "\": code " + std::to_string(pendingIoError()));
        checkNext(bytes, end, at, "readReal");

        readLine(inputStream);
        modelReadLine(bytes, end, at);
        checkInvariants("readLine");
        checkNext(bytes, end, at, "readLine");
        setPendingIoError(0);
    }
    // At the end every read answers with the end, and nothing is recorded.
    for (int i = 0; i < 3; ++i) {
        if (!readChar(inputStream).atEnd)
            finding("a character after the end of the input");
        readLine(inputStream);
        checkInvariants("the end");
    }
    if (pendingIoError() != 0)
        finding("a code recorded at the end of the input: " + std::to_string(pendingIoError()));
    return 0;
}
