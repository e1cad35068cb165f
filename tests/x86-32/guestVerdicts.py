"""The verdicts on a guest's runs: each case against what it must give, and
the soak's runs through dialogueSoak --judge, the exact reference."""
import os
import subprocess
import sys

import guestCases
import x87Location
import x87Table

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from imageSymbols import symbol_location  # noqa: E402


KINDS = {"native": "i386", "wine": "win32"}


def judge(cases, runs, programs, emulator, installed=None):
    """installed: the program here that each package in the job installs."""
    hostPath = dict(installed or {})
    for program in programs:
        hostPath["bin/%s/%s" % (program.runner, os.path.basename(program.path))] = program.path
        if program.probe:
            hostPath["bin/%s/%s" % (program.runner, os.path.basename(program.probe))] = program.probe
    passed = failed = 0
    x87, x87Wrong = {}, set()  # runner: {input: (status, location, instruction)}; runners with a wrong one
    for case in cases:
        status, output = runs.get(case.name, (None, b""))
        wrong = status != case.status or guestCases.masked(output) != case.expected
        where = ""
        location = guestCases.location(output)
        if case.x87 and wrong:
            x87Wrong.add(case.runner)
        if case.x87 and not wrong:
            name = x87Table.PROBE if case.given == b"z" else x87Location.input_name(case.given)
            program = x87Location.Program(KINDS[case.runner], hostPath[case.program])
            right, instruction = x87Location.check(program, name, location)
            wrong = not right
            if wrong:
                x87Wrong.add(case.runner)
            where = "%08X %s, expected %s" % (location, instruction, x87Location.EXPECTED[name][program.kind])
            print("x87 %-6s %-30s status %d at %s" % (program.kind, name, status, where))
            x87.setdefault(case.runner, {})[name] = (status, location, instruction)
        elif emulator == "qemu" and case.runner == "wine" and location is not None and not wrong:
            # qemu keeps no FPU instruction pointer, so a Wine location there
            # comes from the context: it must still lie inside the image.
            wrong = not x87Location.inside_image(hostPath[case.program], location)
            where = "at %08X, outside the image" % location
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
    for runner, results in x87.items():
        built = [p for p in programs if p.runner == runner][0]
        program = x87Location.Program(KINDS[runner], built.path)
        probe = x87Location.Program(KINDS[runner], built.probe)
        differences = x87Table.settle(program, probe, results, runner not in x87Wrong)
        differences += x87Location.rejects_fwait_after_store(program, results)
        for line in differences:
            print("FAILED " + line)
        failed += bool(differences)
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
