/*
 * Completes a fixed message with exitCode and errorAddress, then writes it straight to the handle,
 * behind any text the stream still holds.
 */
#include "runtime/errorLine.h"

#include "console/TextStream.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

char errorMessage[errorMessageLength + 1] = "Runtime error     at 00000000";

static const char hexDigits[] = "0123456789ABCDEF";
constexpr int numberEnd = 16;
constexpr int addressEnd = 28;

void formatErrorLine()
{
    auto number = static_cast<uint32_t>(exitCode);
    int position = numberEnd;
    // Digits go in from the right, so unused places keep the template's blanks: 9 becomes two
    // blanks and 9. Only three places are free before the word error.
    do {
        errorMessage[position--] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);

    uint32_t address = errorAddress;
    position = addressEnd;
    do {
        errorMessage[position--] = hexDigits[address & 0xF];
        address >>= 4;
    } while (address != 0);
}

void writeErrorLine()
{
    if (outputStream.state == streamOutput && outputStream.cursor > 0)
        outputStream.transferProc(outputStream);
    OsHandle handle = getStdHandle(standardOutputHandle);
    writeFile(handle, errorMessage, errorMessageLength);
    writeFile(handle, "\r\n", 2);
}
