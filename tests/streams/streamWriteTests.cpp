// Writing through outputStream in a child process whose descriptor 1 is a
// real file, pipe, socket, terminal or broken descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/TextStream.h"
#include "platform/platform.h"
#include "support/processes.h"

namespace {

// A packet socket keeps the bounds of every write, so each OS write shows up
// as one packet of its own size.
int attachPacketSocket()
{
    int ends[2];
    // _exit leaves the child at once, without running the exit handlers it shares with the test
    // program.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) < 0)
        _exit(125);
    dup2(ends[0], 1);
    // Descriptor 1 stays as the writing end on its own, so closing it ends the connection.
    close(ends[0]);
    // Without O_NONBLOCK the last read in packetsOn would wait for a packet that does not come.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    return ends[1];
}

std::string packetsOn(int reader)
{
    std::string sizes;
    char packet[4096];
    ssize_t got;
    // Stops at -1 when no packet is waiting and at 0 when the writer has closed, so an empty
    // result means that nothing was written since the last call.
    while ((got = read(reader, packet, sizeof packet)) > 0)
        sizes += "[" + std::to_string(got) + "]";
    return sizes;
}

TEST(WriteBytes, FullBufferGoesOutAtOnce)
{
    ProcessResult result = runChild({}, [] {
        int reader = attachPacketSocket();
        std::string bytes(300, 'x');
        // Exactly 128 bytes fill the buffer and leave at once, so the flush has nothing to send.
        // The later 300 go out as 128 and 128 with 44 held, which closeStandardStreams then
        // writes.
        writeBytes(outputStream, bytes.data(), 128);
        std::string afterExact = packetsOn(reader) + " held " + std::to_string(outputStream.cursor);
        flushStatement(outputStream);
        afterExact += " flush " + packetsOn(reader);
        writeBytes(outputStream, bytes.data(), 300);
        std::string afterLong = packetsOn(reader) + " held " + std::to_string(outputStream.cursor);
        closeStandardStreams();
        report(afterExact + "; " + afterLong + "; close " + packetsOn(reader));
    });
    EXPECT_EQ(result.errors, "[128] held 0 flush ; [128][128] held 44; close [44]\n");
}

// What is held when the run ends goes out (drainBuffer, as haltProgram hands
// it over), down to a single byte: text of any length arrives whole, in
// writes of 128 bytes and one of the rest; a hand-over with nothing left,
// after a full buffer or a first hand-over, succeeds and writes nothing.
TEST(WriteBytes, HeldTextOfAnyLengthGoesOutAtTheEnd)
{
    struct Case {
        uint32_t count;
        std::string packets;
    };
    const Case cases[] = {{1, "[1]"},        {2, "[2]"},        {127, "[127]"},      {128, "[128]"},
                          {129, "[128][1]"}, {130, "[128][2]"}, {255, "[128][127]"}, {257, "[128][128][1]"}};
    for (const Case& c : cases) {
        uint32_t count = c.count;
        ProcessResult result = runChild({}, [count] {
            int reader = attachPacketSocket();
            std::string bytes(count, 'x');
            writeBytes(outputStream, bytes.data(), count);
            int32_t first = drainBuffer(outputStream);
            int32_t second = drainBuffer(outputStream);
            report(packetsOn(reader) + " " + std::to_string(first) + " " + std::to_string(second));
        });
        EXPECT_EQ(result.errors, c.packets + " 0 0\n") << count << " bytes";
    }
}

// The kind of a descriptor beyond the three standard ones, which decides how
// text goes out to it, is the system's answer each time it is asked; one that
// is not open has no kind, and the system's reason is the last error.
TEST(WriteBytes, KindOfAnyDescriptorAsTheSystemReportsIt)
{
    ProcessResult result = runChild({}, [] {
        std::string path = temporaryPath("skcalc-kind");
        int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        unlink(path.c_str());
        int ends[2], sockets[2];
        if (file < 0 || pipe(ends) < 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) < 0)
            _exit(125);
        int device = open("/dev/null", O_WRONLY);
        int folder = open("/", O_RDONLY | O_DIRECTORY);
        int gone = dup(device);
        close(gone);
        std::string kinds;
        for (int fd : {file, ends[1], sockets[0], device, folder, gone})
            kinds += std::to_string(getFileType(fd)) + " ";
        report(kinds + "error " + std::to_string(getLastError()));
    });
    EXPECT_EQ(result.errors, "1 3 3 2 0 0 error 9\n") << "disk, pipe, socket, character device, folder, closed";
}

