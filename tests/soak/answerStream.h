// The dialogue's standard input seen from its statements: blanks skipped
// before an answer, one token of at most 64 characters, the rest of the line
// discarded. Worked out on the bytes alone, with no stream code of the program.
#pragma once

#include <cstddef>
#include <string>

struct AnswerToken {
    bool atEnd;        // the input ended before any token character
    std::string text;  // the token, when there is one
};

class AnswerStream {
public:
    explicit AnswerStream(const std::string& bytes);

    // Skips blanks (codes 0 to 32, line ends included) across any number of
    // lines, then takes token characters up to a blank, the end or 64 of them.
    AnswerToken readToken();

    // Discards up to and including the next LF; a CR alone ends nothing.
    void discardLine();

private:
    const std::string& bytes_;
    size_t end_;  // the first byte 26, past which nothing is ever read
    size_t at_ = 0;
};
