// The run-time error line, built in place in its fixed buffer.
#pragma once

constexpr int errorMessageLength = 29;

// "Runtime error nnn at XXXXXXXX", a zero byte behind it.
extern char errorMessage[errorMessageLength + 1];

void formatErrorLine();

// Drains the text held for standard output, then writes the line and CR LF
// straight to the standard output handle; every failure is ignored.
void writeErrorLine();
