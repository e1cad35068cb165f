// The address an exception is located at. For an x87 fault Windows reports the
// unit's own instruction pointer, the faulting instruction itself; an
// emulator that keeps none (qemu's TCG) reports 0, which lies outside the
// program. An address outside the program's image is no location of the
// program: then the faulting thread's instruction pointer, from its context
// record, stands for it. Pure, so that the host's tests hold it.
#pragma once

#include <stdint.h>

inline uintptr_t faultAddress(uintptr_t reported, uintptr_t instructionPointer, uintptr_t imageStart,
                              uintptr_t imageSize)
{
    return reported - imageStart < imageSize ? reported : instructionPointer;
}
