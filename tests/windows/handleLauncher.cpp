// Starts a program with chosen standard handles, as a Windows parent can and
// a Unix shell under Wine cannot: a null handle or the invalid handle value
// in place of standard input or output, or a Windows pipe as standard input.
// Exits with the program's status.
//
// usage: handleLauncher INPUT OUTPUT PROGRAM
//   INPUT, OUTPUT  inherit (this process's own handle), null or invalid;
//                  for INPUT also pipe: a pipe that holds what one read of
//                  this process's standard input gave, its writing end
//                  closed, so that the reader then gets ERROR_BROKEN_PIPE
#include <windows.h>

#include <cstdio>
#include <cstring>

static bool pipeOfOwnInput(HANDLE* handle)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE writer;
    if (!CreatePipe(handle, &writer, &inheritable, 0))
        return false;
    char text[4096];
    DWORD got = 0;
    DWORD put = 0;
    bool copied = ReadFile(GetStdHandle(STD_INPUT_HANDLE), text, sizeof text, &got, nullptr) &&
                  WriteFile(writer, text, got, &put, nullptr) && put == got;
    CloseHandle(writer);
    return copied;
}

static bool chooseHandle(const char* choice, DWORD which, HANDLE* handle)
{
    if (std::strcmp(choice, "pipe") == 0 && which == STD_INPUT_HANDLE)
        return pipeOfOwnInput(handle);
    if (std::strcmp(choice, "inherit") == 0)
        *handle = GetStdHandle(which);
    else if (std::strcmp(choice, "null") == 0)
        *handle = nullptr;
    else if (std::strcmp(choice, "invalid") == 0)
        *handle = INVALID_HANDLE_VALUE;
    else
        return false;
    return true;
}

int main(int argc, char** argv)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (argc != 4 || !chooseHandle(argv[1], STD_INPUT_HANDLE, &startup.hStdInput) ||
        !chooseHandle(argv[2], STD_OUTPUT_HANDLE, &startup.hStdOutput)) {
        std::fprintf(stderr, "usage: handleLauncher inherit|null|invalid|pipe inherit|null|invalid PROGRAM\n");
        return 125;
    }
    char commandLine[1024];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\"", argv[3]);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "handleLauncher: cannot start %s (%lu)\n", argv[3], GetLastError());
        return 126;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 126;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
