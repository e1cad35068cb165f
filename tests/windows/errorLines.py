#!/usr/bin/env python3
"""The run-time error line of the Windows calculator under Wine, for the two
processor faults the dialogue can raise: an overflow at the store of "1e400"
(205) and an infinite answer times zero (207). Each line holds the number,
the location and CR LF, and nothing follows it; a location is the same in
every run and tells the two statements apart.

usage: errorLines.py BUILD   (the folder with skcalc.exe)
"""
import os
import sys

from wineRuns import Checks, error_after, location_of, run

# name, input, output, status
FAULT_CASES = [
    ("overflowAtS", b"1e400\n", error_after(b"S=", 205), 205),
    ("infinityTimesZero", b"1e5120\n0\n1\n\n", error_after(b"S=R=N=", 207), 207),
]


def main():
    program = os.path.relpath(os.path.join(sys.argv[1], "skcalc.exe"))
    checks = Checks("error lines under Wine")
    locations = {}
    for name, given, output, status in FAULT_CASES:
        for channel in ("file", "pipe"):
            seen = set()
            for attempt in (1, 2):
                result = run([program], given, channel)
                checks.expect_run("%s (%s, run %d)" % (name, channel, attempt), result, output, status)
                seen.add(location_of(result[1]))
            checks.expect("%s (%s): one location in two runs" % (name, channel), len(seen) == 1, sorted(seen))
            locations.setdefault(name, set()).update(seen)
    overflow, invalid = (locations[name] for name, _, _, _ in FAULT_CASES)
    checks.expect("the two statements have locations of their own", not overflow & invalid,
                  "%s and %s" % (sorted(overflow), sorted(invalid)))
    sys.exit(checks.finish())


if __name__ == "__main__":
    main()
