// The thread-local slot behind threadIoCode, taken once at process start.
#pragma once

// False when the process has no slot left to give.
bool allocateIoCodeSlot();
