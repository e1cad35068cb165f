// The one question a command line can ask: with --help or --version as its
// first argument the program answers on standard output and ends; any other
// argument is ignored and the dialogue runs.
#pragma once

// vector is main's argument vector where the C library hands one over, or
// null (platform.h, firstArgument).
void answerCommandLine(char** vector);
