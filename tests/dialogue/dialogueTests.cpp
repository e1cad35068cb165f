// The built calculator, end to end, on real files, pipes and a terminal.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/commandLine.h"
#include "console/TextStream.h"
#include "platform/platform.h"
#include "support/processes.h"

namespace {

// "XXXXXXXX" in an expected output stands for any code location.
std::regex outputPattern(const std::string& expected)
{
    std::string pattern;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected.compare(i, 8, "XXXXXXXX") == 0) {
            pattern += "[0-9A-F]{8}";
            // Seven here and one from the loop step over the eight placeholder characters.
            i += 7;
        } else if (isalnum(static_cast<unsigned char>(expected[i])) || expected[i] == ' ') {
            pattern += expected[i];
        } else {
            // A backslash keeps punctuation literal: the dot of 24.00 matches only a dot, and the
            // plus of +Inf is no repeat. Letters and digits must not get one, since a backslash
            // before d or b has a meaning of its own.
            pattern += std::string("\\") + expected[i];
        }
    }
    return std::regex(pattern);
}

// Takes the eight digits only where the line end after them also ends the output. Without a match
// the result is "none", and two of those compare equal, so a test must rule out "none" before it
// compares locations.
std::string location(const std::string& output)
{
    std::smatch match;
    static const std::regex at(" at ([0-9A-F]{8})\r\n$");
    return std::regex_search(output, match, at) ? match[1].str() : "none";
}

