// Buffered text streams on the standard handles. A stream is one plain record
// whose routines sit in slots filled when it opens itself on first use.
#pragma once

#include <stdint.h>

enum StreamState : uint16_t {
    streamClosed = 0xD7B0,
    streamInput = 0xD7B1,
    streamOutput = 0xD7B2,
};

// On an input stream the byte 26 marks the end of the input.
constexpr uint16_t eofMarkOption = 1;
constexpr uint32_t streamBufferSize = 128;
constexpr unsigned char eofMark = 26;

struct TextStream;

// A run of characters: a string literal, or anything with data() and size().
struct TextSpan {
    const char* bytes;
    uint32_t length;

    constexpr TextSpan(const char* start, uint32_t count) : bytes(start), length(count) {}

    template <decltype(sizeof 0) size>
    constexpr TextSpan(const char (&literal)[size]) : bytes(literal), length(static_cast<uint32_t>(size - 1))
    {}

    template <typename Text>
    requires requires(const Text& text) { static_cast<const char*>(text.data()) + text.size(); }
    constexpr TextSpan(const Text& text) : bytes(text.data()), length(static_cast<uint32_t>(text.size())) {}
};

// Every slot routine returns 0 for success, otherwise the code to record.
using StreamProc = int32_t (*)(TextStream& stream);

struct TextStream {
    int32_t osHandle;
    uint16_t state;
    uint16_t textOptions;
    uint32_t capacity;
    uint32_t cursor;   // input: next unread byte; output: bytes held
    uint32_t fillEnd;  // input: valid bytes in the buffer
    unsigned char* bufferStart;
    StreamProc openProc;
    StreamProc transferProc;
    StreamProc flushProc;
    StreamProc closeProc;
    unsigned char ownerData[32];
    char path[260];
    unsigned char inlineBuffer[streamBufferSize];
};

extern TextStream inputStream;
extern TextStream outputStream;
extern TextStream errorStream;

// The calling thread's pending I/O code: 0, or the code the statement's
// check will report.
int32_t pendingIoError();

// A character read, or the end of the input (atEnd set, ch 26).
struct StreamChar {
    unsigned char ch;
    bool atEnd;
};

constexpr StreamChar endOfInput{eofMark, true};

void setPendingIoError(int32_t code);

StreamChar readChar(TextStream& stream);

// Precondition: the last readChar on stream returned a character.
void unreadChar(TextStream& stream);

// Discards input up to and including the next CR LF or LF.
void readLine(TextStream& stream);

TextStream& writeBytes(TextStream& stream, const char* bytes, uint32_t count);
TextStream& writeSpaces(TextStream& stream, int32_t count);

// The text right-aligned in a field of width characters; never cut.
TextStream& writeString(TextStream& stream, TextSpan text, int32_t width);

// Ends an output statement: on a character device the held text goes out now.
void flushStatement(TextStream& stream);

int32_t drainBuffer(TextStream& stream);

void closeStandardStreams();
