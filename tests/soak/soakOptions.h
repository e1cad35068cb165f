// The command line of dialogueSoak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programRun.h"

struct SoakOptions {
    uint64_t count = 1000, seed = 0, first = 0;
    std::vector<RunMode> modes{RunMode::file, RunMode::pipe};
    unsigned jobs = 0;
    unsigned show = 5;
    std::string save = "soakFindings";
    int timeout = 60000;
    std::string corpus;
    // Dialogues run elsewhere: their inputs written to, or their runs judged
    // from, this folder (tests/soak/guestDialogues.h).
    std::string exportTo, judgeFrom;
    // A message of the emulator on standard error that says it could not
    // start the program: such a run is made again, up to twice.
    std::string retryOn;
    std::vector<std::string> command;
};

// Ends the process with a usage message when the arguments are wrong. The
// seed defaults to the time, the jobs to two when the count is large.
SoakOptions parseSoakOptions(int argc, char** argv);

const char* modeName(RunMode mode);
