// The built calculator on every broken device and on hostile input. Each row
// states the exact output and the exit status; "XXXXXXXX" in an expected
// output stands for the code location of the failing statement.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/processes.h"

namespace {

const std::string typicalInput = "2\n3\n4\n5\n\n";
const std::string typical = "S=R=N=SK 24.00T=TK 20.00";
const std::string allZero = "S=R=N=SK  0.00T=TK  0.00";

bool matches(const std::string& output, const std::string& expected)
{
    if (output.size() != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected.compare(i, 8, "XXXXXXXX") == 0) {
            for (size_t j = i; j < i + 8; ++j)
                if (!isxdigit(static_cast<unsigned char>(output[j])) || islower(output[j]))
                    return false;
            i += 7;
        } else if (output[i] != expected[i]) {
            return false;
        }
    }
    return true;
}

std::string errorAfter(const std::string& written, const char* number)
{
    return written + "Runtime error " + number + " at XXXXXXXX\r\n";
}

[[noreturn]] void execCalculator()
{
    execl(SKCALC_BINARY, "skcalc", static_cast<char*>(nullptr));
    _exit(127);
}

void replaceDescriptor(int target, const char* path, int flags)
{
    int fd = open(path, flags);
    if (fd < 0)
        _exit(125);
    dup2(fd, target);
    close(fd);
}

// Files may grow to `bytes` only, and SIGXFSZ is ignored, as `ulimit -f`
// leaves a program that ignores the signal: the write that crosses the limit
// puts fewer bytes than asked, the next one fails with EFBIG.
template <rlim_t bytes>
void limitFileSize()
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) < 0)
        _exit(125);
}

// Descriptor 0 becomes an empty non-blocking pipe whose writer stays open:
// every read meets EAGAIN.
void attachWaitingInput()
{
    int ends[2];
    if (pipe(ends) < 0 || dup2(ends[0], 0) < 0 || fcntl(0, F_SETFL, O_NONBLOCK) < 0)
        _exit(125);
    close(ends[0]);
}

// No descriptor may be opened: poll, asked about more descriptors than
// RLIMIT_NOFILE allows, fails with EINVAL, so a wait for a descriptor to
// become ready is refused. The standard descriptors stay open and usable.
void refusePoll()
{
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_NOFILE, &none) < 0)
        _exit(125);
}