struct DialogueCase {
    const char* name;
    std::string input;
    std::string output;
    int exitStatus;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // object's bytes.
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

class Dialogue : public testing::TestWithParam<DialogueCase> {};

// Each case runs four times, with a file and a pipe on either side, and must give the same text
// and status each time. regex_match has to cover the whole output, so a stray character at either
// end fails too.
TEST_P(Dialogue, WritesExactlyThisAndExits)
{
    const DialogueCase& c = GetParam();
    for (Channel in : {Channel::file, Channel::pipe}) {
        for (Channel out : {Channel::file, Channel::pipe}) {
            ProcessResult result = runCalculator(c.input, in, out);
            EXPECT_TRUE(std::regex_match(result.output, outputPattern(c.output))) << "got \"" << result.output << "\"";
            EXPECT_EQ(result.exitStatus, c.exitStatus);
            EXPECT_EQ(result.errors, "") << "nothing is ever written to standard error";
        }
    }
}

// SK is the product of the first three answers, TK that of the third and fourth: 2 * 3 * 4 = 24
// and 4 * 5 = 20.
const char* typical = "S=R=N=SK 24.00T=TK 20.00";

// An answer missing at the end of the input counts as 0, so after a lone 2 the results are 2 * 0 *
// 0 and 0 * 0; byte 1A ends the input in the same way. An error cuts the output where it strikes:
// productOverflow still shows N=, because the product is formed only after the third answer.
// Numbers are at least five characters wide with two decimals, so 100.00 simply runs longer, and 3
// * -0.004 = -0.012 prints as -0.01.
INSTANTIATE_TEST_SUITE_P(
    Runs, Dialogue,
    testing::Values(DialogueCase{"typical", "2\n3\n4\n5\n\n", typical, 0},
                    DialogueCase{"crlf", "2\r\n3\r\n4\r\n5\r\n\r\n", typical, 0},
                    DialogueCase{"emptyLinesAreNoAnswer", "\n\n  \n2\n\r\n3\n4\n\n\n5\n\n", typical, 0},
                    DialogueCase{"restOfLineDiscarded", "2 3\n3 x\n4\n5\n\n", typical, 0},
                    DialogueCase{"wideResult", "10\n10\n1\n2\n\n", "S=R=N=SK 100.00T=TK  2.00", 0},
                    DialogueCase{"inputEndsAfterFirst", "2", "S=R=N=SK  0.00T=TK  0.00", 0},
                    DialogueCase{"emptyInput", "", "S=R=N=SK  0.00T=TK  0.00", 0},
                    DialogueCase{"noFinalEnter", "2\n3\n4\n5\n", typical, 0},
                    DialogueCase{"endMarkEndsInput", "2\n3\x1a\n4\n5\n\n", "S=R=N=SK  0.00T=TK  0.00", 0},
                    DialogueCase{"notANumber", "abc\n2\n", "S=Runtime error 106 at XXXXXXXX\r\n", 106},
                    DialogueCase{"notANumberSecond", "2\nx\n", "S=R=Runtime error 106 at XXXXXXXX\r\n", 106},
                    DialogueCase{"inputOverflow", "1e400\n", "S=Runtime error 205 at XXXXXXXX\r\n", 205},
                    DialogueCase{"scalingOverflow", "1e5000\n", "S=Runtime error 205 at XXXXXXXX\r\n", 205},
                    DialogueCase{"productOverflow", "1e200\n1e200\n1\n", "S=R=N=Runtime error 205 at XXXXXXXX\r\n",
                                 205},
                    DialogueCase{"productUnderflow", "1e-200\n1e-200\n1\n1\n\n", "S=R=N=SK  0.00T=TK  1.00", 0},
                    DialogueCase{"infiniteInput", "1E5120\n1\n1\n-2\n\n", "S=R=N=SK  +InfT=TK -2.00", 0},
                    DialogueCase{"infinityTimesZero", "1E5120\n0\n7\n", "S=R=N=Runtime error 207 at XXXXXXXX\r\n", 207},
                    DialogueCase{"negativeResults", "-1.5\n2\n3\n-0.004\n\n", "S=R=N=SK -9.00T=TK -0.01", 0},
                    DialogueCase{"denormalInput", "1e-310\n1\n1\n1\n\n", "S=R=N=SK  0.00T=TK  1.00", 0}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

TEST(ErrorLocation, SameStatementSameLocationOtherStatementOther)
{
    std::string first = location(runCalculator("abc\n").output);
    EXPECT_NE(first, "none");
    EXPECT_EQ(location(runCalculator("abc\n").output), first) << "stable across runs";
    EXPECT_NE(location(runCalculator("1\nabc\n").output), first) << "106 at R= differs from 106 at S=";

    // Both runs end with 205, one while S is read and the other on the product 1e400, so only the
    // location tells them apart.
    std::string atInput = location(runCalculator("1e400\n").output);
    std::string atProduct = location(runCalculator("1e200\n1e200\n1\n").output);
    EXPECT_NE(atInput, "none");
    EXPECT_NE(atProduct, "none");
    EXPECT_NE(atInput, atProduct) << "205 at an input differs from 205 at SK";
    EXPECT_EQ(location(runCalculator("1e400\n").output), atInput);
}

// The first argument as the C library hands the vector over, into a buffer
// of 9 bytes: its length and bytes, 0 when there is none (also for an empty
// vector, whose next slot is no argument), 10 when it does not fit.
TEST(CommandLineArgument, FirstOfTheVectorCopiedWhenItFits)
{
    struct Case {
        std::vector<const char*> vector;
        uint32_t length;
        std::string copied;
    };
    // "--version" fills the 9 bytes exactly, with no room for a terminator, and still fits. One
    // character more gives 10, and so does the argument of 20 characters: the result is the buffer
    // size plus one, not the true length.
    const Case cases[] = {
        {{}, 0, ""},
        {{nullptr, "--help", nullptr}, 0, ""},
        {{"skcalc", nullptr}, 0, ""},
        {{"skcalc", "", nullptr}, 0, ""},
        {{"skcalc", "--help", "--version", nullptr}, 6, "--help"},
        {{"skcalc", "--version", nullptr}, 9, "--version"},
        {{"skcalc", "--version=", nullptr}, 10, ""},
        {{"skcalc", "a-very-long-argument", nullptr}, 10, ""},
    };
    for (const Case& c : cases) {
        char buffer[9];
        std::vector<char*> vector;
        for (const char* argument : c.vector)
            vector.push_back(const_cast<char*>(argument));
        uint32_t length = firstArgument(c.vector.empty() ? nullptr : vector.data(), buffer, sizeof buffer);
        std::string name = c.vector.size() > 1 && c.vector[1] ? c.vector[1] : "(none)";
        EXPECT_EQ(length, c.length) << name;
        // For a result of 10, a string of that length would read past the end of the 9-byte
        // buffer.
        if (length <= sizeof buffer) {
            EXPECT_EQ(std::string(buffer, length), c.copied) << name;
        }
    }
}

// --help answered in a child on a console whose descriptor is a scratch file
// that may grow to `limit` bytes (SIGXFSZ ignored): the write that crosses
// it fails with EFBIG. No character device fails at a chosen byte, so the
// console is the stream's console routines on that file; the error line goes
// to standard output, a pipe, where it can be read.
ProcessResult helpOnConsoleFile(const std::string& path, rlim_t limit)
{
    return runChild({"", Channel::file, Channel::pipe}, [&path, limit] {
        // Static, so that the openProc lambda below can use the descriptor without a capture.
        static int console;
        // Without O_CREAT the file must already exist. O_TRUNC empties it, so each run counts its
        // limit from byte 0.
        console = open(path.c_str(), O_WRONLY | O_TRUNC);
        signal(SIGXFSZ, SIG_IGN);
        // The limit holds for regular files, not for pipes, so the error line still gets through
        // on standard output.
        rlimit size{limit, limit};
        if (console < 0 || setrlimit(RLIMIT_FSIZE, &size) < 0)
            _exit(125);
        outputStream.openProc = [](TextStream& stream) -> int32_t {
            stream.cursor = 0;
            stream.capacity = streamBufferSize;
            stream.bufferStart = stream.inlineBuffer;
            stream.osHandle = console;
            stream.transferProc = drainBuffer;
            stream.flushProc = drainBuffer;
            stream.closeProc = [](TextStream&) -> int32_t { return 0; };
            return 0;
        };
        char name[] = "skcalc";
        char option[] = "--help";
        char* vector[] = {name, option, nullptr};
        // This call is expected to end the process itself. Status 126 shows that it returned, as
        // 125 shows a failed setup.
        answerCommandLine(vector);
        _exit(126);
    });
}

// The answer to --help is one statement: on a console its text goes out as
// the statement ends, so a write that fails anywhere in it, in the middle or
// the last one, ends the run with that error at the same location.
TEST(ErrorLocation, CommandLineAnswerFailingAnywhereOnAConsoleIsOneStatement)
{
    std::string path = temporaryPath("skcalc-console");
    close(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    ProcessResult whole = helpOnConsoleFile(path, RLIM_INFINITY);
    struct stat written;
    ASSERT_EQ(stat(path.c_str(), &written), 0);
    auto size = static_cast<rlim_t>(written.st_size);
    EXPECT_EQ(whole.exitStatus, 0);
    ASSERT_GT(size, rlim_t{streamBufferSize}) << "the text fills the buffer at least once";
    std::string first;
    // The limits are 1, 1 + streamBufferSize, 1 + 2 * streamBufferSize and so on, so the runs
    // break off in different buffer loads. Staying below size leaves at least one byte that cannot
    // be written, even in the last load.
    for (rlim_t limit = 1; limit < size; limit += streamBufferSize) {
        ProcessResult result = helpOnConsoleFile(path, limit);
        EXPECT_EQ(result.exitStatus, 27) << "limit " << limit;
        EXPECT_TRUE(std::regex_match(result.output, outputPattern("Runtime error  27 at XXXXXXXX\r\n")))
            << "limit " << limit << ": " << result.output;
        if (first.empty())
            first = location(result.output);
        EXPECT_EQ(location(result.output), first) << "limit " << limit << " of " << size;
    }
    unlink(path.c_str());
}

// Each answer is typed only after its prompt stands at the end of the screen, so a prompt held
// back in a buffer makes the wait fail. Enter is sent as a carriage return, as a terminal key
// sends it.
TEST(Terminal, PromptsBeforeEveryAnswerAndWaitsForEnter)
{
    TerminalSession session;
    EXPECT_TRUE(session.awaitScreenEnd("S=")) << session.screen();
    session.type("2\r");
    EXPECT_TRUE(session.awaitScreenEnd("R=")) << session.screen();
    session.type("3\r");
    EXPECT_TRUE(session.awaitScreenEnd("N=")) << session.screen();
    session.type("4\r");
    // The line break comes from the echo of the Enter after 4; the piped runs show that the
    // calculator writes none before SK.
    EXPECT_TRUE(session.awaitScreenEnd("\r\nSK 24.00T=")) << session.screen();
    session.type("5\r");
    EXPECT_TRUE(session.awaitScreenEnd("TK 20.00")) << session.screen();
    EXPECT_EQ(session.drain(300), "") << "waits for one more Enter";
    session.type("\r");
    EXPECT_EQ(session.finish(), 0);
}

TEST(Pipes, NothingArrivesBeforeTheRunEnds)
{
    PipedSession session;
    // The run is waiting for S by now, but its prompt stays in the buffer, since the end of a
    // statement hands nothing to a pipe.
    EXPECT_EQ(session.arrived(200), "");
    session.feed("2\n3\n4\n");
    EXPECT_EQ(session.arrived(200), "") << "the statements' text is held";
    session.feed("5\n\n");
    EXPECT_EQ(session.arrived(5000), typical);
    EXPECT_EQ(session.finish(), 0);
}

}  // namespace
