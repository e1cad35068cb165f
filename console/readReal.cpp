// Taking one number token from an input stream and converting it.
#include "console/readReal.h"

namespace {

// Text that is no number.
constexpr int32_t invalidNumericFormat = 106;

// Codes 0 to 32, compared unsigned: bytes of 128 and above are token characters.
bool isBlank(unsigned char c) { return c <= ' '; }

}  // namespace

bool skipBlanks(TextStream& stream)
{
    for (;;) {
        StreamChar c = readChar(stream);
        if (c.atEnd)
            return true;
        if (!isBlank(c.ch)) {
            unreadChar(stream);
            return false;
        }
    }
}

// 1. At the end of the input the number is +0 and nothing is recorded.
// 2. Collect at most realTokenLimit characters; the blank that ends the token
//    stays in the stream, and so does whatever follows a full token.
// 3. Convert the token; text that is no number records 106.
Extended readReal(TextStream& stream)
{
    if (skipBlanks(stream))
        return 0;

    char token[realTokenLimit + 1];
    int length = 0;
    while (length < realTokenLimit) {
        StreamChar c = readChar(stream);
        if (c.atEnd)
            break;
        if (isBlank(c.ch)) {
            unreadChar(stream);
            break;
        }
        token[length++] = static_cast<char>(c.ch);
    }
    token[length] = '\0';

    ParsedReal parsed = parseReal(token);
    if (parsed.errorPosition != 0)
        setPendingIoError(invalidNumericFormat);
    return parsed.value;
}
