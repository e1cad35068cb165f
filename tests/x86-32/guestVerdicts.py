"""The verdicts on a guest's runs: each case against what it must give, and
the soak's runs through dialogueSoak --judge, the exact reference."""
import os
import subprocess
import sys

import guestCases
import x87Location

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from imageSymbols import symbol_location  # noqa: E402


def judge(cases, runs, programs):
    hostPath = {}
    for program in programs:
        hostPath["bin/%s/%s" % (program.runner, os.path.basename(program.path))] = program.path
        if program.probe:
            hostPath["bin/%s/%s" % (program.runner, os.path.basename(program.probe))] = program.probe
    passed = failed = 0
    for case in cases:
        status, output = runs.get(case.name, (None, b""))
        wrong = status != case.status or guestCases.masked(output) != case.expected
        where = ""
        if case.x87 and not wrong:
            right, where = x87Location.check(hostPath[case.program], guestCases.location(output),
                                             case.runner == "wine")
            wrong = not right
            print("x87 %-28s %-24r status %d at %s" % (case.name, case.given, status, where))
        if case.symbol and not wrong:
            expected = symbol_location(hostPath[case.program], case.symbol)
            where = "at %08X, %s at %s" % (guestCases.location(output), case.symbol,
                                         "%08X" % expected if expected is not None else "nowhere")
            wrong = guestCases.location(output) != expected
        if wrong:
            failed += 1
            print("FAILED %s: input %r\n  expected %s %r\n  got      %s %r %s"
                  % (case.name, case.given, case.status, case.expected, status, output, where))
        else:
            passed += 1
    return passed, failed


def soak_runs(program, count):
    """Each dialogue from a file and through pipes; under Wine, whose start
    costs the most, from a file and through pipes in turn."""
    if program.runner == "wine":
        return [(dialogue, ("file", "pipe")[dialogue % 2]) for dialogue in range(count)]
    return [(dialogue, mode) for dialogue in range(count) for mode in ("file", "pipe")]


def judge_soak(options, program, runs, scratch):
    """The soak's runs as the files dialogueSoak --judge reads."""
    folder = os.path.join(scratch, "soak-" + program.runner)
    os.makedirs(folder)
    for dialogue, mode in soak_runs(program, options.soak):
        status, output = runs.get("soak-%s-%d.%s" % (program.runner, dialogue, mode), (None, b""))
        stem = os.path.join(folder, "%d.%s" % (dialogue, mode))
        with open(stem + ".out", "wb") as f:
            f.write(output)
        if status is not None:
            with open(stem + ".status", "w") as f:
                f.write(str(status))
    print("soak of %s:" % program.path, flush=True)
    return subprocess.run([options.soak_driver, "--count", str(options.soak), "--seed", str(options.seed),
                           "--mode", "both", "--judge", folder]).returncode
