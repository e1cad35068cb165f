/*
 * Splits a soak into two steps around a folder: one writes the inputs, the other judges the
 * outputs and statuses found there later against the model. The inputs are not read back but
 * generated again from seed and index, so both steps need the same seed. The file names tie a run
 * to its dialogue.
 */
#include "guestDialogues.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "byteEscapes.h"
#include "dialogueGenerator.h"
#include "dialogueModel.h"
#include "runVerdict.h"

namespace {

std::string dialoguePath(const std::string& folder, uint64_t dialogue, const std::string& suffix)
{
    return folder + "/" + std::to_string(dialogue) + suffix;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string runStem(const std::string& folder, uint64_t dialogue, RunMode mode)
{
    return dialoguePath(folder, dialogue, std::string(".") + modeName(mode));
}

// A run asked for that left no status file never ended: it counts as wrong.
ProgramRun storedRun(const std::string& folder, uint64_t dialogue, RunMode mode)
{
    std::string stem = runStem(folder, dialogue, mode);
    ProgramRun run;
    std::ifstream status(stem + ".status");
    // The model's statuses are 0, 106, 205 and 207, so -1 equals none of them.
    if (!(status >> run.status))
        run.status = -1;
    run.output = fileBytes(stem + ".out");
    return run;
}

}  // namespace

int exportDialogues(const SoakOptions& options, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    for (uint64_t i = 0; i < options.count; ++i) {
        // Dialogues are numbered from first: first 100 and count 3 give 100 to 102.
        uint64_t dialogue = options.first + i;
        std::ofstream(dialoguePath(folder, dialogue, ".in"), std::ios::binary)
            << randomDialogue(options.seed, dialogue);
    }
    return 0;
}

int judgeDialogues(const SoakOptions& options, const std::string& folder)
{
    // One book serves all runs of the call, because an error site must show the same location
    // across dialogues and modes.
    LocationBook book;
    // These count runs, not dialogues: 10 dialogues in two modes can add up to 20.
    uint64_t passed = 0, failed = 0;
    for (uint64_t i = 0; i < options.count; ++i) {
        uint64_t dialogue = options.first + i;
        std::string input = randomDialogue(options.seed, dialogue);
        ExpectedRun expected = modelDialogue(input);
        for (RunMode mode : options.modes) {
            // A run not asked for, in a mode that this dialogue skips.
            if (!std::filesystem::exists(runStem(folder, dialogue, mode) + ".out"))
                continue;
            std::string what = runVerdict(expected, storedRun(folder, dialogue, mode), book, dialogue);
            if (what.empty()) {
                ++passed;
                continue;
            }
            // The limit holds back only the printing: with show 2 a third failure is still
            // counted.
            if (++failed <= options.show)
                std::printf("dialogue %llu (%s): input '%s'\n  %s\n", static_cast<unsigned long long>(dialogue),
                            modeName(mode), escaped(input).c_str(), what.c_str());
        }
    }
    std::printf("error locations:");
    for (const auto& [site, location] : book.locations())
        std::printf(" [%s] %s", site.c_str(), location.c_str());
    std::printf("\ndialogue soak of seed %llu, %llu dialogues: %llu passed, %llu failed\n",
                static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(options.count),
                static_cast<unsigned long long>(passed), static_cast<unsigned long long>(failed));
    // A folder that held no run (the guest never ran, or wrote elsewhere)
    // judged nothing: that is no pass.
    if (passed + failed == 0)
        std::printf("no run of these dialogues was found in %s to judge\n", folder.c_str());
    return failed == 0 && passed > 0 ? 0 : 1;
}
