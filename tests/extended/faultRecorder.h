// Children that end through the platform's raiseFault: the fault handler
// installed in the child writes the record to a pipe and ends the process,
// so that the parent can tell which fault ended it, and where.
#pragma once

#include <stdint.h>

#include "platform/faults.h"

// Runs body in a child process with control word controlWord loaded after a
// reset. True when the child ended through a fault; the record then holds
// it. False when body returned normally.
bool runInChild(uint16_t controlWord, void (*body)(), FaultRecord& record);
