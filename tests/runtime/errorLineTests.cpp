// How a run ends: the error line's format, a pending I/O error that ends the
// run with its line, and a halt, silent after a clean run but an error when
// held output is lost.
#include <cstring>
#include <gtest/gtest.h>
#include <regex>

#include "console/TextStream.h"
#include "platform/platform.h"
#include "runtime/errorLine.h"
#include "runtime/runtime.h"
#include "support/processes.h"

namespace {

// formatErrorLine takes its input from the globals exitCode and errorAddress and writes its text
// into the global errorMessage, so the test sets and restores all three.
TEST(FormatErrorLine, NumberInThreeColumnsAddressInEightHexDigits)
{
    struct Case {
        int32_t number;
        uint32_t address;
        const char* line;
    };
    const Case cases[] = {
        {106, 0x2A10, "Runtime error 106 at 00002A10"},     {42, 0x2A10, "Runtime error  42 at 00002A10"},
        {5, 0x2A10, "Runtime error   5 at 00002A10"},       {205, 0xF00C, "Runtime error 205 at 0000F00C"},
        {255, 0xFFFFFFFF, "Runtime error 255 at FFFFFFFF"}, {0, 1, "Runtime error   0 at 00000001"},
        {170, 0xABCDEF01, "Runtime error 170 at ABCDEF01"},
    };
    char pristine[sizeof errorMessage];
    memcpy(pristine, errorMessage, sizeof errorMessage);
    for (const Case& c : cases) {
        // Each case starts from the untouched text, so that no digit left by the case before can
        // pass for a new one.
        memcpy(errorMessage, pristine, sizeof errorMessage);
        exitCode = c.number;
        errorAddress = c.address;
        formatErrorLine();
        EXPECT_STREQ(errorMessage, c.line);
    }
    // The tests that follow in this process find the globals as they were at rest.
    memcpy(errorMessage, pristine, sizeof errorMessage);
    exitCode = 0;
    errorAddress = 0;
}

const std::regex errorLine(R"(Runtime error ([ 0-9]{3}) at [0-9A-F]{8}\r\n)");

// An exit status has eight bits, and the line shows the same number: 1450 = 5 · 256 + 170 gives
// 170, and 256 + 42 gives 42.
TEST(CheckIo, PendingCodeEndsTheRunWithItsLowEightBits)
{
    struct Case {
        int32_t code;
        const char* shown;
    };
    for (Case c : {Case{1450, "170"}, Case{106, "106"}, Case{5, "  5"}, Case{256 + 42, " 42"}}) {
        int32_t code = c.code;
        ProcessResult result = runChild({}, [code] {
            startAsCalculator();
            outputStatement("S=R=");
            setPendingIoError(code);
            checkIo();
            // Reached only if checkIo returns; status 99 then fails the test.
            _exit(99);
        });
        std::smatch match;
        // The min keeps substr from throwing when the child wrote fewer than four characters. The
        // string needs a name, since match points into it.
        const std::string line = result.output.substr(std::min<size_t>(4, result.output.size()));
        ASSERT_TRUE(std::regex_match(line, match, errorLine)) << result.output;
        EXPECT_EQ(result.output.substr(0, 4), "S=R=") << "held text comes out first";
        EXPECT_EQ(match[1], c.shown);
        EXPECT_EQ(result.exitStatus, code & 0xFF);
        EXPECT_EQ(result.errors, "");
    }
}

TEST(HaltProgram, CleanRunWritesNoErrorLine)
{
    ProcessResult result = runChild({}, [] {
        startAsCalculator();
        outputStatement("SK 24.00");
        haltProgram(0);
    });
    EXPECT_EQ(result.output, "SK 24.00");
    EXPECT_EQ(result.exitStatus, 0);
}

// Output held for a pipe whose reader has gone is lost: the run must not
// report success.
TEST(HaltProgram, LostOutputAtTheEndIsAnError)
{
    ProcessResult result = runChild({}, [] {
        attachPipeWithoutReader();
        startAsCalculator();
        outputStatement("S=");
        haltProgram(0);
    });
    EXPECT_EQ(result.exitStatus, 32) << "EPIPE";
    // Writing to a pipe without a reader raises SIGPIPE by default; 0 shows that the run ended by
    // its own exit, not by that signal.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.errors, "");
}

}  // namespace
