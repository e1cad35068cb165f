// Whole-process timing: runs two programs alternately, each with standard
// input from a file and standard output to /dev/null, and prints the median
// wall time of each and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double runOnce(const char* program, const char* inputPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    char* envp[] = {nullptr};
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp) != 0) {
        perror(program);
        exit(1);
    }
    int status;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s did not exit 0\n", program);
        exit(1);
    }
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: spawnTimer PROGRAM BASELINE INPUT [RUNS]\n");
        return 2;
    }
    int runs = argc > 4 ? atoi(argv[4]) : 2000;
    std::vector<double> ours, baseline;
    for (int i = 0; i < 50; ++i) {  // warm the page cache
        runOnce(argv[1], argv[3]);
        runOnce(argv[2], argv[3]);
    }
    for (int i = 0; i < runs; ++i) {
        ours.push_back(runOnce(argv[1], argv[3]));
        baseline.push_back(runOnce(argv[2], argv[3]));
    }
    double a = median(ours), b = median(baseline);
    printf("runs %d, interleaved\n", runs);
    printf("median wall time: %-28s %8.1f us\n", argv[1], a * 1e6);
    printf("median wall time: %-28s %8.1f us\n", argv[2], b * 1e6);
    printf("time ratio: %.3f\n", a / b);
}
