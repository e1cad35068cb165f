// The reference held against the shared dialogue corpus, whose cases were
// written out by hand: every line must come out byte for byte.
#pragma once

#include <string>

// Prints each disagreement and a summary; true when all lines agree.
bool modelMatchesCorpus(const std::string& corpusPath);
