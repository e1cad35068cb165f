/*
 * Walks once through the input bytes with a position that only moves forward; readToken leaves it
 * just behind the token, and discardLine goes on from there.
 */
#include "answerStream.h"

namespace {

constexpr size_t tokenLimit = 64;
constexpr char endOfInputMark = 26;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

AnswerStream::AnswerStream(const std::string& bytes) : bytes_(bytes), end_(bytes.find(endOfInputMark))
{
    // Without a byte 26 all the bytes are input.
    if (end_ == std::string::npos)
        end_ = bytes.size();
}

AnswerToken AnswerStream::readToken()
{
    while (at_ < end_ && isBlank(bytes_[at_]))
        ++at_;
    if (at_ == end_)
        return {true, ""};
    size_t start = at_;
    // A 65th character stays unread for the next call.
    while (at_ < end_ && at_ - start < tokenLimit && !isBlank(bytes_[at_]))
        ++at_;
    return {false, bytes_.substr(start, at_ - start)};
}

void AnswerStream::discardLine()
{
    while (at_ < end_)
        if (bytes_[at_++] == '\n')
            return;
}
