// The floating-point environment of the run and the handler that turns
// processor faults into run-time errors.
#pragma once

#include <stdint.h>

#include "platform/faults.h"

// 64-bit significand, round to nearest; invalid operation, division by zero
// and overflow trap; denormal, underflow and inexact are masked.
constexpr uint16_t fpuControlWord = 0x1332;

void initFpu();

void handleFault(const FaultRecord& fault);

uint8_t mapFault(uint32_t code);
