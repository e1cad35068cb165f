// Asks the run-time's own test of a faulting instruction about every
// instruction of a program: the file named by the argument is read whole,
// and each line of the standard input names an instruction in it, its offset
// in the file in hexadecimal and 1 for ARM's Thumb set (else 0). Prints the
// offset of each one called privileged, then the count of both.
#include <stdio.h>
#include <vector>

#include "platform/posix/faultCode.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    FILE* file = fopen(argv[1], "rb");
    if (file == nullptr)
        return 2;
    std::vector<unsigned char> program;
    int byte;
    while ((byte = getc(file)) != EOF)
        program.push_back(static_cast<unsigned char>(byte));
    fclose(file);
    // Room past the end for the bytes a decoder reads beyond the last one.
    program.resize(program.size() + 16);
    unsigned long offset, asked = 0, privileged = 0;
    int thumb;
    while (scanf("%lx %d", &offset, &thumb) == 2) {
        if (offset >= program.size() - 16)
            return 2;
        ++asked;
        if (isPrivilegedInstruction(reinterpret_cast<uintptr_t>(program.data() + offset), thumb != 0)) {
            ++privileged;
            printf("privileged at offset %lx\n", offset);
        }
    }
    printf("%lu instructions, %lu privileged\n", asked, privileged);
    return 0;
}
