/*
 * Answers --help or --version and ends there; otherwise runs the dialogue.
 */
#include "app/commandLine.h"
#include "app/dialogue.h"

int main(int, char** arguments)
{
    answerCommandLine(arguments);
    runDialogue();
}
