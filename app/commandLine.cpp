// The usage and version texts, and the answer to --help and --version. The
// answer is one output statement on standard output: a write that fails ends
// the run with that OS error, as in the dialogue.
#include "app/commandLine.h"

#include "console/TextStream.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

// The release, from the project's version in CMake.
constexpr TextSpan version = SKCALC_VERSION;

constexpr TextSpan usageLines[] = {
    "Usage: skcalc [--help | --version]",
    "",
    "  --help     this text",
    "  --version  the name, version and licence",
    "",
    "Asks for four reals behind S=, R=, N= and T= on standard input and writes",
    "SK = S*R*N and TK = N*T in fixed notation with two decimals behind \"SK \"",
    "and \"TK \" on standard output, then waits for Enter. Any other argument is",
    "ignored.",
    "",
    "Exit status: 0 when the run ends normally; otherwise the number of the",
    "run-time error that ended it (106: an answer is not a number, 205: overflow,",
    "207: invalid operation, ...), shown in the line \"Runtime error N at ADDRESS\",",
    "or the low 8 bits of the OS error of a failed read or write.",
    "",
    "Manual: man skcalc (on Windows: skcalc.txt beside skcalc.exe).",
};

constexpr TextSpan licenceLines[] = {
    "Copyright (c) 2026 the skcalc authors",
    "MIT License: free to use, copy, change and share, without warranty.",
};

static bool equals(const char* bytes, uint32_t length, TextSpan text)
{
    if (length != text.length)
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (bytes[i] != text.bytes[i])
            return false;
    }
    return true;
}

static TextStream& writeLine(TextStream& stream, TextSpan line)
{
    return writeString(writeString(stream, line, 0), TextSpan(textLineEnd, textLineEndLength), 0);
}

[[noreturn]] static void answer(bool usage)
{
    consoleProgram = true;
    startProgram();
    TextStream& stream = writeLine(writeString(outputStream, "skcalc ", 0), version);
    if (usage) {
        for (TextSpan line : usageLines)
            writeLine(stream, line);
    } else {
        for (TextSpan line : licenceLines)
            writeLine(stream, line);
    }
    flushStatement(stream);
    checkIo();
    haltProgram(0);
}

void answerCommandLine(char** vector)
{
    // Room for the longer option and one byte more, so a longer argument never matches.
    char argument[sizeof "--version"];
    uint32_t length = firstArgument(vector, argument, sizeof argument);
    if (equals(argument, length, "--help"))
        answer(true);
    if (equals(argument, length, "--version"))
        answer(false);
}
