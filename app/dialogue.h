// The calculation dialogue: four answers in, two products out.
#pragma once

extern double S, R, N, T, SK, TK;

[[noreturn]] void runDialogue();
