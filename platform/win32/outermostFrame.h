// The outermost frame of the program's own code: its handler receives every
// exception that no frame handler inside the run has taken.
#pragma once

#include <windows.h>

// The frame's handler, named by the entry function's unwind data on x64 and
// by the record in the entry function's frame on 32-bit x86.
extern "C" EXCEPTION_ROUTINE onOutermostFault;

#if defined(__i386__)
// The 32-bit chain's record, in the entry function's frame, which lasts as
// long as the run; set by the entry before anything else runs.
extern EXCEPTION_REGISTRATION_RECORD* outermostRecord;
#endif

// Puts the handler at the head of the thread's handler chain; on x64 the
// image's unwind data already holds it, so there is nothing to link.
void linkOutermostFrame();

// Takes the record out of the chain wherever it stands; nothing when absent.
void unlinkOutermostFrame();
