#!/usr/bin/env python3
"""Replays the dialogue corpus on a built calculator and compares every byte
of its output and its exit status.

Each line of the corpus is `status<TAB>input<TAB>output`, both texts with
backslash escapes (\\n \\r \\t \\\\ \\xHH, and no other); `########` in an
output stands for the eight hexadecimal digits of a code location. Lines
starting with # are comments. This file alone reads that form: the tests in
other languages read the corpus as --export writes it, each line
`line<TAB>status<TAB>input<TAB>output` with the texts in hexadecimal.

usage: replayDialogues.py CORPUS MODE PROGRAM [RUNNER...]
       replayDialogues.py --export CORPUS [OUTPUT]
  MODE    file (standard input and output are files) or pipe (both pipes)
  RUNNER  a command that runs PROGRAM, such as qemu-aarch64 or wine64
"""
import os
import re
import subprocess
import sys
import tempfile

LOCATION = re.compile(rb" at [0-9A-F]{8}\r\n$")


ESCAPES = {"n": b"\n", "r": b"\r", "t": b"\t", "\\": b"\\"}
ESCAPE = re.compile(r"\\(x[0-9a-fA-F]{2}|.?)")


def unescape(text):
    """The bytes a text of the corpus stands for; an escape of another form
    is an error, not a guess."""
    def byte(found):
        code = found.group(1)
        if code.startswith("x") and len(code) == 3:
            return bytes([int(code[1:], 16)])
        if code in ESCAPES:
            return ESCAPES[code]
        raise ValueError("no such escape: \\%s in %r" % (code, text))
    return ESCAPE.sub(lambda found: byte(found).decode("latin-1"), text).encode("latin-1")


def escape(data):
    return "".join(
        {10: "\\n", 13: "\\r", 9: "\\t", 92: "\\\\"}.get(b, chr(b) if 32 <= b < 127 else "\\x%02x" % b)
        for b in data)


def load(path):
    cases = []
    with open(path, encoding="latin-1") as corpus:
        for number, line in enumerate(corpus, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            status, given, expected = line.split("\t")
            cases.append((number, int(status), unescape(given), unescape(expected)))
    return cases


def run_file(command, given):
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in")
        target = os.path.join(work, "out")
        with open(source, "wb") as f:
            f.write(given)
        with open(source, "rb") as stdin, open(target, "wb") as stdout:
            status = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL,
                                    timeout=60).returncode
        with open(target, "rb") as f:
            return status, f.read()


def run_pipe(command, given):
    done = subprocess.run(command, input=given, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout


def export(corpus, output):
    with open(output, "w") if output else sys.stdout as out:
        for number, status, given, expected in load(corpus):
            out.write("%d\t%d\t%s\t%s\n" % (number, status, given.hex(), expected.hex()))


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--export":
        export(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
        return
    if len(sys.argv) < 4 or sys.argv[2] not in ("file", "pipe"):
        sys.exit(__doc__)
    corpus, mode, program = sys.argv[1:4]
    command = sys.argv[4:] + [program]
    run = run_file if mode == "file" else run_pipe
    cases = load(corpus)
    failed = 0
    for number, status, given, expected in cases:
        got_status, output = run(command, given)
        shown = LOCATION.sub(b" at ########\r\n", output)
        if got_status != status or shown != expected:
            failed += 1
            print("line %d: input '%s'\n  expected %d '%s'\n  got      %d '%s'"
                  % (number, escape(given), status, escape(expected), got_status, escape(output)))
    print("dialogue corpus (%s, %s): %d passed, %d failed" % (mode, os.path.basename(program),
                                                              len(cases) - failed, failed))
    sys.exit(1 if failed or not cases else 0)


if __name__ == "__main__":
    main()
