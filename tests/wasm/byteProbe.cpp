// A module on the calculator's run-time that answers each line it reads with
// that line's bytes in hex, its CR LF included ("31 01 32 0D 0A"), after the
// prompt "> ", until the end of the input. The page's tests put it on the
// page to see exactly which bytes a typed or pasted line hands over.
#include "console/TextStream.h"
#include "runtime/runtime.h"

static void writeHex(unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    const char pair[3] = {digits[byte >> 4], digits[byte & 15], ' '};
    writeBytes(outputStream, pair, 3);
}

int main(int, char**)
{
    consoleProgram = true;
    startProgram();
    for (;;) {
        writeString(outputStream, "> ", 0);
        flushStatement(outputStream);
        StreamChar c = readChar(inputStream);
        if (c.atEnd)
            break;
        while (!c.atEnd) {
            writeHex(c.ch);
            if (c.ch == '\n')
                break;
            c = readChar(inputStream);
        }
        writeString(outputStream, "\r\n", 0);
        flushStatement(outputStream);
    }
    haltProgram(0);
}
