/*
 * Runs code or the built calculator in forked children and collects what they write and how they
 * end. A one-shot run forks with files or pipes in place, feeds input from a thread while the
 * calling thread polls the outputs, then reaps the child and returns everything in one result. The
 * two session classes keep a child alive instead, so that a test can alternate between writing and
 * reading. Their finish calls reap the child and clear its process id, which tells the destructors
 * whether there is still something to kill.
 */
#include "support/processes.h"

#include "console/TextStream.h"
#include "runtime/runtime.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Limits one silent wait in poll, not the whole run: each arrival starts the count again.
constexpr int childTimeoutMs = 30000;

void fail(const char* what)
{
    perror(what);
    abort();
}

// The rewind is needed because the child wrote through a duplicate of this descriptor, which
// shares its offset and left it at the end.
std::string readWholeFile(int fd)
{
    std::string text;
    char chunk[65536];
    lseek(fd, 0, SEEK_SET);
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(got));
    return text;
}

int scratchFile(const std::string& contents)
{
    std::string path = temporaryPath("skcalc-io");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        fail("open scratch file");
    // With the name gone at once, the file lives only as long as its descriptors, so nothing is
    // left behind even if the test aborts.
    unlink(path.c_str());
    if (!contents.empty() && write(fd, contents.data(), contents.size()) != ssize_t(contents.size()))
        fail("write scratch file");
    lseek(fd, 0, SEEK_SET);
    return fd;
}

void decodeStatus(int status, ProcessResult& result)
{
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
}

}  // namespace

std::string temporaryPath(const char* stem)
{
    static int serial;
    return "/tmp/" + std::string(stem) + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
}

