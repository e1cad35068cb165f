#include "fuzzSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void placeOnStandardInput(int fd)
{
    if (dup2(fd, 0) < 0)
        finding("dup2 onto standard input failed");
    close(fd);
}

uint32_t nextChunkSize(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 16) % 128;
}

}  // namespace

void attachStandardInput(const FuzzInput& input)
{
    if (!input.chunked) {
        int fd = memfd_create("fuzz-input", 0);
        if (fd < 0 || write(fd, input.bytes.data(), input.bytes.size()) != ssize_t(input.bytes.size()))
            finding("cannot fill the input file");
        lseek(fd, 0, SEEK_SET);
        placeOnStandardInput(fd);
        return;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) < 0)
        finding("socketpair failed");
    // Room for every chunk at once, so that no writer has to wait for the
    // reader; where the buffer cannot be raised, a chunk that does not fit is
    // reported rather than waited for.
    int room = 64 << 20;
    setsockopt(ends[1], SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    uint32_t state = input.chunkSeed;
    size_t at = 0;
    while (at < input.bytes.size()) {
        size_t size = nextChunkSize(state);
        if (size > input.bytes.size() - at)
            size = input.bytes.size() - at;
        if (write(ends[1], input.bytes.data() + at, size) != ssize_t(size))
            finding("cannot queue an input chunk (the socket buffer can be raised only with CAP_NET_ADMIN)");
        at += size;
    }
    close(ends[1]);
    placeOnStandardInput(ends[0]);
}