// Whether the built program starts with no descriptor allowed: a statically
// linked one does; a dynamically linked one (the sanitizers' build) cannot
// open its shared libraries, and the cases that refuse poll so cannot run.
bool startsWithPollRefused()
{
    pid_t pid = fork();
    if (pid == 0) {
        replaceDescriptor(0, "/dev/null", O_RDONLY);
        replaceDescriptor(1, "/dev/null", O_WRONLY);
        replaceDescriptor(2, "/dev/null", O_WRONLY);
        refusePoll();
        execl(SKCALC_BINARY, "skcalc", "--version", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void refusingPoll()
{
    attachWaitingInput();
    refusePoll();
}

// Ends a run, whatever it is: an exit status, never a signal or a hang, and
// nothing on standard error.
void expectCleanEnd(const ProcessResult& result, const std::string& expectedOutput, int status, const std::string& row)
{
    EXPECT_FALSE(result.timedOut) << row;
    EXPECT_EQ(result.signal, 0) << row;
    EXPECT_EQ(result.exitStatus, status) << row;
    EXPECT_TRUE(matches(result.output, expectedOutput)) << row << ": got \"" << result.output.substr(0, 200) << "\"";
    EXPECT_EQ(result.errors, "") << row;
}

// --- Standard handles in a broken state -----------------------------------

struct DeviceCase {
    const char* name;
    std::string input;
    void (*prepare)();   // run in the child just before the calculator starts
    std::string output;  // what arrives at the captured standard output
    int exitStatus;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenDevice : public testing::TestWithParam<DeviceCase> {};

TEST_P(BrokenDevice, EndsWithExactlyThis)
{
    const DeviceCase& c = GetParam();
    if (c.prepare == refusingPoll && !startsWithPollRefused())
        GTEST_SKIP() << "a dynamically linked program needs descriptors to start";
    for (Channel in : {Channel::file, Channel::pipe}) {
        void (*prepare)() = c.prepare;
        ProcessResult result = runChild({c.input, in, Channel::file}, [prepare] {
            prepare();
            execCalculator();
        });
        expectCleanEnd(result, c.output, c.exitStatus,
                       std::string(c.name) + (in == Channel::file ? " (file)" : " (pipe)"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handles, BrokenDevice,
    testing::Values(
        // The first read cannot open standard input; "S=" was held and goes out first.
        DeviceCase{"inputClosed", typicalInput, [] { close(0); }, errorAfter("S=", "104"), 104},
        // Nothing can be written, not even the error line.
        DeviceCase{"outputClosed", typicalInput, [] { close(1); }, "", 105},
        DeviceCase{"outputClosedInputClosed", typicalInput,
                   [] {
                       close(0);
                       close(1);
                   },
                   "", 105},
        // A character device hands over the first prompt at once: ENOSPC.
        DeviceCase{"outputDevFull", typicalInput, [] { replaceDescriptor(1, "/dev/full", O_WRONLY); }, "", 28},
        // The read itself fails with EISDIR.
        DeviceCase{"inputDirectory", typicalInput, [] { replaceDescriptor(0, "/", O_RDONLY | O_DIRECTORY); },
                   errorAfter("S=", " 21"), 21},
        // A descriptor open for writing only: EBADF on the read.
        DeviceCase{"inputWriteOnly", typicalInput, [] { replaceDescriptor(0, "/dev/null", O_WRONLY); },
                   errorAfter("S=", "  9"), 9},
        // A directory is no device to write to.
        DeviceCase{"outputDirectory", typicalInput, [] { replaceDescriptor(1, "/", O_RDONLY | O_DIRECTORY); }, "", 105},
        // The held text fails at the end of the run: EBADF, never status 0.
        DeviceCase{"outputReadOnly", typicalInput, [] { replaceDescriptor(1, "/dev/null", O_RDONLY); }, "", 9},
        // The end-of-run hand-over meets EPIPE: the run fails with 32, no signal.
        DeviceCase{"outputPipeReaderGone", typicalInput, attachPipeWithoutReader, "", 32},
        // An error run keeps its own number although its line cannot be written.
        DeviceCase{"outputPipeReaderGoneAfterError", "abc\n", attachPipeWithoutReader, "", 106},
        // The held text crosses the output file's size limit: what fits arrives,
        // and the write of the rest fails the run with EFBIG.
        DeviceCase{"outputFileLimitMidText", typicalInput, limitFileSize<10>, typical.substr(0, 10), 27},
        DeviceCase{"outputFileLimitOneByteShort", typicalInput, limitFileSize<23>, typical.substr(0, 23), 27},
        DeviceCase{"outputFileLimitExactlyTheText", typicalInput, limitFileSize<24>, typical, 0},
        DeviceCase{"outputFileLimitZero", typicalInput, limitFileSize<0>, "", 27},
        // A write that puts a single byte is progress like any other.
        DeviceCase{"outputFileLimitOneByte", typicalInput, limitFileSize<1>, typical.substr(0, 1), 27},
        // An error run keeps its own number; its line is cut at the limit.
        DeviceCase{"outputFileLimitInErrorLine", "abc\n", limitFileSize<10>, "S=Runtime ", 106},
        // Standard input that is empty from the start: every answer 0.
        DeviceCase{"inputDevNull", typicalInput, [] { replaceDescriptor(0, "/dev/null", O_RDONLY); }, allZero, 0},
        // The first read meets EAGAIN and the wait for an answer is refused
        // (EINVAL): the run ends with that code, neither spinning nor taking
        // it for the end of the input.
        DeviceCase{"inputWaitRefused", typicalInput, refusingPoll, errorAfter("S=", " 22"), 22}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

// --- Non-blocking pipes ------------------------------------------------------

std::string readAll(int fd)
{
    std::string text;
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

int inputFile(const std::string& contents)
{
    std::string path = temporaryPath("skcalc-devices");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    unlink(path.c_str());
    if (fd < 0 || write(fd, contents.data(), contents.size()) != ssize_t(contents.size()))
        ADD_FAILURE() << "scratch file";
    lseek(fd, 0, SEEK_SET);
    return fd;
}

bool stillRunning(pid_t pid)
{
    int status;
    return waitpid(pid, &status, WNOHANG) == 0;
}

int exitStatusOf(pid_t pid)
{
    int status;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The processor time a child has used, in milliseconds, once it has ended.
int exitStatusAndTime(pid_t pid, long* milliseconds)
{
    int status;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    *milliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Standard output is a non-blocking pipe that is already full when the run
// hands its text over: the write meets EAGAIN, waits until the reader makes
// room, and nothing is lost. The wait sleeps: a run that polled without
// sleeping would spend most of the 300 ms on the processor.
void expectNothingLostOnFullPipe(const std::string& input, const std::string& expectedTail, int status)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    std::string filler;
    for (;;) {
        char block[512];
        memset(block, 'f', sizeof block);
        ssize_t put = write(ends[1], block, sizeof block);
        if (put <= 0)
            break;
        filler.append(block, static_cast<size_t>(put));
    }
    ASSERT_EQ(errno, EAGAIN);
    int in = inputFile(input);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in, 0);
        dup2(ends[1], 1);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        execCalculator();
    }
    close(in);
    close(ends[1]);
    usleep(300 * 1000);
    EXPECT_TRUE(stillRunning(pid)) << "the run waits for room instead of dropping its text";
    std::string output = readAll(ends[0]);
    close(ends[0]);
    long milliseconds = 0;
    EXPECT_EQ(exitStatusAndTime(pid, &milliseconds), status);
    EXPECT_LT(milliseconds, 50) << "processor time of a run that waited 300 ms";
    ASSERT_GE(output.size(), filler.size());
    EXPECT_EQ(output.substr(0, filler.size()), filler);
    EXPECT_TRUE(matches(output.substr(filler.size()), expectedTail)) << output.substr(filler.size());
}

// --help and --version into a pipe whose reader has gone: the broken pipe's
// status, as the dialogue gives, never the end by SIGPIPE.
TEST(CommandLineOutput, PipeWithoutReaderEndsWithItsStatus)
{
    for (const char* option : {"--help", "--version"}) {
        ProcessResult result = runChild({"", Channel::file, Channel::file}, [option] {
            attachPipeWithoutReader();
            execl(SKCALC_BINARY, "skcalc", option, static_cast<char*>(nullptr));
            _exit(127);
        });
        expectCleanEnd(result, "", 32, option);
    }
}

// --help and --version into a non-blocking pipe with room for 31 bytes, the
// error line's, and the wait for more room refused (refusePoll): the text's
// write fails with EINVAL, and the run ends with 22 and the error line that
// says so, as a dialogue's failed write does.
TEST(CommandLineOutput, RefusedWriteEndsWithItsErrorLine)
{
    if (!startsWithPollRefused())
        GTEST_SKIP() << "a dynamically linked program needs descriptors to start";
    const std::string errorLine = errorAfter("", " 22");
    for (const char* option : {"--help", "--version"}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
        ASSERT_GT(capacity, static_cast<int>(errorLine.size()));
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        std::string filler(static_cast<size_t>(capacity) - errorLine.size(), 'f');
        ASSERT_EQ(write(ends[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            replaceDescriptor(0, "/dev/null", O_RDONLY);
            dup2(ends[1], 1);
            for (int fd = 3; fd < 256; ++fd)
                close(fd);
            refusePoll();
            execl(SKCALC_BINARY, "skcalc", option, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        EXPECT_EQ(exitStatusOf(pid), 22) << option;
        std::string output = readAll(ends[0]);
        close(ends[0]);
        ASSERT_GE(output.size(), filler.size()) << option;
        EXPECT_EQ(output.substr(0, filler.size()), filler) << option;
        EXPECT_TRUE(matches(output.substr(filler.size()), errorLine)) << option << ": " << output.substr(filler.size());
    }
}

// A pseudo-terminal that is no controlling terminal, so that its going away
// sends no SIGHUP: its master and terminal ends, or the child ends with 125.
struct DetachedTerminal {
    int master;
    int terminal;
};

DetachedTerminal openDetachedTerminal()
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
        _exit(125);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0)
        _exit(125);
    return {master, terminal};
}

// A terminal that goes away while the run waits for its last Enter: the read
// fails with EIO, and the run ends with that error, never with status 0 and
// the loss unreported. The terminal is no controlling one, so no SIGHUP.
TEST(HungUpTerminal, LastReadEndsWithItsError)
{
    ProcessResult result = runChild({"", Channel::file, Channel::file}, [] {
        auto [master, terminal] = openDetachedTerminal();
        pid_t run = fork();
        if (run == 0) {
            close(master);
            dup2(terminal, 0);
            close(terminal);
            execCalculator();
        }
        const char answers[] = "2\n3\n4\n5\n";
        if (write(master, answers, sizeof answers - 1) != static_cast<ssize_t>(sizeof answers - 1))
            _exit(125);
        // The terminal goes once the run has read the four answers: the
        // input queue is empty, and the next read, the last Enter's, fails.
        int waiting = 1;
        for (int tries = 0; tries < 500 && waiting > 0; ++tries) {
            usleep(10 * 1000);
            if (ioctl(terminal, FIONREAD, &waiting) < 0)
                _exit(125);
        }
        close(terminal);
        close(master);
        int status = 0;
        waitpid(run, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    });
    expectCleanEnd(result, errorAfter(typical, "  5"), 5, "terminal gone");
}

// A terminal as standard output that goes away once it shows the prompt for
// T, the answers coming through a pipe: the write of TK fails with EIO, and
// the run ends with that error at once, not after an Enter that the pipe may
// never bring.
TEST(HungUpTerminal, ResultThatCannotBeWrittenEndsTheRunAtOnce)
{
    ProcessResult result = runChild({"", Channel::file, Channel::file}, [] {
        auto [master, terminal] = openDetachedTerminal();
        int answers[2];
        if (pipe(answers) < 0)
            _exit(125);
        pid_t run = fork();
        if (run == 0) {
            close(master);
            close(answers[1]);
            dup2(answers[0], 0);
            dup2(terminal, 1);
            close(answers[0]);
            close(terminal);
            execCalculator();
        }
        close(answers[0]);
        close(terminal);
        const std::string first = "2\n3\n4\n";
        if (write(answers[1], first.data(), first.size()) != static_cast<ssize_t>(first.size()))
            _exit(125);
        std::string screen;
        for (int tries = 0; tries < 500 && screen.find("T=") == std::string::npos; ++tries) {
            pollfd ready{master, POLLIN, 0};
            char chunk[256];
            ssize_t got = poll(&ready, 1, 10) > 0 ? read(master, chunk, sizeof chunk) : 0;
            if (got > 0)
                screen.append(chunk, static_cast<size_t>(got));
        }
        if (screen != "S=R=N=SK 24.00T=")
            report("screen before the hang-up: " + screen);
        close(master);
        if (write(answers[1], "5\n", 2) != 2)
            _exit(125);
        int status = 0;
        bool ended = false;
        for (int tries = 0; tries < 300 && !ended; ++tries) {
            usleep(10 * 1000);
            ended = waitpid(run, &status, WNOHANG) == run;
        }
        if (!ended) {
            report("after TK failed, the run still waits for input");
            close(answers[1]);
            waitpid(run, &status, 0);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    });
    expectCleanEnd(result, "", 5, "terminal gone after T=");
}

TEST(NonBlocking, FullOutputPipeLosesNothing) { expectNothingLostOnFullPipe(typicalInput, typical, 0); }

TEST(NonBlocking, FullOutputPipeLosesNothingOfAnErrorLine)
{
    expectNothingLostOnFullPipe("2\nabc\n", errorAfter("S=R=", "106"), 106);
}

// Standard input is a non-blocking pipe whose answers come late: each read
// meets EAGAIN and waits; every answer is taken once.
TEST(NonBlocking, LateAnswersOnNonBlockingInput)
{
    PipedSession session(true);
    for (const char* answer : {"2\n", "3", "\n4\n", "5\n", "\n"}) {
        usleep(60 * 1000);
        session.feed(answer);
    }
    session.closeInput();
    EXPECT_EQ(session.arrived(5000), typical);
    EXPECT_EQ(session.finish(), 0);
}

// --- Signals while a read is blocked -----------------------------------------

// The calculator installs no handler for stop, continue, window-change or
// child signals, so a read blocked on an empty pipe is stopped and resumed, or
// not disturbed at all, and the kernel restarts it: the answers on either side
// of the signals are each taken exactly once. (A read that really returns
// EINTR needs a handler without SA_RESTART; interruptTests.cpp installs one in
// a child running the same stream code.)
TEST(Signals, StopContinueAndIgnoredSignalsDuringBlockedReads)
{
    PipedSession session;
    for (const char* answer : {"2\n", "3\n", "4\n", "5\n", "\n"}) {
        usleep(50 * 1000);
        for (int round = 0; round < 5; ++round) {
            kill(session.pid(), SIGSTOP);
            usleep(5 * 1000);
            kill(session.pid(), SIGCONT);
            kill(session.pid(), SIGWINCH);
            kill(session.pid(), SIGCHLD);
            kill(session.pid(), SIGURG);
            usleep(5 * 1000);
        }
        session.feed(answer);
    }
    session.closeInput();
    EXPECT_EQ(session.arrived(5000), typical);
    EXPECT_EQ(session.finish(), 0);
}

// --- Hostile input -----------------------------------------------------------

struct InputCase {
    const char* name;
    std::string input;
    std::string output;
    int exitStatus;
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

class HostileInput : public testing::TestWithParam<InputCase> {};

TEST_P(HostileInput, EndsWithExactlyThis)
{
    const InputCase& c = GetParam();
    for (Channel in : {Channel::file, Channel::pipe}) {
        for (Channel out : {Channel::file, Channel::pipe}) {
            ProcessResult result = runCalculator(c.input, in, out);
            expectCleanEnd(result, c.output, c.exitStatus,
                           std::string(c.name) + (in == Channel::file ? " in file" : " in pipe") +
                               (out == Channel::file ? ", out file" : ", out pipe"));
        }
    }
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string bytes(std::initializer_list<int> codes)
{
    std::string text;
    for (int code : codes)
        text += static_cast<char>(code);
    return text;
}

// Ten million bytes drawn from 0..255, fixed seed.
std::string randomBytes(unsigned seed, size_t count)
{
    std::mt19937 generator(seed);
    std::string text(count, '\0');
    for (char& ch : text)
        ch = static_cast<char>(generator() & 0xFF);
    return text;
}

// Ten million blanks of every kind but the end mark 26: NUL, tab, CR, LF,
// space and the other control characters, fixed seed.
std::string randomBlanks(unsigned seed, size_t count)
{
    std::mt19937 generator(seed);
    std::string text(count, '\0');
    for (char& ch : text) {
        unsigned code = generator() % 32;
        ch = static_cast<char>(code == 26 ? 32 : code);
    }
    return text;
}

// The first token of the input as the reader collects it: blanks (0..32)
// skipped, at most 64 characters, stopped by a blank or the end mark.
std::string firstToken(const std::string& input)
{
    size_t at = 0;
    while (at < input.size() && static_cast<unsigned char>(input[at]) <= 32 && input[at] != 26)
        ++at;
    std::string token;
    while (at < input.size() && token.size() < 64 && static_cast<unsigned char>(input[at]) > 32)
        token += input[at++];
    return token;
}

const std::string tenMegabytes = randomBytes(20240607, 10 * 1000 * 1000);
const size_t longLine = 100000;

INSTANTIATE_TEST_SUITE_P(
    Bytes, HostileInput,
    testing::Values(
        // Random bytes: the first token holds bytes of 128 and above, so it is no number.
        InputCase{"tenMegabytesRandom", tenMegabytes, errorAfter("S=", "106"), 106},
        // Ten megabytes of blanks before the answers: all skipped, across 78,125 reads.
        InputCase{"tenMegabytesOfBlanks", randomBlanks(7, 10 * 1000 * 1000) + typicalInput, typical, 0},
        // NUL is a blank: it ends a token and is skipped before one.
        InputCase{"nulBytes",
                  bytes({0, 0, 0}) + "2" + bytes({0}) + "x\n" + bytes({0}) + "3\n" + bytes({0}) + "\n4\n5" +
                      bytes({0, 0}) + "\n\n",
                  typical, 0},
        InputCase{"onlyNulBytes", std::string(1000, '\0'), allZero, 0},
        // The end mark mid-line ends the input for good: T and the final wait read nothing.
        InputCase{"endMarkAfterToken",
                  "2\n3\n4\x1a"
                  "5\n\n",
                  "S=R=N=SK 24.00T=TK  0.00", 0},
        InputCase{"endMarkInsideToken",
                  "2\n3\n4\n5\x1a"
                  "5\n\n",
                  typical, 0},
        InputCase{"endMarkFirst",
                  "\x1a"
                  "2\n3\n4\n5\n\n",
                  allZero, 0},
        InputCase{"endMarkBeforeGarbage",
                  "2\n3\x1a"
                  "abc\n",
                  "S=R=N=SK  0.00T=TK  0.00", 0},
        // Lines of 100,000 characters.
        InputCase{"longTrailingBlanks", repeated("2" + std::string(longLine - 1, ' ') + "\n", 1) + "3\n4\n5\n\n",
                  typical, 0},
        InputCase{"longLeadingBlanks",
                  std::string(longLine - 1, ' ') + "2\n" + std::string(longLine - 1, '\t') + "3\n4\n5\n\n", typical, 0},
        InputCase{"longRestOfLine",
                  "2 " + std::string(longLine - 2, 'y') + "\n3 " + std::string(longLine - 2, '\xff') + "\r\n4\n5\n\n",
                  typical, 0},
        // 100,000 digits: the token is the first 64, the rest of the line is discarded.
        InputCase{"longDigitRun", std::string(longLine, '1') + "\n1e-63\n9\n2\n\n", "S=R=N=SK 10.00T=TK 18.00", 0},
        InputCase{"longLetterRun", std::string(longLine, 'a') + "\n", errorAfter("S=", "106"), 106},
        // 10,000 empty lines before an answer.
        InputCase{"tenThousandEmptyLines", std::string(10000, '\n') + typicalInput, typical, 0},
        InputCase{"tenThousandEmptyCrLfLines", repeated("\r\n", 10000) + "2\r\n3\r\n4\r\n5\r\n\r\n", typical, 0},
        InputCase{"tenThousandLoneCrs", std::string(10000, '\r') + typicalInput, typical, 0},
        InputCase{"tenThousandEmptyLinesBetweenAnswers",
                  "2\n" + std::string(10000, '\n') + "3\n" + std::string(10000, '\n') + "4\n5\n\n", typical, 0}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST(HostileInputPrecondition, RandomBytesStartWithATokenThatIsNoNumber)
{
    std::string token = firstToken(tenMegabytes);
    ASSERT_FALSE(token.empty());
    bool high = false;
    for (char ch : token)
        high = high || static_cast<unsigned char>(ch) >= 128;
    EXPECT_TRUE(high) << "the row tenMegabytesRandom relies on it";
}

}  // namespace
