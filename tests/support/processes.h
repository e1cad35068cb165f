// Running the built program, or a piece of code in a forked child, on real
// descriptors: files, pipes and pseudo-terminals.
#pragma once

#include <functional>
#include <ostream>
#include <string>

enum class Channel { file, pipe };

inline void PrintTo(Channel channel, std::ostream* os) { *os << (channel == Channel::file ? "file" : "pipe"); }

struct ProcessResult {
    std::string output;   // everything written to descriptor 1
    std::string errors;   // everything written to descriptor 2
    int exitStatus = -1;  // -1 when ended by a signal
    int signal = 0;
    bool timedOut = false;
};

struct ChildSetup {
    std::string input;
    Channel inputKind = Channel::file;
    Channel outputKind = Channel::file;
};

// Forks; the child gets the input on descriptor 0 and its output captured,
// runs body and exits 0 if body returns.
ProcessResult runChild(const ChildSetup& setup, const std::function<void()>& body);

// The built calculator with the given input.
ProcessResult runCalculator(const std::string& input, Channel inputKind = Channel::file,
                            Channel outputKind = Channel::file);

// Inside a child: the start-up of the calculator, error line on standard output.
void startAsCalculator();

// Inside a child: one output statement of text, checked as the calculator does.
void outputStatement(const char* text);

// Inside a child: makes descriptor 1 a pipe whose reader has already gone.
void attachPipeWithoutReader();

// Inside a child: tells the parent a finding on descriptor 2, which the
// parent receives as ProcessResult::errors.
void report(const std::string& finding);

// A program on a pseudo-terminal, driven as a user would: by default the
// built calculator, otherwise body run in the child.
class TerminalSession {
public:
    TerminalSession();
    explicit TerminalSession(const std::function<void()>& body);
    ~TerminalSession();
    // Reads the screen until it ends with expected, or the time runs out.
    bool awaitScreenEnd(const std::string& expected, int milliseconds = 5000);
    void type(const std::string& keys);
    // Output that arrives within the given time, without waiting for more.
    std::string drain(int milliseconds);
    int finish(int milliseconds = 5000);  // exit status, -1 if none
    const std::string& screen() const { return screen_; }

private:
    int master_ = -1;
    int pid_ = -1;
    std::string screen_;
    void readFor(int milliseconds, const std::string* until);
};

// The built calculator with standard input and output on pipes that the test
// feeds and watches while it runs.
class PipedSession {
public:
    // With nonBlockingInput the calculator's standard input reports EAGAIN
    // whenever no answer is waiting.
    explicit PipedSession(bool nonBlockingInput = false);
    ~PipedSession();
    int pid() const { return pid_; }
    void feed(const std::string& text);
    void closeInput();
    // Output that arrives within the given time.
    std::string arrived(int milliseconds);
    int finish();                                 // exit status, -1 if none
    int endSignal() const { return endSignal_; }  // after finish: the signal that ended it, or 0

private:
    int input_ = -1;
    int output_ = -1;
    int pid_ = -1;
    int endSignal_ = 0;
};

std::string temporaryPath(const char* stem);
