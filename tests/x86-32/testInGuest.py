#!/usr/bin/env python3
"""Runs 32-bit x86 programs in the i386 guest (tests/x86-32/buildGuest.sh)
under full-system emulation and judges their runs here: each run's output
and status come back over the guest's serial port.

usage: testInGuest.py [--emulator qemu|bochs] [--linux PROGRAM [--linux-probe PROBE]]
                      [--windows EXE [--windows-probe PROBE]] [--windows-installer MSI]
                      [--soak N --soak-driver DIALOGUESOAK [--seed S]] CHECK...
  CHECK  corpus    the dialogue corpus from files and pipes
         dialogue  the typical dialogue and a wrong answer (abc), files and pipes
         commandLines  the command-line table (tests/corpus/commandLines.tsv)
         probe     the fault probe's cases (with a probe)
         signals   fault signals sent to a run waiting for its first answer (Linux)
         x87       the x87 faults, their locations checked against the code
                   (x87Location.py), which needs an emulator that raises them
                   where x86 does and keeps the FPU's instruction pointer: Bochs
         soak      N random dialogues against the exact reference, files and pipes
         installer the Windows Installer package (--windows-installer) installed,
                   its program run through PATH on the typical dialogue and a
                   wrong answer, the package removed
Prints each failure and "x86-32 guest (EMULATOR): N passed, M failed"."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled modules in the source tree

import guestCases
from guestVerdicts import judge, judge_soak, soak_runs

here = os.path.dirname(os.path.abspath(__file__))
JOB_FILES = {"run": "guestRun.sh", "winePrefix.sh": os.path.join("..", "windows", "winePrefix.sh")}


def arguments():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--emulator", choices=("qemu", "bochs"), default="qemu")
    for name in ("linux", "linux-probe", "windows", "windows-probe", "windows-installer", "soak-driver"):
        parser.add_argument("--" + name)
    parser.add_argument("--soak", type=int, default=0)
    parser.add_argument("--seed", type=int, default=32)
    parser.add_argument("checks", nargs="+")
    return parser.parse_args()


def guest_folder():
    return subprocess.run([os.path.join(here, "buildGuest.sh")], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()


def boot(emulator, guest, job):
    """The job's serial output as lines; the console log beside the job."""
    results, console = os.path.join(job, "..", "results"), os.path.join(job, "..", "console")
    script = os.path.join(here, "bootQemu.sh" if emulator == "qemu" else "bootBochs.sh")
    subprocess.run([script, guest, job, results, console], check=True)
    with open(results, "rb") as f:
        return f.read().replace(b"\r", b"").split(b"\n")


def new_job(scratch):
    job = os.path.join(scratch, "job")
    os.makedirs(os.path.join(job, "in"))
    for name, source in JOB_FILES.items():
        shutil.copy(os.path.join(here, source), os.path.join(job, name))
    return job


def parsed(lines):
    runs = {}
    for line in lines:
        parts = line.split(b" ")
        if len(parts) == 4 and parts[0] == b"@@":
            runs[parts[1].decode()] = (int(parts[2]) if parts[2].lstrip(b"-").isdigit() else None,
                                       bytes.fromhex(parts[3].decode()))
    return runs


def main():
    options = arguments()
    programs = []
    if options.linux:
        programs.append(guestCases.Program("native", options.linux, options.linux_probe))
    if options.windows:
        programs.append(guestCases.Program("wine", options.windows, options.windows_probe))
    scratch = tempfile.mkdtemp(prefix="skcalcGuest.")
    try:
        guest = guest_folder()
        job = new_job(os.path.join(scratch, "run"))
        cases, soak, installed = [], [], {}
        for program in programs:
            inside = {}
            for role in ("path", "probe"):
                host = getattr(program, role)
                if host:
                    inside[role] = "bin/%s/%s" % (program.runner, os.path.basename(host))
                    os.makedirs(os.path.join(job, os.path.dirname(inside[role])), exist_ok=True)
                    shutil.copy(host, os.path.join(job, inside[role]))
            guestProgram = program._replace(**inside)
            for check in options.checks:
                if check not in ("soak", "installer"):
                    cases += guestCases.cases_for(check, guestProgram, options.emulator)
            if "soak" in options.checks:
                soak.append(guestProgram)
        if "installer" in options.checks and options.windows_installer:
            inside = "bin/installer/%s" % os.path.basename(options.windows_installer)
            os.makedirs(os.path.join(job, "bin", "installer"), exist_ok=True)
            shutil.copy(options.windows_installer, os.path.join(job, inside))
            cases += guestCases.installer_cases(inside)
            # Its runs' locations are judged in its own program.
            subprocess.run(["msiextract", "-C", os.path.join(scratch, "installer"), options.windows_installer],
                           check=True, stdout=subprocess.DEVNULL)
            installed[inside] = os.path.join(scratch, "installer", "Program Files", "skcalc", "skcalc.exe")
        with open(os.path.join(job, "cases"), "w") as listing:
            for case in cases:
                listing.write("%s %s %s %s\n" % (case.name, case.mode, case.runner, case.program))
                with open(os.path.join(job, "in", case.name), "wb") as f:
                    f.write(case.given)
                if case.arguments:
                    os.makedirs(os.path.join(job, "args"), exist_ok=True)
                    with open(os.path.join(job, "args", case.name), "wb") as f:
                        f.write(b"".join(argument + b"\n" for argument in case.arguments))
            soakInputs = os.path.join(scratch, "soakInputs")
            if soak:
                subprocess.run([options.soak_driver, "--count", str(options.soak), "--seed", str(options.seed),
                                "--export", soakInputs], check=True)
            for program in soak:
                for dialogue, mode in soak_runs(program, options.soak):
                    name = "soak-%s-%d.%s" % (program.runner, dialogue, mode)
                    listing.write("%s %s %s %s\n" % (name, mode, program.runner, program.path))
                    shutil.copy(os.path.join(soakInputs, "%d.in" % dialogue), os.path.join(job, "in", name))
        runs = parsed(boot(options.emulator, guest, job))
        passed, failed = judge(cases, runs, programs, options.emulator, installed)
        for program in soak:
            verdict = judge_soak(options, program, runs, scratch)
            passed, failed = passed + (verdict == 0), failed + (verdict != 0)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("x86-32 guest (%s): %d passed, %d failed" % (options.emulator, passed, failed))
    sys.exit(1 if failed or not passed else 0)


if __name__ == "__main__":
    main()
