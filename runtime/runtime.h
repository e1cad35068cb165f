// Both ends of a run and the one way a run fails: the statement check, the
// run-time error line on standard output and the exit status.
#pragma once

#include <stdint.h>

// Set by the program before startProgram: errors are reported on standard output.
extern bool consoleProgram;
extern int32_t exitCode;
// Non-zero while a run-time error waits to be reported; its code location.
extern uint32_t errorAddress;

void startProgram();

// Ends the run with a run-time error when an I/O code is pending; the error
// line then shows the location of the statement that called it.
void checkIo();

[[noreturn]] void runtimeError(uint8_t number, uint32_t location);

[[noreturn]] void haltProgram(int32_t status);
