// The whole program as one straight sequence of statements; each input or
// output statement ends with its own checkIo, so an error line tells which
// statement failed.
#include "app/dialogue.h"

#include "console/TextStream.h"
#include "console/formatFixed.h"
#include "console/readReal.h"
#include "extended/Extended.h"
#include "runtime/runtime.h"

double S, R, N, T, SK, TK;

constexpr int32_t resultWidth = 5;
constexpr int32_t resultDecimals = 2;

// Inlined at every use so that each statement's checkIo has a location of its own.
[[gnu::always_inline]] static inline void promptStatement(TextSpan prompt)
{
    flushStatement(writeString(outputStream, prompt, 0));
    checkIo();
}

// The store rounds to double; an overflow there faults at the wait, before
// the rest of the line is read.
[[gnu::always_inline]] static inline void inputStatement(double& target)
{
    target = static_cast<double>(readReal(inputStream));
    waitFpu();
    readLine(inputStream);
    checkIo();
}

// The stored double, not the wider product, is what is printed.
[[gnu::always_inline]] static inline void resultStatement(TextSpan label, double& target, Extended product)
{
    target = static_cast<double>(product);
    waitFpu();
    Extended value = target;
    flushStatement(writeFixed(writeString(outputStream, label, 0), value, resultWidth, resultDecimals));
    checkIo();
}

void runDialogue()
{
    consoleProgram = true;
    startProgram();
    promptStatement("S=");
    inputStatement(S);
    promptStatement("R=");
    inputStatement(R);
    promptStatement("N=");
    inputStatement(N);
    resultStatement("SK ", SK, static_cast<Extended>(S) * R * N);
    promptStatement("T=");
    inputStatement(T);
    resultStatement("TK ", TK, static_cast<Extended>(N) * T);
    readLine(inputStream);
    checkIo();
    haltProgram(0);
}
