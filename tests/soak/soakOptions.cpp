/*
 * Turns the argument list into a SoakOptions in one pass from left to right, each flag taking the
 * argument after it as its value, until "--" hands the rest over as the command. Defaults that
 * depend on other options are settled after the pass. Usage errors found here end the process
 * through usage().
 */
#include "soakOptions.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace {

// Being noreturn, it can stand where parsing cannot go on, without a return after the call.
[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: dialogueSoak [--count N] [--seed S] [--first I] [--mode file|pipe|packets|both|all] "
                 "[--jobs J] [--show K] [--save DIR] [--timeout MS] [--retry-on TEXT] -- COMMAND...\n"
                 "       dialogueSoak --corpus FILE\n"
                 "       dialogueSoak [--count N] [--seed S] [--first I] [--mode M] --export DIR | --judge DIR\n");
    std::exit(2);
}

// A word missing here fails the count() test in the parser, matches no later flag and so ends in
// usage().
const std::map<std::string, std::vector<RunMode>> modeLists = {
    {"file", {RunMode::file}},
    {"pipe", {RunMode::pipe}},
    {"packets", {RunMode::packets}},
    {"both", {RunMode::file, RunMode::pipe}},
    {"all", {RunMode::file, RunMode::pipe, RunMode::packets}}};

}  // namespace

SoakOptions parseSoakOptions(int argc, char** argv)
{
    SoakOptions options;
    // Set before the loop so that --seed replaces it. The time counts whole seconds, so two starts
    // within one second get the same seed.
    options.seed = static_cast<uint64_t>(std::time(nullptr));
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--") {
            // Taken over unchanged, even words that look like flags: "-- prog --seed 1" gives a
            // command of three words and leaves the seed alone.
            options.command.assign(argv + i + 1, argv + argc);
            break;
        }
        // A flag in last place has no value. The test comes after the one for "--", which needs
        // none.
        if (i + 1 == argc)
            usage();
        std::string value = argv[++i];
        if (flag == "--count")
            options.count = std::stoull(value);
        else if (flag == "--seed")
            options.seed = std::stoull(value);
        else if (flag == "--first")
            options.first = std::stoull(value);
        else if (flag == "--mode" && modeLists.count(value))
            options.modes = modeLists.at(value);
        else if (flag == "--jobs")
            options.jobs = static_cast<unsigned>(std::stoul(value));
        else if (flag == "--show")
            options.show = static_cast<unsigned>(std::stoul(value));
        else if (flag == "--save")
            options.save = value;
        else if (flag == "--timeout")
            options.timeout = std::stoi(value);
        else if (flag == "--retry-on")
            options.retryOn = value;
        else if (flag == "--corpus")
            options.corpus = value;
        else if (flag == "--export")
            options.exportTo = value;
        else if (flag == "--judge")
            options.judgeFrom = value;
        else
            usage();
    }
    // There must be something to do: a corpus, an export, a judgement or a command to run.
    if (options.corpus.empty() && options.exportTo.empty() && options.judgeFrom.empty() && options.command.empty())
        usage();
    // 0 stands for "not chosen", also when given as --jobs 0. This waits for the loop to end
    // because --count may follow --jobs: 199 dialogues get one job, 200 get two.
    if (options.jobs == 0)
        options.jobs = options.count >= 200 ? 2 : 1;
    return options;
}

const char* modeName(RunMode mode)
{
    return mode == RunMode::file ? "file" : mode == RunMode::pipe ? "pipe" : "packets";
}