// A failed read leaves its code as the last error; a write that succeeds
// afterwards hands its bytes over and records nothing, whatever failed before.
TEST(WriteBytes, SucceedsAfterAFailedRead)
{
    ProcessResult result = runChild({}, [] {
        int fd = open("/dev/null", O_WRONLY);
        dup2(fd, 0);
        close(fd);
        StreamChar c = readChar(inputStream);
        int32_t read = pendingIoError();
        setPendingIoError(0);
        writeString(outputStream, "S=", 0);
        int32_t drained = drainBuffer(outputStream);
        report(std::string(c.atEnd ? "end " : "char ") + std::to_string(read) + ", write " + std::to_string(drained));
    });
    EXPECT_EQ(result.errors, "end 9, write 0\n");
    EXPECT_EQ(result.output, "S=");
}

// A standard handle whose descriptor is not open: none, with the system's
// reason as the last error.
TEST(WriteBytes, ClosedStandardHandleIsNoneWithItsReason)
{
    ProcessResult result = runChild({}, [] {
        int saved = dup(1);
        close(1);
        OsHandle handle = getStdHandle(standardOutputHandle);
        uint32_t reason = getLastError();
        dup2(saved, 1);
        report(std::to_string(handle) + " error " + std::to_string(reason));
    });
    EXPECT_EQ(result.errors, "-1 error 9\n");
}

TEST(WriteString, RightAlignsAndNeverCuts)
{
    struct Case {
        int32_t width;
        std::string expected;
    };
    const Case cases[] = {{5, " abcd"},        {200, std::string(196, ' ') + "abcd"},
                          {2, "abcd"},         {0, "abcd"},
                          {-7, "abcd"},        {4, "abcd"},
                          {INT32_MIN, "abcd"}, {INT32_MIN + 3, "abcd"}};
    for (const Case& c : cases) {
        int32_t width = c.width;
        ProcessResult result = runChild({}, [width] {
            writeString(outputStream, "abcd", width);
            flushStatement(outputStream);
            closeStandardStreams();
        });
        EXPECT_EQ(result.output, c.expected) << "width " << width;
    }
}

// Descriptor 1 replaced inside the child before the first write.
ProcessResult writeToBrokenOutput(void (*prepare)(), uint32_t count)
{
    return runChild({}, [prepare, count] {
        prepare();
        std::string bytes(count, 'x');
        // The count decides where a failure can show: 130 bytes overfill the buffer inside
        // writeBytes, while 2 fit into it. A held count of 0 afterwards means that the bytes were
        // dropped and not kept for another try.
        writeBytes(outputStream, bytes.data(), count);
        flushStatement(outputStream);
        report("code " + std::to_string(pendingIoError()) + " held " + std::to_string(outputStream.cursor));
    });
}

void replaceOutput(const char* path, int flags)
{
    int fd = open(path, flags);
    dup2(fd, 1);
    // The spare descriptor is closed so that 1 alone refers to the opened file.
    close(fd);
}

TEST(WriteBytes, FailuresRecordTheirCode)
{
    EXPECT_EQ(writeToBrokenOutput([] { replaceOutput("/dev/full", O_WRONLY); }, 2).errors, "code 28 held 0\n")
        << "a character device hands over every statement; ENOSPC, bytes dropped";
    EXPECT_EQ(writeToBrokenOutput(
                  [] {
                      ignoreBrokenPipe();
                      attachPipeWithoutReader();
                  },
                  130)
                  .errors,
              "code 32 held 0\n")
        << "a pipe with no reader: EPIPE, the rest of the call dropped";
    EXPECT_EQ(writeToBrokenOutput([] { close(1); }, 2).errors, "code 105 held 0\n");
    EXPECT_EQ(writeToBrokenOutput([] { replaceOutput("/", O_RDONLY | O_DIRECTORY); }, 2).errors, "code 105 held 0\n")
        << "a handle of undetermined kind";
}

// Blanks of any count, in blocks of 64 and the rest; none for a count of 0 or
// less.
TEST(WriteBytes, SpacesOfAnyCount)
{
    for (int32_t count : {-5, 0, 1, 64, 65, 129, 300}) {
        ProcessResult result = runChild({}, [count] {
            writeSpaces(outputStream, count);
            closeStandardStreams();
        });
        EXPECT_EQ(result.output.size(), static_cast<size_t>(count > 0 ? count : 0)) << count;
        EXPECT_EQ(result.output, std::string(result.output.size(), ' ')) << count;
    }
}

