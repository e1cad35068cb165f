// Bytes as printable text, in the escapes of the dialogue corpus: \n \r \t
// \\ and \xHH for every other byte outside 32 to 126; and the corpus's bytes
// back from the hexadecimal form that tests/corpus/replayDialogues.py
// --export writes, so that the corpus's escapes are read in one place.
#pragma once

#include <optional>
#include <string>

std::string escaped(const std::string& bytes);
std::optional<std::string> fromHex(const std::string& text);
