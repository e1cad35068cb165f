#!/usr/bin/env python3
"""tests/README.md's maps against the tests CTest knows (its json-v1 list):
every test carries a label; each row of "What to run for a change" names
labels some test carries, builds every program its tests and its quick check
run, and reads no file the tree lacks; each label is some row's; every folder
under tests/ has a row in "The test folders", whose labels hold those of the
folder's tests. A hand-written pattern that loses half a folder, or a folder
nobody maps, fails here instead of in a mutant that survives.
usage: testMap.py SOURCE BUILD CTEST"""
import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled modules in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402


def tables(text, heading):
    """The rows of the first table under a heading, as lists of cells; a
    cell escapes its pipes as \\|."""
    section = text.split("\n## " + heading + "\n", 1)[1].split("\n## ", 1)[0]
    rows = [line for line in section.splitlines() if line.startswith("|")]
    cells = [[c.strip().replace("\\|", "|") for c in re.split(r"(?<!\\)\|", row)[1:-1]] for row in rows]
    return cells[0], [row for row in cells[2:]]


def ticked(cell):
    """The words of a cell's code spans."""
    return [word for span in re.findall(r"`([^`]*)`", cell) for word in span.split()]


def testsOf(source, build, ctest):
    """Each test's name, labels, test folder and the build's programs its command runs."""
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
    tests = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        where = os.path.relpath(properties.get("WORKING_DIRECTORY", build), os.path.join(build, "tests"))
        programs = {os.path.basename(word) for word in test.get("command", [])
                    if word.startswith(build + os.sep) and os.path.isfile(word) and os.access(word, os.X_OK)}
        tests.append((test["name"], set(properties.get("LABELS", [])), where.split(os.sep)[0], programs))
    return tests


def main():
    source, build, ctest = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with open(os.path.join(source, "tests", "README.md")) as f:
        text = f.read()
    tests = testsOf(source, build, ctest)
    checks = Checks("test map")
    checks.expect("CTest lists tests", tests, "none")
    carried = set().union(*(labels for _, labels, _, _ in tests))
    for name, labels, _, _ in tests:
        checks.expect("%s carries a label" % name, labels, "no LABELS")

    header, rows = tables(text, "What to run for a change")
    column = {title.strip("`"): i for i, title in enumerate(header)}
    named = set()
    for row in rows:
        where, labels, targets, quick = row[0], ticked(row[column["-L"]]), ticked(row[column["--target"]]), \
            row[column["Quick check"]]
        named |= set(labels)
        checks.expect("%s names labels or none" % where, labels or row[column["-L"]] == "none", row[column["-L"]])
        for label in labels:
            checks.expect("%s: label %s is carried by a test" % (where, label), label in carried, "no test has it")
            run = set().union(*(programs for _, ls, _, programs in tests if label in ls))
            checks.expect("%s builds what -L %s runs" % (where, label), run <= set(targets),
                          "--target lacks " + " ".join(sorted(run - set(targets))))
        if "build/skcalc" in quick:
            checks.expect("%s: its quick check builds build/skcalc" % where, "skcalc" in targets, "no skcalc")
        for path in re.findall(r"<\s*([^\s`|;&)]+)", quick) + re.findall(r"\b(tests/[\w./-]+\w)", quick):
            checks.expect("%s: its quick check reads %s from the tree" % (where, path),
                          path.startswith("/dev/") or os.path.exists(os.path.join(source, path)), "no such file")
    for label in sorted(carried - named):
        checks.expect("label %s has a row in the map" % label, False, "no row names it")

    header, rows = tables(text, "The test folders")
    labelColumn = [title.strip("`") for title in header].index("Labels")
    folderLabels = {}
    for row in rows:
        folder = ticked(row[0])[0].split("/")[0]
        folderLabels.setdefault(folder, set()).update(ticked(row[labelColumn]))
    folders = sorted(entry for entry in os.listdir(os.path.join(source, "tests"))
                     if os.path.isdir(os.path.join(source, "tests", entry)) and not entry.startswith("."))
    for folder in folders:
        checks.expect("tests/%s/ has a row in the test folders" % folder, folder in folderLabels, "no row")
        own = set().union(*(labels for _, labels, where, _ in tests if where == folder))
        listed = folderLabels.get(folder, set())
        checks.expect("tests/%s/: its row lists its tests' labels" % folder, own <= listed,
                      "missing " + " ".join(sorted(own - listed)))
        checks.expect("tests/%s/: its row's labels are carried" % folder, listed <= carried,
                      "no test has " + " ".join(sorted(listed - carried)))
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
