#!/usr/bin/env python3
"""The processor faults that the dialogue cannot raise, on the same run-time
under Wine (faultProbe.exe): each ends with its run-time error line, a
breakpoint with no debugger attached too, and the x87 unit's stack fault and
the traps the run masks, unmasked by the probe. An exception that a frame handler
inside the run takes and resumes does not end the run. A record whose address
lies outside the program is located at its context's instruction pointer.

usage: faultCases.py BUILD   (the folder with faultProbe.exe)
"""
import os
import sys

from imageSymbols import symbol_location
from wineRuns import Checks, error_after, location_of, run

# name, the probe's input, output, status
FAULT_CASES = [
    ("accessViolation", b"a", error_after(b"", 216), 216),
    ("integerDivisionByZero", b"d", error_after(b"", 200), 200),
    ("stackOverflow", b"s", error_after(b"", 202), 202),
    ("floatDivisionByZero", b"z", error_after(b"", 200), 200),
    ("breakpoint", b"b", error_after(b"", 255), 255),
    ("privilegedInstruction", b"p", error_after(b"", 218), 218),
    ("x87StackOverflow", b"q", error_after(b"", 207), 207),
    ("unmaskedDenormal", b"e", error_after(b"", 206), 206),
    ("unmaskedUnderflow", b"u", error_after(b"", 206), 206),
    ("unmaskedInexact", b"j", error_after(b"", 207), 207),
    ("handledInside", b"h", b"handled", 0),
]


def main():
    probe = os.path.relpath(os.path.join(sys.argv[1], "faultProbe.exe"))
    checks = Checks("fault cases under Wine")
    for name, given, output, status in FAULT_CASES:
        checks.expect_run(name, run([probe], given), output, status)
    # A record whose address lies outside the program: the location is the
    # instruction pointer of its context, the probe's syntheticFaultSite.
    status, output, errors = run([probe], b"r")
    checks.expect_run("syntheticRecord", (status, output, errors), error_after(b"", 205), 205)
    expected = b"%08X" % symbol_location(probe, "syntheticFaultSite")
    checks.expect("syntheticRecordLocation", location_of(output) == expected,
                 "location %r, expected %r" % (location_of(output), expected))
    sys.exit(checks.finish())


if __name__ == "__main__":
    main()
