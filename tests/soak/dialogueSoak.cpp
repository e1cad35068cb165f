// Random dialogues through a built program, each compared with the exact
// reference of the whole dialogue: standard input and output as files, as
// pipes, or the input as packets (both: files and pipes; all: the three).
//   dialogueSoak [--count N] [--seed S] [--first I] [--mode file|pipe|packets|both|all]
//                [--jobs J] [--show K] [--save DIR] [--timeout MS] [--retry-on TEXT] -- COMMAND...
//   dialogueSoak --corpus FILE  (the corpus as replayDialogues.py --export writes it)
//   dialogueSoak [--count N] [--seed S] [--first I] [--mode M] --export DIR | --judge DIR
// COMMAND is the program, or an emulator and the program. Dialogue I of seed
// S is the same input every time: --seed S --first I --count 1 runs it again.
// Every difference is saved in DIR as its input bytes and a description. A
// run whose standard error holds TEXT, the emulator's own failure to start
// the program, is made again and counted. --export and --judge serve a
// machine that runs the dialogues without this driver (guestDialogues.h).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mpfr.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "byteEscapes.h"
#include "corpusCheck.h"
#include "dialogueGenerator.h"
#include "dialogueModel.h"
#include "guestDialogues.h"
#include "programRun.h"
#include "runVerdict.h"
#include "soakOptions.h"

namespace {

// What all workers share: the next dialogue, the tallies and the findings.
struct Soak {
    explicit Soak(const SoakOptions& given) : options(given) {}
    const SoakOptions& options;
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> retries{0};
    LocationBook book;
    std::mutex lock;
    uint64_t differences = 0;
    std::map<int, uint64_t> statuses;

    void tally(int status)
    {
        std::lock_guard<std::mutex> hold(lock);
        ++statuses[status];
    }

    void report(uint64_t dialogue, RunMode mode, const std::string& input, const std::string& what)
    {
        std::lock_guard<std::mutex> hold(lock);
        ++differences;
        std::string name = std::to_string(options.seed) + "-" + std::to_string(dialogue) + "-" + modeName(mode);
        std::filesystem::create_directories(options.save);
        std::ofstream(options.save + "/" + name + ".in", std::ios::binary) << input;
        std::string text = "dialogue " + std::to_string(dialogue) + " (" + modeName(mode) + "): input '" +
                           escaped(input) + "'\n  " + what + "\n";
        std::ofstream(options.save + "/" + name + ".txt") << text;
        if (differences <= options.show)
            std::printf("%s", text.c_str());
    }
};

void work(Soak& soak)
{
    const SoakOptions& options = soak.options;
    char folder[] = "/tmp/dialogueSoak.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("dialogueSoak: mkdtemp");
        std::exit(2);
    }
    for (uint64_t i; (i = soak.next++) < options.count;) {
        uint64_t dialogue = options.first + i;
        std::string input = randomDialogue(options.seed, dialogue);
        ExpectedRun expected = modelDialogue(input);
        soak.tally(expected.status);
        for (RunMode mode : options.modes) {
            ProgramRun run;
            for (int attempt = 0; attempt < 3; ++attempt) {
                run = runProgram(options.command, input, mode, folder, options.timeout, options.seed ^ dialogue);
                if (options.retryOn.empty() || run.errors.find(options.retryOn) == std::string::npos)
                    break;
                ++soak.retries;
            }
            if (!run.trouble.empty()) {
                std::fprintf(stderr, "dialogueSoak: %s\n", run.trouble.c_str());
                std::exit(2);
            }
            std::string what = runVerdict(expected, run, soak.book, dialogue);
            if (!what.empty())
                soak.report(dialogue, mode, input, what);
        }
    }
    std::filesystem::remove_all(folder);
    // MPFR keeps caches per thread; they go with the worker.
    mpfr_free_cache();
}

}  // namespace

int main(int argc, char** argv)
{
    SoakOptions options = parseSoakOptions(argc, argv);
    if (!options.corpus.empty())
        return modelMatchesCorpus(options.corpus) ? 0 : 1;
    if (!options.exportTo.empty())
        return exportDialogues(options, options.exportTo);
    if (!options.judgeFrom.empty())
        return judgeDialogues(options, options.judgeFrom);

    std::string modes;
    for (RunMode mode : options.modes)
        modes += std::string(modes.empty() ? "" : ", ") + modeName(mode);
    std::printf("dialogueSoak: seed %llu, dialogues %llu to %llu, %s mode, %u jobs, program:",
                static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(options.first),
                static_cast<unsigned long long>(options.first + options.count - 1), modes.c_str(), options.jobs);
    for (const std::string& part : options.command)
        std::printf(" %s", part.c_str());
    std::printf("\n");
    std::fflush(stdout);

    // A program that ends before reading all its input leaves the feeding to a
    // pipe without reader: that write fails, it does not end the soak.
    std::signal(SIGPIPE, SIG_IGN);
    Soak soak(options);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < options.jobs; ++j)
        workers.emplace_back(work, std::ref(soak));
    for (std::thread& worker : workers)
        worker.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("expected statuses:");
    for (const auto& [status, count] : soak.statuses)
        std::printf(" %d: %llu", status, static_cast<unsigned long long>(count));
    std::printf("\nerror locations:");
    for (const auto& [site, location] : soak.book.locations())
        std::printf(" [%s] %s", site.c_str(), location.c_str());
    if (soak.retries > 0)
        std::printf("\nruns made again after the emulator could not start the program: %llu",
                    static_cast<unsigned long long>(soak.retries.load()));
    std::printf("\n%llu dialogues (%llu runs) in %.1f s: %.0f dialogues/s; %llu differences%s\n",
                static_cast<unsigned long long>(options.count),
                static_cast<unsigned long long>(options.count * options.modes.size()), seconds,
                static_cast<double>(options.count) / seconds, static_cast<unsigned long long>(soak.differences),
                soak.differences ? (", saved in " + options.save).c_str() : "");
    return soak.differences == 0 ? 0 : 1;
}
