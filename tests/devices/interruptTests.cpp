// Reads and writes that a signal really interrupts. The calculator installs no
// handler for any signal that could arrive during its I/O, so here a child
// process runs the same stream code with a SIGUSR1 handler installed without
// SA_RESTART: a blocked read, write or wait then returns EINTR, and the
// stream must go on as if nothing had happened. Last, the signals of
// processor faults sent by another process, which end the built calculator.
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/dialogue.h"
#include "console/TextStream.h"
#include "support/processes.h"

namespace {

std::atomic<int> interruptions{0};

void countInterruption(int) { interruptions.fetch_add(1, std::memory_order_relaxed); }

void installInterruptingHandler()
{
    struct sigaction action {};
    action.sa_handler = countInterruption;
    action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

// Before each piece the main thread, blocked on the empty pipe, is hit by a
// burst of signals; then the piece is written.
std::thread slowFeeder(int writeEnd, const std::vector<std::string>& pieces)
{
    pthread_t reader = pthread_self();
    return std::thread([writeEnd, pieces, reader] {
        for (const std::string& piece : pieces) {
            for (int burst = 0; burst < 20; ++burst) {
                pthread_kill(reader, SIGUSR1);
                usleep(500);
            }
            if (write(writeEnd, piece.data(), piece.size()) != ssize_t(piece.size()))
                _exit(124);
        }
        close(writeEnd);
    });
}

int pipeOnStandardInput(bool nonBlocking)
{
    int ends[2];
    if (pipe(ends) < 0)
        _exit(125);
    dup2(ends[0], 0);
    close(ends[0]);
    if (nonBlocking)
        fcntl(0, F_SETFL, O_NONBLOCK);
    return ends[1];
}

const std::vector<std::string> pieces = {"2\n", "3", "\r\n4\n", std::string(300, 'z') + "\n", "5\n", "\n"};

std::string joined(const std::vector<std::string>& parts)
{
    std::string all;
    for (const std::string& part : parts)
        all += part;
    return all;
}

void readEverythingUnderSignals(bool nonBlocking)
{
    installInterruptingHandler();
    int writeEnd = pipeOnStandardInput(nonBlocking);
    std::thread feeder = slowFeeder(writeEnd, pieces);
    std::string seen;
    for (;;) {
        StreamChar c = readChar(inputStream);
        if (c.atEnd)
            break;
        seen += static_cast<char>(c.ch);
    }
    feeder.join();
    report((seen == joined(pieces) ? "all once" : "got " + seen) + ", code " + std::to_string(pendingIoError()) +
           (interruptions.load() > 0 ? ", interrupted" : ", never interrupted"));
}

TEST(Interrupted, BlockingReadsLoseAndRepeatNothing)
{
    ProcessResult result = runChild({}, [] { readEverythingUnderSignals(false); });
    EXPECT_EQ(result.errors, "all once, code 0, interrupted\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(Interrupted, WaitsOnANonBlockingInputLoseAndRepeatNothing)
{
    ProcessResult result = runChild({}, [] { readEverythingUnderSignals(true); });
    EXPECT_EQ(result.errors, "all once, code 0, interrupted\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// Standard output is a pipe that a slow reader empties while it keeps
// interrupting the writer: every byte arrives once and in order.
void writeEverythingUnderSignals(bool nonBlocking)
{
    installInterruptingHandler();
    int ends[2];
    if (pipe(ends) < 0)
        _exit(125);
    dup2(ends[1], 1);
    close(ends[1]);
    if (nonBlocking)
        fcntl(1, F_SETFL, O_NONBLOCK);
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");

    pthread_t writer = pthread_self();
    std::string arrived;
    std::thread reader([&arrived, writer, readEnd = ends[0]] {
        char chunk[1000];
        for (;;) {
            pthread_kill(writer, SIGUSR1);
            usleep(200);
            ssize_t got = read(readEnd, chunk, sizeof chunk);
            if (got == 0)
                return;
            if (got > 0)
                arrived.append(chunk, static_cast<size_t>(got));
        }
    });
    for (size_t at = 0; at < text.size(); at += 977)
        writeString(outputStream, std::string_view(text).substr(at, 977), 0);
    flushStatement(outputStream);
    int32_t code = drainBuffer(outputStream);
    if (code == 0)
        code = pendingIoError();
    close(1);
    reader.join();
    report((arrived == text ? "all once" : "lost or repeated " + std::to_string(arrived.size())) + ", code " +
           std::to_string(code) + (interruptions.load() > 0 ? ", interrupted" : ", never interrupted"));
}

TEST(Interrupted, BlockingWritesLoseAndRepeatNothing)
{
    ProcessResult result = runChild({}, [] { writeEverythingUnderSignals(false); });
    EXPECT_EQ(result.errors, "all once, code 0, interrupted\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(Interrupted, WaitsOnANonBlockingOutputLoseAndRepeatNothing)
{
    ProcessResult result = runChild({}, [] { writeEverythingUnderSignals(true); });
    EXPECT_EQ(result.errors, "all once, code 0, interrupted\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// The whole dialogue, its answers arriving slowly between bursts of signals.
TEST(Interrupted, WholeDialogueUnderSignals)
{
    ProcessResult result = runChild({}, [] {
        installInterruptingHandler();
        int writeEnd = pipeOnStandardInput(false);
        slowFeeder(writeEnd, {"2\n", "3\n", "4\n", "5\n", "\n"}).detach();
        runDialogue();
    });
    EXPECT_EQ(result.output, "S=R=N=SK 24.00T=TK 20.00");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
}

// --- Fault signals that another process sends --------------------------------

// Whether the process is blocked in a read of descriptor 0, waiting up to
// five seconds for it.
bool awaitBlockedRead(int pid)
{
    const std::string blocked = std::to_string(SYS_read) + " 0x0 ";
    for (int tries = 0; tries < 500; ++tries) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
        std::string call;
        std::getline(file, call);
        if (call.rfind(blocked, 0) == 0)
            return true;
        usleep(10 * 1000);
    }
    return false;
}

// The signals of processor faults, sent by kill while the calculator waits
// for its first answer on a pipe: nothing faulted, so each ends the run by
// that signal with no error line, and the prompt held for the pipe is never
// handed over.
TEST(SentFaultSignals, EndTheRunByTheSignalWithNothingWritten)
{
    rlimit core;
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;  // the default action of these signals dumps core
    setrlimit(RLIMIT_CORE, &core);
    for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGTRAP}) {
        PipedSession session;
        ASSERT_TRUE(awaitBlockedRead(session.pid())) << strsignal(signal);
        kill(session.pid(), signal);
        EXPECT_EQ(session.arrived(5000), "") << strsignal(signal);
        EXPECT_EQ(session.finish(), -1) << strsignal(signal);
        EXPECT_EQ(session.endSignal(), signal) << strsignal(signal);
    }
}

// Inherited as ignored, such a signal stays ignored: the run goes on.
TEST(SentFaultSignals, InheritedAsIgnoredChangeNothing)
{
    struct sigaction ignore {
    }, saved;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGSEGV, &ignore, &saved);
    PipedSession session;
    sigaction(SIGSEGV, &saved, nullptr);
    ASSERT_TRUE(awaitBlockedRead(session.pid()));
    kill(session.pid(), SIGSEGV);
    session.feed("2\n3\n4\n5\n\n");
    EXPECT_EQ(session.arrived(5000), "S=R=N=SK 24.00T=TK 20.00");
    EXPECT_EQ(session.finish(), 0);
}

}  // namespace
