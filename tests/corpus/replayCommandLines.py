#!/usr/bin/env python3
"""Replays the command-line table on a built calculator: every byte of its
output and its exit status, with input from a pipe and nothing on standard
error; then --help and --version with standard output on /dev/full, which
must fail with the OS error of the write.

usage: replayCommandLines.py [--crlf] [--full-status N] PROGRAM [RUNNER...]
  --crlf           the platform ends its lines with CR LF (Windows)
  --full-status N  the status of a write to /dev/full there (28 on Linux)
  RUNNER           a command that runs PROGRAM, such as qemu-aarch64 or wine64
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled files in the source tree
from replayDialogues import LOCATION, escape, unescape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def project_version():
    return subprocess.run([os.path.join(ROOT, "tools", "project-version")], check=True,
                          capture_output=True).stdout.strip()


def expected_text(field, line_end, version):
    if field.startswith("<"):
        with open(os.path.join(HERE, field[1:]), "rb") as text:
            body = b"skcalc @VERSION@\n" + text.read()
    else:
        body = unescape(field)
    # The error line ends in CR LF everywhere; only the other line ends are the platform's.
    return re.sub(rb"(?<!\r)\n", line_end, body.replace(b"@VERSION@", version))


def load(line_end):
    version = project_version()
    cases = []
    with open(os.path.join(HERE, "commandLines.tsv"), encoding="latin-1") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            status, arguments, given, expected = line.split("\t")
            arguments = [unescape(argument) for argument in arguments.split(" ") if argument]
            cases.append((number, int(status), arguments, unescape(given),
                          expected_text(expected, line_end, version)))
    return cases


def main():
    options = sys.argv[1:]
    line_end = b"\n"
    full_status = None
    while options and options[0].startswith("--"):
        if options[0] == "--crlf":
            line_end = b"\r\n"
            options = options[1:]
        elif options[0] == "--full-status" and len(options) > 1:
            full_status = int(options[1])
            options = options[2:]
        else:
            sys.exit(__doc__)
    if not options:
        sys.exit(__doc__)
    command = options[1:] + [options[0]]
    failed = passed = 0
    for number, status, arguments, given, expected in load(line_end):
        done = subprocess.run(command + arguments, input=given, capture_output=True, timeout=60)
        shown = LOCATION.sub(b" at ########\r\n", done.stdout)
        if (done.returncode, shown, done.stderr) == (status, expected, b""):
            passed += 1
        else:
            failed += 1
            print("line %d: %s\n  expected %d '%s'\n  got      %d '%s' '%s'"
                  % (number, " ".join(map(escape, arguments)), status, escape(expected), done.returncode,
                     escape(done.stdout), escape(done.stderr)))
    if full_status is not None:
        for option in ("--help", "--version"):
            with open("/dev/full", "wb") as full:
                done = subprocess.run(command + [option], stdin=subprocess.DEVNULL, stdout=full,
                                      stderr=subprocess.PIPE, timeout=60)
            if (done.returncode, done.stderr) == (full_status, b""):
                passed += 1
            else:
                failed += 1
                print("%s > /dev/full: status %d, expected %d; '%s' on standard error"
                      % (option, done.returncode, full_status, escape(done.stderr)))
    print("command lines (%s): %d passed, %d failed" % (os.path.basename(options[0]), passed, failed))
    sys.exit(1 if failed or not passed else 0)


if __name__ == "__main__":
    main()
