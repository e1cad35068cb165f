// Random standard input for one dialogue: four answers and the final line,
// each behind empty lines, blanks, tabs and other control characters, often
// followed by more text on its line, with LF, CR LF or a lone CR as line end,
// lines longer than the 128-byte buffer, and now and then the input cut
// short, a byte 26 put in anywhere, or random bytes.
#pragma once

#include <cstdint>
#include <string>

// The input of dialogue number index of the run seeded with seed: the same
// pair gives the same bytes, whatever ran before.
std::string randomDialogue(uint64_t seed, uint64_t index);
