/*
 * Checks the dialogue model against a text file of cases, each a status, an escaped input and an
 * escaped output between tabs, with no program run at all.
 */
#include "corpusCheck.h"

#include <cstdio>
#include <fstream>

#include "byteEscapes.h"
#include "dialogueModel.h"

bool modelMatchesCorpus(const std::string& corpusPath)
{
    std::ifstream corpus(corpusPath, std::ios::binary);
    std::string line;
    int passed = 0, failed = 0;
    // Skipped lines are counted too, so the number printed is the line's place in the file.
    for (int number = 1; std::getline(corpus, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t first = line.find('\t'), second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            std::printf("line %d: not status, input and output\n", number);
            ++failed;
            continue;
        }
        int status = std::stoi(line.substr(0, first));
        std::string input = unescaped(line.substr(first + 1, second - first - 1));
        std::string output = unescaped(line.substr(second + 1));
        ExpectedRun run = modelDialogue(input);
        // The model's text stops ahead of the error line, so that line is added here, with eight #
        // where the location stands.
        std::string modelled = run.text;
        if (run.status != 0)
            modelled += errorLineHead(run.status) + "########\r\n";
        if (run.status == status && modelled == output) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("line %d: input '%s'\n  corpus %d '%s'\n  model  %d '%s'\n", number, escaped(input).c_str(), status,
                    escaped(output).c_str(), run.status, escaped(modelled).c_str());
    }
    std::printf("reference on the dialogue corpus: %d passed, %d failed\n", passed, failed);
    // A corpus that is missing or holds only remarks passes nothing and so fails.
    return failed == 0 && passed > 0;
}
