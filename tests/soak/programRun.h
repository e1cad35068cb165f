// One run of a program on given input bytes, with standard input and output
// both regular files or both pipes, or the input as packets of 1 to 128
// bytes that each read takes one at a time, as a console delivers lines;
// standard error always into a file. The command is the program, or an
// emulator followed by the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RunMode { file, pipe, packets };

struct ProgramRun {
    std::string output;  // every byte written to standard output
    std::string errors;  // every byte written to standard error
    int status = -1;     // the exit status, -1 when the run ended otherwise
    int signal = 0;      // the signal that ended it
    bool timedOut = false;
    std::string trouble;  // why the run could not be made at all
};

// scratch is a folder of the caller's own for the files of the run;
// packetSeed chooses the packet sizes.
ProgramRun runProgram(const std::vector<std::string>& command, const std::string& input, RunMode mode,
                      const std::string& scratch, int timeoutMilliseconds, uint64_t packetSeed);
