#!/usr/bin/env python3
"""The x87 faults on this machine's processor: the corpus's 205 and 207
dialogues and the fault probe's z, each from a file, judged by
x87Location.py (the exact instruction at each location) and compared with
the x86-64 column of doc/x87-faults.md (x87Table.py).

usage: hostX87Locations.py PROGRAM PROBE"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled modules in the source tree

import guestCases
import x87Location
import x87Table


def run(path, given):
    with tempfile.TemporaryFile() as source:
        source.write(given)
        source.seek(0)
        done = subprocess.run([path], stdin=source, stdout=subprocess.PIPE, timeout=60)
    return done.returncode, done.stdout


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program = x87Location.Program("x86-64", sys.argv[1])
    probe = x87Location.Program("x86-64", sys.argv[2])
    runs = [(x87Location.input_name(given), program, given, status, expected)
            for status, given, expected in guestCases.x87_faults()]
    runs.append((x87Table.PROBE, probe, b"z", 200, guestCases.ERROR % 200))
    results, failed = {}, 0
    for name, which, given, status, expected in runs:
        got, output = run(which.path, given)
        location = guestCases.location(output)
        right, instruction = x87Location.check(which, name, location)
        right = right and got == status and guestCases.masked(output) == expected
        print("x87 %-30s status %d at %s %s%s" % (name, got, "%08X" % location if location is not None else "-",
                                                 instruction, "" if right else "  WRONG, expected %d %s"
                                                 % (status, x87Location.EXPECTED[name]["x86-64"])))
        failed += not right
        results[name] = (got, location or 0, instruction)
    differences = x87Table.settle(program, probe, results, failed == 0)
    differences += x87Location.rejects_fwait_after_store(program, results)
    for line in differences:
        print(line)
    print("x87 locations (x86-64): %d passed, %d failed; table %s"
          % (len(runs) - failed, failed, "differs" if differences else "agrees"))
    sys.exit(1 if failed or differences else 0)


if __name__ == "__main__":
    main()
