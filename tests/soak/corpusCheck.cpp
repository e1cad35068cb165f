/*
 * Runs the model on the input of each corpus line and compares its status and output bytes with
 * those stored there. A disagreement is printed and counted, and the loop goes on, so one run can
 * show several.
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
    // Each line as replayDialogues.py --export writes it: the corpus's line
    // number, the status, the input and the output in hexadecimal.
    while (std::getline(corpus, line)) {
        size_t first = line.find('\t'), second = line.find('\t', first + 1), third = line.find('\t', second + 1);
        std::optional<std::string> given, expected;
        if (third != std::string::npos) {
            given = fromHex(line.substr(second + 1, third - second - 1));
            expected = fromHex(line.substr(third + 1));
        }
        if (!given || !expected) {
            std::printf("not line, status, input and output: '%s'\n", escaped(line).c_str());
            ++failed;
            continue;
        }
        int number = std::stoi(line.substr(0, first));
        int status = std::stoi(line.substr(first + 1, second - first - 1));
        std::string input = *given, output = *expected;
        ExpectedRun run = modelDialogue(input);
        std::string modelled = run.text;
        // The model's text stops ahead of the error line, so that line is added here, with eight #
        // signs in place of the location: status 106 gives "Runtime error 106 at ########" and CR
        // LF.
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
    // A corpus that is empty or cannot be opened gives no passed line, and so false.
    return failed == 0 && passed > 0;
}
