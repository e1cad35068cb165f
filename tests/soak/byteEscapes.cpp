/*
 * Writes bytes as printable text for messages, and turns pairs of hexadecimal digits back into
 * bytes. The two forms differ, so neither function undoes the other.
 */
#include "byteEscapes.h"

#include <cstdio>
#include <cstdlib>

std::string escaped(const std::string& bytes)
{
    std::string text;
    for (char c : bytes) {
        // Unsigned, so that a byte from 128 up prints as two digits: 0xE9 gives \xe9.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\\')
            text += "\\\\";
        else if (byte >= 32 && byte < 127)
            text += c;
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        }
    }
    return text;
}

std::optional<std::string> fromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        std::string pair = text.substr(i, 2);
        long byte = std::strtol(pair.c_str(), &end, 16);
        // With "4g" strtol stops after one character, and the whole text is refused. Empty text
        // gives empty bytes.
        if (end != pair.c_str() + 2)
            return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}
