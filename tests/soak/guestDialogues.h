// Dialogues run on a machine that cannot run this driver (a guest under
// full-system emulation): this machine writes their inputs as files, the
// other runs them and hands back each run's output and exit status as files,
// and the verdicts are made here, against the same reference.
#pragma once

#include "soakOptions.h"

// Writes DIR/<dialogue>.in for each dialogue of the options.
int exportDialogues(const SoakOptions& options, const std::string& folder);

// Reads DIR/<dialogue>.<mode>.out and .status (the exit status in decimal)
// for each dialogue and mode whose .out exists (a run asked for; one with no
// .status never ended); prints the differences and a tally. 0 when every run
// is right.
int judgeDialogues(const SoakOptions& options, const std::string& folder);
