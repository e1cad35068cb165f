/*
 * Turns bytes into printable ASCII and back, so that unescaped(escaped(b)) gives b again.
 */
#include "byteEscapes.h"

#include <cstdio>
#include <cstdlib>

std::string escaped(const std::string& bytes)
{
    std::string text;
    for (char c : bytes) {
        // Without the cast a signed char holding E9 would reach %02x as ffffffe9.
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

std::string unescaped(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and stands for itself.
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        char kind = text[++i];
        // With fewer than two characters after it, x is taken literally: \x4 at the end gives x4.
        if (kind == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind;
    }
    return bytes;
}