// The error stream is standard error, the output stream standard output.
TEST(WriteBytes, ErrorStreamIsStandardError)
{
    ProcessResult result = runChild({}, [] {
        writeString(errorStream, "to errors", 0);
        writeString(outputStream, "to output", 0);
        closeStandardStreams();
    });
    EXPECT_EQ(result.errors, "to errors");
    EXPECT_EQ(result.output, "to output");
}

// No blanks are no write: the stream is not even opened, so an output that
// would refuse a write records nothing and keeps its handle.
TEST(WriteBytes, NoSpacesOpenNothing)
{
    for (int32_t count : {-1, 0}) {
        ProcessResult result = runChild({}, [count] {
            replaceOutput("/", O_RDONLY | O_DIRECTORY);
            writeSpaces(outputStream, count);
            report(std::to_string(pendingIoError()) + " " + (fcntl(1, F_GETFD) < 0 ? "released" : "open"));
        });
        EXPECT_EQ(result.errors, "0 open\n") << count;
    }
}

TEST(WriteBytes, UndeterminedKindReleasesTheHandle)
{
    ProcessResult result = runChild({}, [] {
        replaceOutput("/", O_RDONLY | O_DIRECTORY);
        writeString(outputStream, "S=", 0);
        // The code is saved and cleared before the flush, so the second number tells whether the
        // flush itself failed. F_GETFD fails on a closed descriptor, which shows that 1 was given
        // up.
        int32_t first = pendingIoError();
        setPendingIoError(0);
        flushStatement(outputStream);
        report(std::to_string(first) + " " + std::to_string(pendingIoError()) + " " +
               (fcntl(1, F_GETFD) < 0 ? "released" : "open"));
    });
    EXPECT_EQ(result.errors, "105 0 released\n");
}

// On a terminal each statement is on screen at its end.
TEST(FlushStatement, TerminalSeesEveryStatementAtItsEnd)
{
    // The readLine after each statement holds the child, so the text can reach the screen only
    // through the flush and not through the end of the program. _exit without closeStandardStreams
    // leaves no later write to hide a missing one.
    TerminalSession session([] {
        writeString(outputStream, "S=", 0);
        flushStatement(outputStream);
        readLine(inputStream);
        writeString(outputStream, "R=", 0);
        flushStatement(outputStream);
        readLine(inputStream);
        _exit(0);
    });
    EXPECT_TRUE(session.awaitScreenEnd("S="));
    session.type("1\r");
    EXPECT_TRUE(session.awaitScreenEnd("R=")) << session.screen();
    session.type("\r");
    EXPECT_EQ(session.finish(), 0);
}

// On a pipe or file nothing arrives before 128 bytes gather or the run ends.
TEST(FlushStatement, PipeAndFileHoldTextUntilFullOrEnd)
{
    // The first pipe carries the child's output. The second lets the parent release the child one
    // step at a time, after it has looked at what arrived.
    int output[2], go[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(output[1], 1);
        close(output[0]);
        close(go[1]);
        char step;
        writeString(outputStream, "S=", 0);
        flushStatement(outputStream);
        if (read(go[0], &step, 1) != 1)
            _exit(125);
        // With the two bytes of S= still held this makes 132: 128 go out, which is S= and 126 of
        // the y, and four stay until closeStandardStreams.
        writeString(outputStream, std::string(130, 'y'), 0);
        flushStatement(outputStream);
        if (read(go[0], &step, 1) != 1)
            _exit(125);
        closeStandardStreams();
        _exit(0);
    }
    // The parent's copy of the writing end must go, or the pipe would not report its end when the
    // child exits.
    close(output[1]);
    close(go[0]);
    // ms is a span of silence, not a total: poll waits afresh after each chunk. A read of 0 at the
    // end of the pipe stops the loop early.
    auto arrived = [&](int ms) {
        std::string text;
        pollfd watched{output[0], POLLIN, 0};
        char chunk[512];
        while (poll(&watched, 1, ms) > 0) {
            ssize_t got = read(output[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            text.append(chunk, static_cast<size_t>(got));
        }
        return text;
    };
    EXPECT_EQ(arrived(200), "") << "a statement's text is held";
    ASSERT_EQ(write(go[1], "1", 1), 1);
    EXPECT_EQ(arrived(200), "S=" + std::string(126, 'y')) << "one full buffer goes out";
    ASSERT_EQ(write(go[1], "2", 1), 1);
    EXPECT_EQ(arrived(2000), "yyyy") << "the rest at the end";
    int status;
    waitpid(pid, &status, 0);
    close(output[0]);
    close(go[1]);
    // A status of 125 would mean that the child did not get one of its two go bytes.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
