// Processor faults, as the operating system delivers them or as the software
// arithmetic finds them, handed on as an exception record.
#pragma once

#include <stdint.h>

// The fault codes of the exception record.
constexpr uint32_t faultAccessViolation = 0xC0000005;
constexpr uint32_t faultArrayBounds = 0xC000008C;
constexpr uint32_t faultFloatDenormal = 0xC000008D;
constexpr uint32_t faultFloatDivideByZero = 0xC000008E;
constexpr uint32_t faultFloatInexact = 0xC000008F;
constexpr uint32_t faultFloatInvalid = 0xC0000090;
constexpr uint32_t faultFloatOverflow = 0xC0000091;
constexpr uint32_t faultFloatStackCheck = 0xC0000092;
constexpr uint32_t faultFloatUnderflow = 0xC0000093;
constexpr uint32_t faultIntegerDivideByZero = 0xC0000094;
constexpr uint32_t faultIntegerOverflow = 0xC0000095;
constexpr uint32_t faultPrivilegedInstruction = 0xC0000096;
constexpr uint32_t faultStackOverflow = 0xC00000FD;
constexpr uint32_t faultControlC = 0xC000013A;
constexpr uint32_t faultBreakpoint = 0x80000003;
// SIGBUS and the SIGILL kinds that have no code of their own.
constexpr uint32_t faultUnknown = 0xE0000000;

struct FaultRecord {
    uint32_t code;
    uint32_t address;  // codeLocation of the faulting instruction
};

using FaultHandler = void (*)(const FaultRecord& fault);

// Routes the faults the processor raises (SIGFPE, SIGSEGV, SIGBUS, SIGILL and
// SIGTRAP from an instruction of this process) to handler, on an alternate
// stack so that a stack overflow is caught too. The same signals sent by a
// process are no faults: they take their default course at once.
void installFaultHandler(FaultHandler handler);

// Called as the process ends: from then on a fault takes its default course.
void removeFaultHandler();

// A fault found in software, handed to the installed handler as if the
// processor had raised it; without a handler the process ends by it.
[[noreturn]] void raiseFault(const FaultRecord& fault);
