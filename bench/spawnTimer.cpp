// Whole-process timing: runs programs in turn, each with standard input from
// a file and standard output to /dev/null, and prints each one's median wall
// time, its ratio to the first program's, and its page faults.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double seconds;
    long pageFaults;
};

// Any failure ends the whole timer, so no failed run enters a median. The program must be a path,
// since posix_spawn does not search PATH.
Run runOnce(const char* program, const char* inputPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    // An empty environment keeps the caller's variables from affecting the programs' start-up.
    char* envp[] = {nullptr};
    timespec start, end;
    // The clock starts before the spawn and stops after the wait, so creation, loading and exit
    // all count.
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp) != 0) {
        perror(program);
        exit(1);
    }
    int status;
    rusage usage;
    // wait4 reports the usage of this child alone, not a sum over all children so far.
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s did not exit 0\n", program);
        exit(1);
    }
    // The nanosecond difference may be negative: from 1.9 s to 2.1 s it is 1 - 0.8 = 0.2 s.
    return {double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9,
            usage.ru_minflt + usage.ru_majflt};
}

// Sorts its own copy, so the caller's order stays. The values must not be empty; of four, the
// third smallest is returned.
template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: spawnTimer INPUT RUNS PROGRAM...\n");
        return 2;
    }
    const char* input = argv[1];
    int runs = atoi(argv[2]);
    int count = argc - 3;
    char** programs = argv + 3;
    std::vector<std::vector<double>> times(count);
    std::vector<std::vector<long>> faults(count);
    for (int i = 0; i < 50; ++i)  // warm the page cache
        for (int p = 0; p < count; ++p)
            runOnce(programs[p], input);
    for (int i = 0; i < runs; ++i) {
        // Each round runs every program once, so a slow drift of the machine affects them all
        // alike.
        for (int p = 0; p < count; ++p) {
            Run run = runOnce(programs[p], input);
            times[p].push_back(run.seconds);
            faults[p].push_back(run.pageFaults);
        }
    }
    printf("runs %d each, interleaved; ratios to %s\n", runs, programs[0]);
    // The first program is the baseline, so its own ratio prints as 1.000.
    double floor = median(times[0]);
    for (int p = 0; p < count; ++p) {
        double t = median(times[p]);
        printf("%-40s median %7.1f us  ratio %.3f  page faults %ld\n", programs[p], t * 1e6, t / floor,
               median(faults[p]));
    }
}
