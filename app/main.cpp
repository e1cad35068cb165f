#include "app/dialogue.h"

int main() { runDialogue(); }
