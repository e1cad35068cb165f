// The whole dialogue on arbitrary input bytes (from a file or in chunks).
// Fuzzing runs it in this process up to the point where it would end the
// process: the link wraps exitProcess so that the end of the run comes back
// here with its status. The corpus replay (DIALOGUE_IN_CHILD) runs it in a
// child process instead, which ends for real; there the product may be
// optimised across its objects, where no wrap can reach. Faults raised on the
// way go through the system's own fault handler either way.
// The output must be exactly what the reference of the whole dialogue gives
// for the bytes (tests/soak: the MPFR models of reading and output, none of
// the program's conversions): the prompts, the results, and at the first
// failing statement its error line with its number as the status.
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/dialogue.h"
#include "console/TextStream.h"
#include "dialogueModel.h"
#include "fuzzSupport.h"
#include "runtime/runtime.h"

namespace {

#ifndef DIALOGUE_IN_CHILD
sigjmp_buf runEnded;
volatile int32_t endStatus;
#endif

std::string contentsOf(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(got));
    return text;
}

bool isErrorLine(const std::string& line, int32_t status)
{
    std::string head = errorLineHead(status);
    if (line.size() != head.size() + 10 || line.compare(0, head.size(), head) != 0 ||
        line.compare(line.size() - 2, 2, "\r\n") != 0)
        return false;
    for (size_t i = head.size(); i < head.size() + 8; ++i)
        if (!((line[i] >= '0' && line[i] <= '9') || (line[i] >= 'A' && line[i] <= 'F')))
            return false;
    return true;
}

}  // namespace

#ifdef DIALOGUE_IN_CHILD
// The exit status of a whole run in a child process; a signal is a finding.
int32_t runInChild()
{
    pid_t child = fork();
    if (child < 0)
        finding("fork failed");
    if (child == 0)
        runDialogue();
    int status;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        finding("the run did not end with an exit status");
    return WEXITSTATUS(status);
}
#else
// The end of the run: back to the fuzz target instead of out of the process.
extern "C" [[noreturn]] void __wrap__Z11exitProcessi(int32_t status)
{
    endStatus = status;
    siglongjmp(runEnded, 1);
}

int32_t runInProcess()
{
    stack_t savedStack;
    sigaltstack(nullptr, &savedStack);
    if (sigsetjmp(runEnded, 1) == 0)
        runDialogue();
    defaultFpu();
    sigaltstack(&savedStack, nullptr);
    return endStatus;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = splitFuzzInput(data, size);
    ExpectedRun expected = modelDialogue(input.bytes);

    // A fresh process: every variable of the run at its load value.
    setPendingIoError(0);
    exitCode = 0;
    errorAddress = 0;
    consoleProgram = false;
    S = R = N = T = SK = TK = 0;

    attachStandardInput(input);
    int savedOutput = dup(1);
    int output = memfd_create("fuzz-output", 0);
    dup2(output, 1);
#ifdef DIALOGUE_IN_CHILD
    int32_t status = runInChild();
#else
    int32_t status = runInProcess();
#endif
    dup2(savedOutput, 1);
    close(savedOutput);
    std::string text = contentsOf(output);
    close(output);

    if (status != expected.status)
        finding("status " + std::to_string(status) + ", expected " + std::to_string(expected.status) + "; output \"" +
                text + "\"");
    std::string tail = text.substr(text.size() < expected.text.size() ? text.size() : expected.text.size());
    if (text.compare(0, expected.text.size(), expected.text) != 0 ||
        (status == 0 ? !tail.empty() : !isErrorLine(tail, status)))
        finding("output \"" + text + "\", expected \"" + expected.text + "\" and status " + std::to_string(status));
    return 0;
}
