// Reading through inputStream in a child process whose descriptor 0 is a real
// file, pipe or broken descriptor. Findings come back on descriptor 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "console/TextStream.h"
#include "support/processes.h"

// Declared by hand so that watchReads can call it. It has to stay outside the unnamed namespace,
// where it would declare a different function.
int32_t refillBuffer(TextStream& stream);

namespace {

// Everything readChar delivers up to the end of the input, "|" for the end.
std::string restOfInput()
{
    std::string rest;
    // The bound keeps a stream that never reports its end from hanging the test; such a stream
    // shows as a trailing "..." in the comparison.
    for (int i = 0; i < 1000; ++i) {
        StreamChar c = readChar(inputStream);
        if (c.atEnd)
            return rest + "|";
        rest += static_cast<char>(c.ch);
    }
    return rest + "...";
}

struct LineCase {
    const char* name;
    std::string input;
    std::string afterReadLine;  // what the next reads give after one readLine
    // GoogleTest finds this through the argument's type and prints the case by name instead of
    // dumping its bytes.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ReadLineCase : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineCase, ConsumesExactlyOneLine)
{
    const LineCase& c = GetParam();
    for (Channel kind : {Channel::file, Channel::pipe}) {
        // The lambda runs in the child, so its reads leave the parent's inputStream untouched and
        // only the reported text comes back. Each channel gets a fresh child.
        ProcessResult result = runChild({c.input, kind, Channel::file}, [] {
            readLine(inputStream);
            report(restOfInput() + " code " + std::to_string(pendingIoError()));
        });
        EXPECT_EQ(result.errors, c.afterReadLine + " code 0\n") << c.name;
        EXPECT_EQ(result.exitStatus, 0);
    }
}

// The literals are split after \x1a because a hexadecimal escape takes in every hex digit that
// follows, here the 3 and the 4. The number behind each is its length in bytes: 12, CR, the mark,
// 34 and LF make 7.
INSTANTIATE_TEST_SUITE_P(LineEnds, ReadLineCase,
                         testing::Values(LineCase{"lone CR is no line end", "12\r34\nab", "ab|"},
                                         LineCase{"CR LF", "12\r\n34", "34|"}, LineCase{"LF", "12\nx", "x|"},
                                         LineCase{"CR as last byte", "12\r", "|"},
                                         LineCase{"CR then end mark",
                                                  std::string("12\r\x1a"
                                                              "34\n",
                                                              7),
                                                  "|"},
                                         LineCase{"end mark mid-line",
                                                  std::string("12\x1a"
                                                              "34\nab",
                                                              8),
                                                  "|"},
                                         LineCase{"empty input", "", "|"}, LineCase{"CR CR LF", "1\r\r\nz", "z|"}),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "CR LF" becomes "CR_LF". Two names must not become equal
                             // by this.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Five reads give 1, 2 and three ends. The cursor remains at 2, on the mark itself, so the mark is
// not consumed and the 34 behind it is never delivered.
TEST(ReadChar, EndMarkStopsEveryLaterRead)
{
    ProcessResult result = runChild({std::string("12\x1a"
                                                 "34\n",
                                                 6)},
                                    [] {
                                        std::string seen;
                                        for (int i = 0; i < 5; ++i) {
                                            StreamChar c = readChar(inputStream);
                                            seen += c.atEnd ? '|' : static_cast<char>(c.ch);
                                        }
                                        report(seen + " cursor " + std::to_string(inputStream.cursor));
                                    });
    EXPECT_EQ(result.errors, "12||| cursor 2\n");
}

// Each OS read is seen through the transfer slot as the count it delivered.
std::string osReads;

void watchReads()
{
    // This read fills the buffer before the hook is in place, so the first count is noted by hand
    // from fillEnd. unreadChar gives the character back, and the test still sees its input from
    // the first byte.
    readChar(inputStream);
    unreadChar(inputStream);
    osReads = std::to_string(inputStream.fillEnd);
    // The hook does the real refill first, because fillEnd holds the new count only afterwards,
    // and passes the code on unchanged.
    inputStream.transferProc = [](TextStream& stream) {
        int32_t code = refillBuffer(stream);
        osReads += " " + std::to_string(stream.fillEnd);
        return code;
    };
}

TEST(ReadChar, LongLineArrivesInBufferSizedReads)
{
    // 200 letters and CR LF are 202 bytes: 128 in the first fill and 74 in the second. A cursor of
    // 74 after readLine shows that the line end was consumed too.
    ProcessResult result = runChild({std::string(200, 'a') + "\r\n"}, [] {
        watchReads();
        readLine(inputStream);
        // Copied before the next reads, which add to osReads.
        std::string afterLine = osReads + " cursor " + std::to_string(inputStream.cursor);
        StreamChar next = readChar(inputStream);
        // A second read at the end must not ask the system again, so the final list holds a single
        // 0.
        readChar(inputStream);
        report(afterLine + (next.atEnd ? " end" : " char") + ", " + osReads);
    });
    EXPECT_EQ(result.errors, "128 74 cursor 74 end, 128 74 0\n");
}

TEST(ReadChar, FiveByteFileEndsAtTheSixthRead)
{
    ProcessResult result = runChild({"abcde"}, [] {
        std::string seen;
        // Three reads more than there are bytes: each of them reports the end, and none records an
        // error.
        for (int i = 0; i < 8; ++i) {
            StreamChar c = readChar(inputStream);
            seen += c.atEnd ? '|' : static_cast<char>(c.ch);
        }
        report(seen + " code " + std::to_string(pendingIoError()));
    });
    EXPECT_EQ(result.errors, "abcde||| code 0\n");

    result = runChild({"abcde"}, [] {
        watchReads();
        // Twenty reads cost two requests to the system, one that delivers 5 bytes and one that
        // delivers 0.
        for (int i = 0; i < 20; ++i)
            readChar(inputStream);
        report(osReads);
    });
    EXPECT_EQ(result.errors, "5 0\n") << "the stored mark answers every later read";
}

// Descriptor 0 replaced inside the child before the first read.
ProcessResult readFromBrokenInput(void (*prepare)())
{
    // prepare runs before the stream is first used, so the stream meets the replaced descriptor
    // from its first read on.
    return runChild({}, [prepare] {
        prepare();
        StreamChar first = readChar(inputStream);
        int32_t firstCode = pendingIoError();
        // Cleared so that the second code can only come from the second read. Unlike an end of
        // input, a failure is not remembered: the read is tried again and fails again.
        setPendingIoError(0);
        StreamChar second = readChar(inputStream);
        report(std::string(first.atEnd ? "end" : "char") + " " + std::to_string(firstCode) + ", " +
               (second.atEnd ? "end" : "char") + " " + std::to_string(pendingIoError()));
    });
}

TEST(ReadChar, FailuresRecordTheirCodeAndReadAgain)
{
    ProcessResult writeOnly = readFromBrokenInput([] {
        int fd = open("/dev/null", O_WRONLY);
        // dup2 puts the new file in place of descriptor 0, which stays open when the spare
        // descriptor is closed.
        dup2(fd, 0);
        close(fd);
    });
    EXPECT_EQ(writeOnly.errors, "end 9, end 9\n") << "EBADF from a write-only descriptor, read again";

    ProcessResult directory = readFromBrokenInput([] {
        int fd = open("/", O_RDONLY | O_DIRECTORY);
        dup2(fd, 0);
        close(fd);
    });
    EXPECT_EQ(directory.errors, "end 21, end 21\n") << "EISDIR";

    ProcessResult closed = readFromBrokenInput([] { close(0); });
    // The code is 104 here and not the 9 of the write-only case, where descriptor 0 is open but
    // refuses the read.
    EXPECT_EQ(closed.errors, "end 104, end 104\n") << "an input that cannot be opened";
}

// A failed write leaves its code as the last error; a read that succeeds
// afterwards delivers its bytes and records nothing, whatever failed before.
TEST(ReadChar, SucceedsAfterAFailedWrite)
{
    for (Channel kind : {Channel::file, Channel::pipe}) {
        ProcessResult result = runChild({"7\n", kind}, [] {
            // Each write to /dev/full fails with ENOSPC, which is the 28 expected below.
            int fd = open("/dev/full", O_WRONLY);
            dup2(fd, 1);
            close(fd);
            flushStatement(writeString(outputStream, "S=", 0));
            int32_t written = pendingIoError();
            // Without this the write's 28 would still be pending, and the final code could not
            // show that the read recorded nothing.
            setPendingIoError(0);
            std::string read = restOfInput();
            report("write " + std::to_string(written) + ", read " + read + " code " + std::to_string(pendingIoError()));
        });
        EXPECT_EQ(result.errors, "write 28, read 7\n| code 0\n");
    }
}

TEST(ReadChar, PipeWithoutWriterIsEndOfInput)
{
    // With no writer left, reading an empty pipe returns 0 bytes at once, which has to count as a
    // normal end with code 0.
    ProcessResult result = runChild({"", Channel::pipe}, [] {
        StreamChar c = readChar(inputStream);
        report(std::string(c.atEnd ? "end" : "char") + " " + std::to_string(pendingIoError()));
    });
    EXPECT_EQ(result.errors, "end 0\n");
}

}  // namespace