ProcessResult runChild(const ChildSetup& setup, const std::function<void()>& body)
{
    // Without this, a child that exits before reading all its input would kill the test process;
    // now the feeder's write fails instead.
    signal(SIGPIPE, SIG_IGN);
    int inputRead, inputWrite = -1;
    if (setup.inputKind == Channel::file) {
        inputRead = scratchFile(setup.input);
    } else {
        int ends[2];
        if (pipe(ends) < 0)
            fail("pipe");
        inputRead = ends[0];
        inputWrite = ends[1];
    }
    int outputWrite, outputRead;
    if (setup.outputKind == Channel::file) {
        // One descriptor serves both roles, so it must stay open in the parent until the output
        // has been read back.
        outputWrite = outputRead = scratchFile("");
    } else {
        int ends[2];
        if (pipe(ends) < 0)
            fail("pipe");
        outputRead = ends[0];
        outputWrite = ends[1];
    }
    int errorEnds[2];
    if (pipe(errorEnds) < 0)
        fail("pipe");

    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        dup2(inputRead, 0);
        dup2(outputWrite, 1);
        dup2(errorEnds[1], 2);
        // This also drops the child's copy of the input pipe's writing end; while it held that,
        // its own reads would never reach end of input.
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        // An ignored signal stays ignored across exec, so the default has to be restored before
        // body runs.
        signal(SIGPIPE, SIG_DFL);
        body();
        // Leaves without exit handlers or flushing stdio buffers, both of which are copies of the
        // parent's.
        _exit(0);
    }
    close(inputRead);
    // The parent must give up its writing ends, or the reading ends would never report end of
    // file.
    close(errorEnds[1]);
    if (setup.outputKind == Channel::pipe)
        close(outputWrite);

    // A separate thread, because a pipe holds a limited amount: with large input and output,
    // parent and child could otherwise each block writing to the other. Capturing setup by
    // reference works because the thread is joined before returning.
    std::thread feeder;
    if (inputWrite >= 0) {
        feeder = std::thread([inputWrite, &setup] {
            size_t done = 0;
            while (done < setup.input.size()) {
                ssize_t put = write(inputWrite, setup.input.data() + done, setup.input.size() - done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    break;
                done += static_cast<size_t>(put);
            }
            close(inputWrite);
        });
    }

    ProcessResult result;
    // poll skips a negative descriptor, so -1 marks a stream that is unused or already at its end.
    pollfd watched[2] = {{errorEnds[0], POLLIN, 0}, {-1, POLLIN, 0}};
    if (setup.outputKind == Channel::pipe)
        watched[1].fd = outputRead;
    int open = setup.outputKind == Channel::pipe ? 2 : 1;
    char chunk[65536];
    while (open > 0) {
        int ready = poll(watched, 2, childTimeoutMs);
        if (ready == 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            // A hang-up also sets revents; read then still delivers what is left before it returns
            // 0.
            ssize_t got = read(watched[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                close(watched[i].fd);
                watched[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.errors : result.output).append(chunk, static_cast<size_t>(got));
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    decodeStatus(status, result);
    // Joined only after the child is reaped: a feeder blocked on a full pipe is released when the
    // reading end disappears.
    if (feeder.joinable())
        feeder.join();
    // Finds something to close only after a timeout; otherwise the loop has closed each stream at
    // its end.
    for (auto& entry : watched)
        if (entry.fd >= 0)
            close(entry.fd);
    if (setup.outputKind == Channel::file) {
        result.output = readWholeFile(outputRead);
        close(outputRead);
    }
    return result;
}

static void execCalculator();

ProcessResult runCalculator(const std::string& input, Channel inputKind, Channel outputKind)
{
    return runChild({input, inputKind, outputKind}, execCalculator);
}

void startAsCalculator()
{
    consoleProgram = true;
    startProgram();
}

void outputStatement(const char* text)
{
    flushStatement(writeString(outputStream, std::string_view(text), 0));
    checkIo();
}

void attachPipeWithoutReader()
{
    int ends[2];
    if (pipe(ends) < 0)
        _exit(125);
    // Once both original ends are closed, descriptor 1 is the only writer and no reader exists, so
    // the next write to it fails or raises SIGPIPE.
    dup2(ends[1], 1);
    close(ends[0]);
    close(ends[1]);
}

void report(const std::string& finding)
{
    std::string line = finding + "\n";
    if (write(2, line.data(), line.size()) != ssize_t(line.size()))
        _exit(126);
}

static void execCalculator()
{
    // execl returns only on failure, so status 127 means the program could not be started.
    execl(SKCALC_BINARY, "skcalc", static_cast<char*>(nullptr));
    _exit(127);
}

TerminalSession::TerminalSession() : TerminalSession(execCalculator) {}

TerminalSession::TerminalSession(const std::function<void()>& body)
{
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0)
        fail("forkpty");
    if (pid_ == 0) {
        body();
        _exit(0);
    }
}

TerminalSession::~TerminalSession()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

// Stops when the screen ends with until, when nothing arrives for the given time, or when read
// fails. The ending is tested before the first wait, so text already on the screen returns at
// once, and then only after a whole chunk, so a match with more text behind it does not count.
void TerminalSession::readFor(int milliseconds, const std::string* until)
{
    char chunk[4096];
    pollfd watched{master_, POLLIN, 0};
    for (;;) {
        if (until && screen_.size() >= until->size() &&
            screen_.compare(screen_.size() - until->size(), until->size(), *until) == 0)
            return;
        if (poll(&watched, 1, milliseconds) <= 0)
            return;
        ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0)
            return;
        screen_.append(chunk, static_cast<size_t>(got));
    }
}

bool TerminalSession::awaitScreenEnd(const std::string& expected, int milliseconds)
{
    readFor(milliseconds, &expected);
    return screen_.size() >= expected.size() &&
           screen_.compare(screen_.size() - expected.size(), expected.size(), expected) == 0;
}

void TerminalSession::type(const std::string& keys)
{
    if (write(master_, keys.data(), keys.size()) != ssize_t(keys.size()))
        fail("write to terminal");
}

std::string TerminalSession::drain(int milliseconds)
{
    size_t before = screen_.size();
    readFor(milliseconds, nullptr);
    return screen_.substr(before);
}

// Tries every 10 ms, 501 times for 5000, and reads the screen in between so that a child blocked
// on a full terminal can go on. On running out of time pid_ stays set, leaving the kill to the
// destructor.
int TerminalSession::finish(int milliseconds)
{
    for (int waited = 0; waited <= milliseconds; waited += 10) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            readFor(50, nullptr);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A terminal whose program has gone answers at once; wait anyway.
        readFor(0, nullptr);
        usleep(10000);
    }
    return -1;
}

PipedSession::PipedSession(bool nonBlockingInput)
{
    int in[2], out[2];
    if (pipe(in) < 0 || pipe(out) < 0)
        fail("pipe");
    // The flag belongs to the open pipe end, so it survives dup2 and exec; the writing end used by
    // feed still blocks.
    if (nonBlockingInput)
        fcntl(in[0], F_SETFL, O_NONBLOCK);
    pid_ = fork();
    if (pid_ < 0)
        fail("fork");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        execCalculator();
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

PipedSession::~PipedSession()
{
    closeInput();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

void PipedSession::feed(const std::string& text)
{
    if (write(input_, text.data(), text.size()) != ssize_t(text.size()))
        fail("feed");
}

void PipedSession::closeInput()
{
    if (input_ >= 0)
        close(input_);
    // Makes a second call harmless, such as the destructor's, which could otherwise close an
    // unrelated descriptor that reuses the number.
    input_ = -1;
}

std::string PipedSession::arrived(int milliseconds)
{
    std::string text;
    pollfd watched{output_, POLLIN, 0};
    char chunk[4096];
    while (poll(&watched, 1, milliseconds) > 0) {
        ssize_t got = read(output_, chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// Waits without a limit, so the program must have a reason to end, such as closed input. Output
// still in the pipe can be fetched with arrived afterwards.
int PipedSession::finish()
{
    int status;
    if (waitpid(pid_, &status, 0) != pid_)
        return -1;
    pid_ = -1;
    endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
