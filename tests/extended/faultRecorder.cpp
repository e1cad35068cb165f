// The child processes of the trap tests, with the platform's own fault path.
#include "faultRecorder.h"

#include <sys/wait.h>
#include <unistd.h>

#include "extended/soft/extendedVariant.h"

namespace {

// The status a child ends with once its fault is recorded.
constexpr int faultExitStatus = 86;

int recordDescriptor = -1;

void recordFault(const FaultRecord& fault)
{
    if (write(recordDescriptor, &fault, sizeof fault) != sizeof fault)
        _exit(faultExitStatus + 1);
    _exit(faultExitStatus);
}

}  // namespace

bool runInChild(uint16_t controlWord, void (*body)(), FaultRecord& record)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        recordDescriptor = ends[1];
        installFaultHandler(recordFault);
        resetFpu();
        loadControlWord(controlWord);
        body();
        _exit(0);
    }
    close(ends[1]);
    record = {0, 0};
    ssize_t got = read(ends[0], &record, sizeof record);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof record && WIFEXITED(status) && WEXITSTATUS(status) == faultExitStatus;
}
