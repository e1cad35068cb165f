"""The cases a guest runs, each with what it must give: name, mode (file,
pipe or signal:SIGNAL), runner (native or wine), program (a path in the job),
input bytes, and the expected status and output, with ######## standing for
a code location. `x87` marks a case whose location must be the faulting x87
instruction itself, which only an emulator that keeps the FPU's instruction
pointer (Bochs) reports."""
import os
import re
import signal
import sys
from collections import namedtuple

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "corpus"))
import replayCommandLines  # noqa: E402
import replayDialogues  # noqa: E402

Case = namedtuple("Case", "name mode runner program given status expected x87 symbol arguments",
                  defaults=(None, ()))
Program = namedtuple("Program", "runner path probe")

CORPUS = os.path.join(here, "..", "corpus", "dialogues.tsv")
ERROR = b"Runtime error %3d at ########\r\n"

# The dialogues a package's program answers in make test-dist.
DIST_DIALOGUES = [(0, b"2\n3\n4\n5\n\n", b"S=R=N=SK 24.00T=TK 20.00"),
                  (106, b"abc\n", b"S=" + ERROR % 106)]

# The fault probe's cases (tests/support/faultProbe.cpp): its input, status.
PROBE = [("a", 216), ("s", 202), ("d", 200), ("z", 200), ("b", 255), ("p", 218)]
# The x87 unit's stack fault and the traps the run masks, unmasked by the
# probe; on Windows also bound and into, faults of 32-bit x86 alone. Wine on
# i386 gives a stack fault and a denormal operand codes of their own, taken
# from the status word, where Linux reports an invalid operation and an
# underflow: the numbers are the same, the rows of mapFault are not.
X87_PROBE = [("q", 207), ("e", 206), ("u", 206), ("j", 207)]
WINE_PROBE = [("n", 201), ("o", 215)]
# qemu's TCG raises a pending x87 exception only at the next FWAIT, not at
# the next x87 instruction: the probe's division by zero, which no FWAIT
# follows, ends normally there. Nor does it raise a stack fault or a denormal
# operand at all. Bochs runs these (the x87 check).
TCG_MISSES = {"z", "q", "e"}

SIGNALS = ["SEGV", "FPE", "ILL", "BUS", "TRAP"]


def corpus_dialogues():
    return [(status, given, expected) for _, status, given, expected in replayDialogues.load(CORPUS)]


def dialogue_cases(tag, program, dialogues, modes=("file", "pipe")):
    return [Case("%s-%s-%d-%s" % (tag, program.runner, i, mode), mode, program.runner, program.path, given, status,
                 expected, False)
            for i, (status, given, expected) in enumerate(dialogues) for mode in modes]


def probe_cases(program, emulator):
    cases = [Case("probe-%s-%s" % (program.runner, fault), "file", program.runner, program.probe, fault.encode(),
                  status, ERROR % status, False)
             for fault, status in PROBE if not (emulator == "qemu" and fault in TCG_MISSES)]
    cases += [Case("probe-%s-%s" % (program.runner, fault), "file", program.runner, program.probe, fault.encode(),
                   status, ERROR % status, False)
              for fault, status in X87_PROBE + (WINE_PROBE if program.runner == "wine" else [])
              if not (emulator == "qemu" and fault in TCG_MISSES)]
    if program.runner == "wine":
        # An exception that a frame handler inside the run takes: the run goes on.
        cases.append(Case("probe-wine-h", "file", "wine", program.probe, b"h", 0, b"handled", False))
        # A record whose address lies outside the program: located at the
        # instruction pointer of its context, the probe's syntheticFaultSite.
        cases.append(Case("probe-wine-r", "file", "wine", program.probe, b"r", 205, ERROR % 205, False,
                          "syntheticFaultSite"))
    return cases


def signal_cases(program):
    return [Case("signal-%s" % name, "signal:" + name, program.runner, program.path, b"", 128 + signal.Signals[
        "SIG" + name].value, b"", False) for name in SIGNALS]


def x87_faults():
    """The corpus's x87 faults (205, 207): status, input, output."""
    return [(status, given, expected) for status, given, expected in corpus_dialogues() if status in (205, 207)]


def x87_cases(program):
    """The corpus's x87 faults and the probe's division by zero, from files:
    each location must hold the instruction x87Location.py expects; and the
    probe's x87 faults that TCG does not raise, their status and line."""
    cases = [c._replace(x87=True) for c in dialogue_cases("x87", program, x87_faults(), modes=("file",))]
    cases.append(Case("x87-%s-probe-z" % program.runner, "file", program.runner, program.probe, b"z", 200,
                      ERROR % 200, True))
    cases += [Case("x87-%s-probe-%s" % (program.runner, fault), "file", program.runner, program.probe,
                   fault.encode(), status, ERROR % status, False)
              for fault, status in X87_PROBE if fault in TCG_MISSES]
    return cases


# The status of --help and --version with standard output on /dev/full:
# Linux's ENOSPC, Windows' ERROR_DISK_FULL.
FULL_STATUS = {"native": 28, "wine": 112}


def command_line_cases(program):
    """The command-line table (tests/corpus/commandLines.tsv) through pipes,
    then --help and --version with standard output on /dev/full."""
    line_end = b"\r\n" if program.runner == "wine" else b"\n"
    cases = [Case("commandLine-%s-%d" % (program.runner, number), "pipe", program.runner, program.path, given,
                  status, expected, False, None, tuple(arguments))
             for number, status, arguments, given, expected in replayCommandLines.load(line_end)]
    cases += [Case("commandLine-%s-full%s" % (program.runner, option), "full", program.runner, program.path, b"",
                   FULL_STATUS[program.runner], b"", False, None, (option.encode(),))
              for option in ("--help", "--version")]
    if any(b"\n" in argument for case in cases for argument in case.arguments):
        raise SystemExit("an argument with a line end cannot reach the guest (args/NAME holds one a line)")
    return cases


def installer_cases(package):
    """The typical dialogue and a wrong answer through the program a Windows
    Installer package installs, found on the PATH it sets; then the package
    removed."""
    return [Case("installer-%d" % i, "installed", "wine", package, given, status, expected, False)
            for i, (status, given, expected) in enumerate(DIST_DIALOGUES)] + [
        Case("installer-removed", "removed", "wine", package, b"", 0, b"", False)]


def cases_for(check, program, emulator):
    if check == "corpus":
        return dialogue_cases("corpus", program, corpus_dialogues())
    if check == "dialogue":
        return dialogue_cases("dialogue", program, DIST_DIALOGUES)
    if check == "commandLines":
        return command_line_cases(program)
    if check == "probe":
        return probe_cases(program, emulator) if program.probe else []
    if check == "signals":
        return signal_cases(program) if program.runner == "native" else []
    if check == "x87":
        return x87_cases(program) if program.probe else []
    raise SystemExit("unknown check: %s" % check)


LOCATION = re.compile(rb" at ([0-9A-F]{8})\r\n$")


def masked(output):
    return LOCATION.sub(b" at ########\r\n", output)


def location(output):
    found = LOCATION.search(output)
    return int(found.group(1), 16) if found else None
