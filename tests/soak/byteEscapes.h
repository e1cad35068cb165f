// Bytes as printable text and back, in the escapes of the dialogue corpus:
// \n \r \t \\ and \xHH for every other byte outside 32 to 126.
#pragma once

#include <string>

std::string escaped(const std::string& bytes);
std::string unescaped(const std::string& text);
