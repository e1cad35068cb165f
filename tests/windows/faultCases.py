#!/usr/bin/env python3
"""The processor faults that the dialogue cannot raise, on the same run-time
under Wine (faultProbe.exe): each ends with its run-time error line. A
breakpoint is no fault: the run-time declines it and Wine ends the process
with the exception's code, without starting a debugger.

usage: faultCases.py BUILD   (the folder with faultProbe.exe)
"""
import os
import sys

from wineRuns import Checks, error_after, run

# name, the probe's input, output, status
FAULT_CASES = [
    ("accessViolation", b"a", error_after(b"", 216), 216),
    ("integerDivisionByZero", b"d", error_after(b"", 200), 200),
    ("stackOverflow", b"s", error_after(b"", 202), 202),
    ("floatDivisionByZero", b"z", error_after(b"", 200), 200),
]

breakpointStatus = 0x80000003 & 0xFF


def main():
    probe = os.path.relpath(os.path.join(sys.argv[1], "faultProbe.exe"))
    checks = Checks("fault cases under Wine")
    for name, given, output, status in FAULT_CASES:
        checks.expect_run(name, run([probe], given), output, status)
    status, output, errors = run([probe], b"b")
    # Wine's debugger would write its report on standard output.
    checks.expect("breakpoint declined, no debugger", status == breakpointStatus and output == b""
                  and b"Unhandled exception 0x80000003" in errors,
                  "status %d, output %r, errors %r" % (status, output[:200], errors[:300]))
    sys.exit(checks.finish())


if __name__ == "__main__":
    main()
