// A long differential run of the software Extended against the x87 unit:
//   extendedSoak [operations [threads [seed]]]
// The operations go in chunks of a million, each from a seed of its own
// (seed + chunk number), to as many threads as asked (default: every
// processor). Prints the rate and the mismatches, each with its operands;
// ends with status 1 when there was any.
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "differentialCases.h"

namespace {

constexpr uint64_t chunkSize = 1000000;
constexpr uint64_t reportLimit = 50;

std::mutex reportLock;
std::atomic<uint64_t> reported{0};

void report(const std::string& line)
{
    if (reported.fetch_add(1) >= reportLimit)
        return;
    std::lock_guard<std::mutex> hold(reportLock);
    std::printf("mismatch: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t operations = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 100000000;
    unsigned threads =
        argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 0)) : std::thread::hardware_concurrency();
    uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0)
                             : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    if (threads == 0)
        threads = 1;
    uint64_t chunks = (operations + chunkSize - 1) / chunkSize;
    std::printf("extendedSoak: %" PRIu64 " operations, %u threads, seed %" PRIu64 "\n", operations, threads, seed);
    std::fflush(stdout);

    std::atomic<uint64_t> nextChunk{0};
    std::atomic<uint64_t> mismatches{0};
    std::atomic<uint64_t> done{0};
    auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (uint64_t chunk = nextChunk.fetch_add(1); chunk < chunks; chunk = nextChunk.fetch_add(1)) {
            uint64_t count = chunk + 1 == chunks ? operations - chunk * chunkSize : chunkSize;
            mismatches += runSample(seed + chunk, count, report, reportLimit);
            uint64_t total = done += count;
            if (chunk % 100 == 99) {
                double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::lock_guard<std::mutex> hold(reportLock);
                std::printf("  %" PRIu64 " operations, %.0f per second, %" PRIu64 " mismatches\n", total,
                            static_cast<double>(total) / seconds, mismatches.load());
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("extendedSoak: %" PRIu64 " operations in %.1f s, %.0f operations per second, %" PRIu64 " mismatches\n",
                operations, seconds, static_cast<double>(operations) / seconds, mismatches.load());
    return mismatches.load() == 0 ? 0 : 1;
}
