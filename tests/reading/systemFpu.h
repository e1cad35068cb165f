// The system's floating-point environment for code run inside the test
// process, with the overflow trap masked so that an overflow shows as a flag
// instead of ending the test program.
#pragma once

#include <cstdint>

#include "extended/Extended.h"
#include "runtime/fpu.h"

constexpr uint16_t overflowMask = 0x0008;
constexpr uint16_t overflowFlag = 0x0008;

class SystemFpu {
public:
    SystemFpu() : saved_(storeControlWord())
    {
        clearFpuFlags();
        loadControlWord(fpuControlWord | overflowMask);
    }
    // Cleared first here too, so that the restored word unmasks no flag set
    // under this one.
    ~SystemFpu()
    {
        clearFpuFlags();
        loadControlWord(saved_);
    }
    SystemFpu(const SystemFpu&) = delete;
    SystemFpu& operator=(const SystemFpu&) = delete;

    static bool overflowed() { return (storeStatusWord() & overflowFlag) != 0; }

private:
    uint16_t saved_;
};
