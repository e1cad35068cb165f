// Running code under the system's own start-up in a child process, where an
// overflow is the real fault and ends the run with its error line.
#pragma once

#include <functional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "extended/Extended.h"
#include "runtime/runtime.h"
#include "support/processes.h"

// Runs body after the start-up of a console program (error line on standard
// output) and waits for any fault it left pending.
inline ProcessResult runStarted(const std::function<void()>& body, const std::string& input = "",
                                Channel inputKind = Channel::file)
{
    return runChild({input, inputKind}, [&] {
        startAsCalculator();
        body();
        waitFpu();
    });
}

inline void expectOverflowFault(const ProcessResult& result)
{
    EXPECT_EQ(result.exitStatus, 205);
    EXPECT_TRUE(std::regex_match(result.output, std::regex("Runtime error 205 at [0-9A-F]{8}\r\n"))) << result.output;
}
