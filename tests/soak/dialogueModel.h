// The whole dialogue as an exact reference: from the bytes of standard input,
// the output and exit status the program must give. Reading is the MPFR model
// of the number reader, the arithmetic is MPFR at Extended precision, and
// each result is written by the MPFR model of the fixed-point output; no code
// of the program is used.
#pragma once

#include <cstdint>
#include <string>

struct ExpectedRun {
    std::string text;  // the output ahead of any error line
    int32_t status;    // 0, or the run-time error that ends the run
    // With an error: where it is raised, e.g. "N 205 store". The same site
    // must show the same code location in every run of one program.
    std::string site;
};

ExpectedRun modelDialogue(const std::string& input);

// "Runtime error NNN at ", the part of an error line before its location.
std::string errorLineHead(int32_t status);
