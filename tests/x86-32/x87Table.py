"""doc/x87-faults.md, the table of x87 fault locations, as the runs give it:
each run of the x87 inputs on a program (x86-64 on the host processor, i386 and
win32 under Bochs) compares its column with the document, or rewrites that
column when X87_TABLE=write and every location was the expected one.

Status and instruction must match the document. Addresses depend on the
build: a row's address must match when the program that ran it (the
calculator, or the fault probe for the probe's row) is the very one the row
was written from, by its SHA-256 under the table; from another build it is
shown, not compared."""
import hashlib
import os
import re
import subprocess

import x87Location

here = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(here))
DOCUMENT = os.path.join(ROOT, "doc", "x87-faults.md")
PROBE = "probe z"  # the row of the fault probe's z, run on the probe
HEADINGS = {"x86-64": "x86-64 Linux (host processor)", "i386": "i386 Linux (Bochs)",
            "win32": "win32 under wine32 (Bochs)"}

INTRODUCTION = """\
# Where each x87 fault is reported

The x87 faults of the dialogue corpus (`tests/corpus/dialogues.tsv`, statuses
205 and 207) and the fault probe's `z` (a division by zero), each run from a
file: the exit status, the location on the error line (relative to the
program's load address) and the instruction there, its memory operand named
by the program's symbol. The x86-64 program runs on the host's processor
(`make test`), the 32-bit ones under Bochs (`make test-x86-32`), whose x87
unit raises a pending exception where real x86 does.

The unit raises a pending exception at the next x87 instruction that waits.
Linux reports that instruction (an `fwait` after a store, or the first x87
instruction after the call of the routine whose last instruction faulted);
Windows reports the unit's own instruction pointer, the faulting instruction
itself. Every location must hold exactly the instruction that
`tests/x86-32/x87Location.py` expects; qemu's TCG, which raises the exception
only at the next `fwait`, fails that (its `1e5000` on i386 is the `fwait`
after the store of `S`, not the store).

This file is written by the runs and checked by them: `X87_TABLE=write make
test` rewrites the x86-64 column, `X87_TABLE=write make test-x86-32` the
32-bit ones; without it each run fails when its column differs from what it
shows. Addresses depend on the build: a row's address is compared only on
the program it was written from, the calculator's rows on the calculator's
SHA-256 below and the probe's row on the probe's.
"""


def _row(name, cells):
    return "| `%s` | %s |" % (name, " | ".join(cells))


def _cell(status, location, instruction):
    return "%d at `%08X` `%s`" % (status, location, instruction)


def read():
    """({input: {kind: cell}}, {kind: program line}) of the document."""
    cells, programs = {}, {}
    if not os.path.exists(DOCUMENT):
        return cells, programs
    with open(DOCUMENT) as document:
        for line in document:
            row = re.match(r"^\| `([^`]+)` \| (.*) \|$", line.rstrip("\n"))
            if row and row.group(1) in x87Location.EXPECTED:
                cells[row.group(1)] = dict(zip(x87Location.KINDS, row.group(2).split(" | ")))
            program = re.match(r"^- (\S+)( probe)?: (.*)$", line.rstrip("\n"))
            if program and program.group(1) in x87Location.KINDS:
                programs[program.group(1) + (program.group(2) or "")] = program.group(3)
    return cells, programs


def write(cells, programs):
    lines = [INTRODUCTION, "| Input | " + " | ".join(HEADINGS[k] for k in x87Location.KINDS) + " |",
             "|---|" + "---|" * len(x87Location.KINDS)]
    for name in x87Location.EXPECTED:
        lines.append(_row(name, [cells.get(name, {}).get(k, "") for k in x87Location.KINDS]))
    lines += ["", "The programs each column was written from, the fault probe for its row:", ""]
    lines += ["- %s: %s" % (k, programs[k]) for kind in x87Location.KINDS for k in (kind, kind + " probe")
              if k in programs]
    with open(DOCUMENT, "w") as document:
        document.write("\n".join(lines) + "\n")


def _digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def program_line(path):
    digest = _digest(path)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                            text=True).stdout.strip() or "unknown"
    # Changed files but this document make the build another one.
    changed = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--", ".", ":!doc/x87-faults.md"],
                             stdout=subprocess.PIPE, text=True).stdout.strip()
    return "`%s` built from commit `%s`%s, SHA-256 `%s`" % (os.path.relpath(path, ROOT), commit,
                                                           " with changes" if changed else "", digest)


def settle(program, probe, results, exact):
    """Compares the column of program's kind with results {input: (status,
    location, instruction)}, the probe's row run on probe and the others on
    program, or rewrites it (X87_TABLE=write, every location exact).
    Returns the differences, each a line."""
    cells, programs = read()
    shown = {name: _cell(*results[name]) for name in results}
    # Each row's program, under its name in the list below the table.
    ran = {name: (program.kind + " probe", probe.path) if name == PROBE else (program.kind, program.path)
           for name in results}
    if os.environ.get("X87_TABLE") == "write":
        if not exact:
            return ["%s: not written: a location is not the expected instruction" % DOCUMENT]
        for name, cell in shown.items():
            cells.setdefault(name, {})[program.kind] = cell
        for key, path in set(ran.values()):
            programs[key] = program_line(path)
        write(cells, programs)
        print("x87 table: the %s column of %s written" % (program.kind, os.path.relpath(DOCUMENT, ROOT)))
        return []
    same_build = {key: programs.get(key, "").endswith("SHA-256 `%s`" % _digest(path))
                  for key, path in set(ran.values())}
    differences = []
    for name, cell in shown.items():
        documented = cells.get(name, {}).get(program.kind)
        if documented is None:
            differences.append("%s: %s not in %s" % (program.kind, name, DOCUMENT))
            continue
        ours = re.sub(r"`[0-9A-F]{8}`", "`########`", cell)
        theirs = re.sub(r"`[0-9A-F]{8}`", "`########`", documented)
        if ours != theirs or (same_build[ran[name][0]] and cell != documented):
            differences.append("%s: %s is %s here, %s in the document" % (program.kind, name, cell, documented))
    for key, path in sorted(set(ran.values())):
        if not same_build[key]:
            rows = "probe row was" if key.endswith(" probe") else "rows were"
            print("x87 table: %s is another build than the one the %s column's %s written from:"
                  " addresses not compared" % (path, program.kind, rows))
    return differences
