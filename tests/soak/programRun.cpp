// Started with posix_spawn, so that worker threads can start runs side by
// side: the child gets exactly its three descriptors and the default action
// for SIGPIPE, whatever this process does with it.
#include "programRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed on to posix_spawnp below, so each child starts with this process's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds left, cut downwards, and 0 once the deadline has passed. It must not go below
// 0, because poll takes a negative timeout as waiting without end.
int remaining(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the child until the deadline, then kills it.
void collect(pid_t child, Clock::time_point deadline, ProgramRun& run)
{
    // A pidfd becomes readable when its process ends, so poll can wait for the child with a time
    // limit, which waitpid does not offer.
    int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        // With the deadline already spent the timeout is 0, yet poll still looks once: a child
        // that has ended by then is not counted as timed out.
        if (poll(&ended, 1, remaining(deadline)) == 0) {
            run.timedOut = true;
            kill(child, SIGKILL);
        }
        close(handle);
    }
    int status = 0;
    // Reaps the child after a kill as well, so none is left as a zombie. A signal handled in this
    // process can interrupt the wait, which then starts again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // Only one of the two fields is set, the other keeping its default: an exit with 3 gives
    // status 3 and signal 0, a run killed at the deadline status -1 and signal 9.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
}

// Both ways of running write this file and runProgram reads it back afterwards, so two runs at the
// same time need different scratch folders.
std::string errorPath(const std::string& scratch) { return scratch + "/errors"; }

// A file that cannot be opened reads as an empty string.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Destroys the caller's actions whether or not the start succeeds, so the caller must not use them
// again. The command must hold at least the program, since its first element is what gets started.
bool spawn(pid_t& child, const std::vector<std::string>& command, posix_spawn_file_actions_t& actions)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is copied while still empty, so the child starts with no signal blocked. Only then
    // does SIGPIPE join it for the default actions; added earlier, it would be blocked in the
    // child.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags posix_spawnp ignores both sets given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The argument array has to end in a null pointer. The other pointers lead into the strings of
    // command, which outlive the call.
    arguments.push_back(nullptr);
    // The result is an error number, not -1 with errno. A name without a slash is looked up in
    // PATH.
    int failed = posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

void runFromFiles(const std::vector<std::string>& command, const std::string& input, const std::string& scratch,
                  Clock::time_point deadline, ProgramRun& run)
{
    std::string source = scratch + "/input", target = scratch + "/output";
    // The temporary stream is closed at the end of this statement, so the whole input is in the
    // file before the child opens it.
    std::ofstream(source, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, source.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath(scratch).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child;
    if (!spawn(child, command, actions)) {
        run.trouble = "cannot start " + command[0];
        return;
    }
    // The output is read only after the child has ended or been killed. O_TRUNC above has removed
    // what an earlier run left in the same folder.
    collect(child, deadline, run);
    run.output = contents(target);
}

// Packets of 1 to 128 bytes, the sizes drawn from the seed.
size_t nextPacketSize(uint64_t& state)
{
    // A linear congruential step, wrapping modulo 2^64. The low bits of such a generator repeat
    // after short periods, so the size is taken from the bits above the lowest 33.
    state = state * 6364136223846793005u + 1442695040888963407u;
    return 1 + (state >> 33) % 128;
}

// Feeds the input and takes the output at the same time, so that neither
// side waits for the other whatever the sizes; a reader that has gone ends
// the feeding. A packet socket hands each read one packet.
void runThroughPipes(const std::vector<std::string>& command, const std::string& input, bool packets,
                     uint64_t packetSeed, const std::string& scratch, Clock::time_point deadline, ProgramRun& run)
{
    int in[2], out[2];
    // Close-on-exec also keeps these ends out of children that other threads start meanwhile: a
    // stray copy of the feeding end would keep this child from ever seeing the end of its input.
    // The copies dup2 makes as 0 and 1 do not carry the flag.
    int made = packets ? socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, in) : pipe2(in, O_CLOEXEC);
    if (made < 0 || pipe2(out, O_CLOEXEC) < 0) {
        run.trouble = "cannot make pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath(scratch).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child;
    bool started = spawn(child, command, actions);
    // The child has its own copies now. While out[1] stayed open here, reading out[0] would never
    // come to an end.
    close(in[0]);
    close(out[1]);
    if (!started) {
        close(in[1]);
        close(out[0]);
        run.trouble = "cannot start " + command[0];
        return;
    }
    // A blocking write of a large input could wait for a child that is itself waiting for its
    // output to be taken.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t fed = 0, packet = packets ? nextPacketSize(packetSeed) : input.size();
    int feeder = in[1];
    if (input.empty()) {
        close(feeder);
        feeder = -1;
    }
    char chunk[4096];
    for (;;) {
        pollfd ends[2] = {{out[0], POLLIN, 0}, {feeder, POLLOUT, 0}};
        int ready = poll(ends, feeder >= 0 ? 2 : 1, remaining(deadline));
        if (ready == 0)
            break;
        // An interrupted poll leaves revents at 0, so neither branch below runs and the loop polls
        // again with the time that remains.
        if (ready < 0 && errno != EINTR)
            break;
        if (feeder >= 0 && ends[1].revents) {
            // The last packet is cut to what is left: after packets of 100 and 128 bytes from 300,
            // a drawn size of 90 becomes 72.
            size_t size = packets && packet < input.size() - fed ? packet : input.size() - fed;
            ssize_t wrote = write(feeder, input.data() + fed, size);
            if (wrote > 0) {
                fed += static_cast<size_t>(wrote);
                // A new size is drawn only after a successful write, so a full socket (EAGAIN)
                // does not change the sequence of sizes.
                packet = packets ? nextPacketSize(packetSeed) : input.size();
            }
            // Closing the feeder as soon as everything is written is what tells the child that its
            // input has ended.
            if ((wrote < 0 && errno != EAGAIN) || fed == input.size()) {
                close(feeder);
                feeder = -1;
            }
        }
        if (ends[0].revents) {
            ssize_t got = read(out[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            run.output.append(chunk, static_cast<size_t>(got));
        }
    }
    // Still open when the child closed its output before taking all its input, or when time ran
    // out. Closing it lets a child that still reads reach the end before collect waits for it.
    if (feeder >= 0)
        close(feeder);
    close(out[0]);
    collect(child, deadline, run);
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& command, const std::string& input, RunMode mode,
                      const std::string& scratch, int timeoutMilliseconds, uint64_t packetSeed)
{
    ProgramRun run;
    // One deadline covers feeding, reading and waiting for the exit: with 1000 ms allowed and 900
    // spent on the pipes, the child has 100 left to end.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    if (mode == RunMode::file)
        runFromFiles(command, input, scratch, deadline, run);
    else
        runThroughPipes(command, input, mode == RunMode::packets, packetSeed, scratch, deadline, run);
    run.errors = contents(errorPath(scratch));
    return run;
}
