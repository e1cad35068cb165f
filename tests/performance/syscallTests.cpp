// What a run asks of the OS, counted with strace, and its heap use, counted
// with valgrind: one read per 128 bytes of input, none after the end, one
// write for the whole output on a file, one per statement on a terminal.
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "support/processes.h"

namespace {

bool haveTool(const char* path) { return access(path, X_OK) == 0; }

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The read and write calls of one run, as "read 9" / "write 24", one a line.
std::string tracedCalls(const std::string& input, Channel inputKind = Channel::file)
{
    std::string trace = temporaryPath("skcalc-trace");
    ProcessResult result = runChild({input, inputKind, Channel::file}, [&trace] {
        execl("/usr/bin/strace", "strace", "-qq", "-e", "trace=read,write", "-o", trace.c_str(), SKCALC_BINARY,
              static_cast<char*>(nullptr));
        _exit(127);
    });
    EXPECT_EQ(result.exitStatus, 0);
    std::string calls;
    std::istringstream lines(readText(trace));
    static const std::regex call(R"(^(read|write)\((\d+),.*= (-?\d+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, call))
            calls += match[1].str() + " " + match[2].str() + " " + match[3].str() + "\n";
    }
    unlink(trace.c_str());
    return calls;
}

TEST(Syscalls, FileRunReadsOnceAndWritesOnce)
{
    if (!haveTool("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(tracedCalls("2\n3\n4\n5\n\n"), "read 0 9\nwrite 1 24\n");
    EXPECT_EQ(tracedCalls("2\n3\n4\n5\n\n", Channel::pipe), "read 0 9\nwrite 1 24\n");
}

TEST(Syscalls, OneReadPer128BytesAndNoneAfterTheEnd)
{
    if (!haveTool("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    std::string input = std::string(300, '\n') + "2\n3\n4\n5\n\n";
    EXPECT_EQ(tracedCalls(input), "read 0 128\nread 0 128\nread 0 53\nwrite 1 24\n");
    EXPECT_EQ(tracedCalls("2"), "read 0 1\nread 0 0\nwrite 1 24\n")
        << "the end of input is asked for once, then remembered";
}

TEST(Syscalls, TerminalGetsOneWritePerStatement)
{
    if (!haveTool("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    std::string trace = temporaryPath("skcalc-trace");
    {
        TerminalSession session([&trace] {
            execl("/usr/bin/strace", "strace", "-qq", "-e", "trace=write", "-o", trace.c_str(), SKCALC_BINARY,
                  static_cast<char*>(nullptr));
            _exit(127);
        });
        const std::pair<const char*, const char*> steps[] = {
            {"S=", "2\r"}, {"R=", "3\r"}, {"N=", "4\r"}, {"T=", "5\r"}, {"TK 20.00", "\r"}};
        for (auto [prompt, answer] : steps) {
            ASSERT_TRUE(session.awaitScreenEnd(prompt)) << session.screen();
            session.type(answer);
        }
        EXPECT_EQ(session.finish(), 0);
    }
    std::string writes;
    std::istringstream lines(readText(trace));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("write(1, ", 0) == 0)
            writes += line.substr(9, line.find("\", ") - 8) + "\n";
    unlink(trace.c_str());
    EXPECT_EQ(writes, "\"S=\"\n\"R=\"\n\"N=\"\n\"SK 24.00\"\n\"T=\"\n\"TK 20.00\"\n");
}

// Every system call of a typical run from a file, by name, in order.
std::vector<std::string> everyCall()
{
    std::string trace = temporaryPath("skcalc-trace");
    ProcessResult result = runChild({"2\n3\n4\n5\n\n", Channel::file, Channel::file}, [&trace] {
        execl("/usr/bin/strace", "strace", "-qq", "-o", trace.c_str(), SKCALC_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    });
    EXPECT_EQ(result.exitStatus, 0);
    std::vector<std::string> names;
    std::istringstream lines(readText(trace));
    static const std::regex call(R"(^([a-z_0-9]+)\()");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, call))
            names.push_back(match[1].str());
    }
    unlink(trace.c_str());
    return names;
}

// The shipped program starts without the C library's heap, random bytes or
// look at its own file: before the run-time's first call (the alternate
// signal stack) only thread storage is set up, and no file is opened at all.
TEST(Syscalls, StartsWithThreadStorageAloneAndTouchesNoFile)
{
    if (!haveTool("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    std::vector<std::string> names = everyCall();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "execve");
    size_t first = 1;
    while (first < names.size() && (names[first] == "arch_prctl" || names[first] == "set_tid_address"))
        ++first;
    ASSERT_LT(first, names.size());
    EXPECT_EQ(names[first], "sigaltstack") << "the first call after thread storage is the run-time's own";
    const std::regex forbidden(
        "brk|mmap|munmap|mprotect|readlink|readlinkat|getrandom|open|openat|access|stat|lstat|newfstatat");
    for (const std::string& name : names)
        EXPECT_FALSE(std::regex_match(name, forbidden)) << name;
}

TEST(Heap, WholeRunAllocatesNothing)
{
    if (!haveTool("/usr/bin/valgrind"))
        GTEST_SKIP() << "valgrind is not installed";
    ProcessResult result = runChild({"2\n3\n4\n5\n\n"}, [] {
        execl("/usr/bin/valgrind", "valgrind", "--log-fd=2", SKCALC_DYNAMIC_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    });
    EXPECT_EQ(result.output, "S=R=N=SK 24.00T=TK 20.00");
    EXPECT_NE(result.errors.find("total heap usage: 0 allocs, 0 frees, 0 bytes allocated"), std::string::npos)
        << result.errors;
}

}  // namespace
