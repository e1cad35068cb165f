// Reading numbers from standard input bound to a real file or pipe: each case
// runs readReal in a child after the system's start-up, and the child reports
// the value's bits, pendingIoError and every character left in the stream.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/readReal.h"
#include "extendedBits.h"
#include "faultChild.h"
#include "referenceParse.h"

namespace {

// Feeds byte strings to readReal in child processes, over a file and over a pipe, and checks what
// the call leaves behind as well as what it returns. readOnce starts the child, sets a pending
// code if asked, reads one number and has reportToParent write the outcome as raw bytes;
// decodeReport in the parent turns them back into this struct. Overflow has its own test, since
// the fault ends the child before any report. Two further tests cover a closed stream and
// skipBlanks alone.
struct ReadOutcome {
    ExtendedBits bits;
    int32_t pending;
    std::string rest;
};

// In the child: the value, the pending code and the rest of the input, on descriptor 1.
void reportToParent(Extended value)
{
    ExtendedBits bits = bitsOf(value);
    // Taken before the loop below reads on, so that it is the code as readReal left it.
    int32_t pending = pendingIoError();
    // The word fills bytes 0 to 1, the significand 2 to 9, the pending code 10 to 13, and the rest
    // follows. Writing field by field keeps struct padding out, and decodeReport relies on the
    // same offsets.
    std::string report(reinterpret_cast<const char*>(&bits.word), 2);
    report.append(reinterpret_cast<const char*>(&bits.significand), 8);
    report.append(reinterpret_cast<const char*>(&pending), 4);
    for (StreamChar c = readChar(inputStream); !c.atEnd; c = readChar(inputStream))
        report += static_cast<char>(c.ch);
    // A short write ends the child with status 3, which fails the exit status check in readOnce.
    if (write(1, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
        _exit(3);
}

ReadOutcome decodeReport(const std::string& report)
{
    // No case expects the code -1, so a report too short to decode fails the comparison of pending
    // codes.
    ReadOutcome outcome{{}, -1, ""};
    if (report.size() < 14)
        return outcome;
    std::memcpy(&outcome.bits.word, report.data(), 2);
    std::memcpy(&outcome.bits.significand, report.data() + 2, 8);
    std::memcpy(&outcome.pending, report.data() + 10, 4);
    outcome.rest = report.substr(14);
    return outcome;
}

ReadOutcome readOnce(const std::string& input, Channel channel, int32_t presetCode = 0)
{
    ProcessResult result = runChild({input, channel}, [presetCode] {
        startProgram();
        if (presetCode != 0)
            setPendingIoError(presetCode);
        Extended value = readReal(inputStream);
        // Lets a fault left pending by the conversion strike here, before a report goes out that
        // would look like success.
        waitFpu();
        reportToParent(value);
    });
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    return decodeReport(result.output);
}

constexpr ExtendedBits fortyTwo{0x4004, 0xA800000000000000};
constexpr ExtendedBits twelve{0x4002, 0xC000000000000000};
constexpr ExtendedBits anyBits{0xFFFF, 0xFFFFFFFFFFFFFFFF};  // value not examined

ExtendedBits modelOf(const std::string& token) { return referenceParse(token.c_str()).bits; }

struct StreamCase {
    const char* name;
    std::string input;
    int32_t preset;
    ExtendedBits bits;
    int32_t pending;
    std::string rest;
};

std::vector<StreamCase> streamCases()
{
    const std::string ones70(70, '1');
    // Two digit strings for either side of the 64-character limit. With E5 the first makes a token
    // of exactly 64; the second makes 65, so the token is cut after the E, fails with 106 and
    // leaves the 5 in the stream.
    const std::string digits62 = std::string(61, '3') + "7";
    const std::string digits63 = std::string(62, '3') + "7";
    // Literals are split after \x1a because a hex escape takes every hex digit that follows, so
    // \x1a34 would be one escape. Rows with a zero byte pass a length, as a plain character
    // pointer would end at that byte.
    return {
        {"blank lines before", " \t\r\n\r\n\n  \x01\x1f 42\r\n", 0, fortyTwo, 0, "\r\n"},
        {"space ends token", "12 abc\r\n", 0, twelve, 0, " abc\r\n"},
        {"letters in token", "12abc\r\n", 0, anyBits, 106, "\r\n"},
        {"tab ends token", "12\t34\n", 0, twelve, 0, "\t34\n"},
        {"control ends token", std::string("12\x01x\n"), 0, twelve, 0, "\x01x\n"},
        {"zero byte ends token", std::string("12\0x\n", 5), 0, twelve, 0, std::string("\0x\n", 3)},
        {"byte 128 in token", "12\x80\n", 0, anyBits, 106, "\n"},
        {"byte 255 alone", "\xff\n", 0, anyBits, 106, "\n"},
        {"exclamation mark is a token character", "12!\n", 0, anyBits, 106, "\n"},
        {"end of input ends token", "12", 0, twelve, 0, ""},
        {"mark ends token",
         "12\x1a"
         "34\n",
         0, twelve, 0, ""},
        {"overlong token", ones70 + "\n", 0, modelOf(ones70.substr(0, 64)), 0, "111111\n"},
        {"64 characters with exponent", digits62 + "E5\n", 0, modelOf(digits62 + "E5"), 0, "\n"},
        {"65 characters with exponent", digits63 + "E5\n", 0, anyBits, 106, "5\n"},
        {"empty input", "", 0, positiveZeroBits, 0, ""},
        {"only blanks", "  \r\n\n\t", 0, positiveZeroBits, 0, ""},
        {"mark before number",
         "  \x1a"
         "42\n",
         0, positiveZeroBits, 0, ""},
        {"empty input keeps pending code", "", 7, positiveZeroBits, 7, ""},
        {"mark keeps pending code", "\x1a", 7, positiveZeroBits, 7, ""},
        {"reads with a code pending", "42\n", 7, fortyTwo, 7, "\n"},
        {"106 replaces pending code", "4x2\n", 7, anyBits, 106, "\n"},
        {"blanks across a refill", std::string(200, ' ') + "42\n", 0, fortyTwo, 0, "\n"},
        {"token across a refill", std::string(126, ' ') + "12345 x\n", 0, modelOf("12345"), 0, " x\n"},
        {"blank after a refill", std::string(126, ' ') + "12 x\n", 0, twelve, 0, " x\n"},
        {"limit infinity", "1E5120\n", 0, positiveInfinityBits, 0, "\n"},
        {"negative limit infinity", "-1E5120\n", 0, negativeInfinityBits, 0, "\n"},
        {"negative zero", "-0\n", 0, negativeZeroBits, 0, "\n"},
        {"subnormal", "1e-4950\n", 0, {0x0000, 3}, 0, "\n"},
    };
}

class ReadRealOnStream : public ::testing::TestWithParam<Channel> {};

TEST_P(ReadRealOnStream, TokensBlanksAndEndOfInput)
{
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        ReadOutcome outcome = readOnce(c.input, GetParam(), c.preset);
        // anyBits marks the rows that end in error 106, where the value is left open; its pattern
        // is a NaN, so it matches none of the values expected elsewhere.
        if (!(c.bits == anyBits)) {
            EXPECT_EQ(outcome.bits, c.bits);
        }
        EXPECT_EQ(outcome.pending, c.pending);
        EXPECT_EQ(outcome.rest, c.rest);
    }
}

TEST_P(ReadRealOnStream, OverflowInTheScalingEndsTheRunWithError205)
{
    expectOverflowFault(runStarted(
        [] {
            volatile Extended sink = readReal(inputStream);
            (void)sink;
        },
        "1E4933\n", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(FileAndPipe, ReadRealOnStream, ::testing::Values(Channel::file, Channel::pipe),
                         [](const auto& info) { return info.param == Channel::file ? "file" : "pipe"; });

TEST(ReadReal, StreamNotOpenForInputReadsAsZeroWith104)
{
    ProcessResult result = runChild({"42\n"}, [] {
        startProgram();
        static TextStream unopened;
        unopened.state = streamClosed;
        Extended value = readReal(unopened);
        reportToParent(value);
    });
    ReadOutcome outcome = decodeReport(result.output);
    EXPECT_EQ(outcome.bits, positiveZeroBits);
    EXPECT_EQ(outcome.pending, 104);
    EXPECT_EQ(outcome.rest, "42\n");  // standard input itself untouched
}

TEST(ReadReal, SkipBlanksStopsBeforeTokenCharactersAndAtTheEnd)
{
    ProcessResult result =
        runChild({"\r\n \x7f"
                  "9 \n"},
                 [] {
                     startProgram();
                     std::string report;
                     for (int i = 0; i < 3; ++i) {
                         report += skipBlanks(inputStream) ? "end" : "-";
                         // skipBlanks leaves the character it stops at in the stream, so this read
                         // is what moves on. The three rounds add - and 0x7F, then - and 9, then
                         // end without a character: 0x7F counts as part of a token, and the last
                         // round finds only a space and a line feed.
                         StreamChar c = readChar(inputStream);
                         if (!c.atEnd)
                             report += static_cast<char>(c.ch);
                     }
                     if (write(1, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
                         _exit(3);
                 });
    EXPECT_EQ(result.output, "-\x7f-9end");
}

}  // namespace
