"""The list of equivalent mutants (tests/mutants/equivalent.tsv) and the
report of a run: per file and per folder, mutants, killed, survived,
stillborn, equivalent; then every survivor with its line."""

import collections
import os

COLUMNS = ("mutants", "killed", "by rest", "survived", "stillborn", "equivalent", "same code", "unbuilt")


def readEquivalent(path):
    """file, line (or line:column where a line has two such mutants), mutant
    and reason per line; `#` lines are comments."""
    listed = collections.defaultdict(list)
    if not os.path.exists(path):
        return listed
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4 or not fields[3].strip():
                raise SystemExit(f"{path}:{number}: want file, line, mutant and reason, tab-separated")
            place = fields[1].split(":")
            if not all(part.isdigit() for part in place) or len(place) > 2:
                raise SystemExit(f"{path}:{number}: the place is LINE or LINE:COLUMN, not {fields[1]}")
            listed[(fields[0], fields[2])].append((tuple(int(part) for part in place), fields[3]))
    return listed


def equivalentReason(listed, mutant, everyMutant):
    """The listed reason for this mutant: the same file, mutant and line; or,
    where the line moved, the same mutant text that the file has only once."""
    entries = listed.get((mutant.file, mutant.description()), [])
    for place, reason in entries:
        if place in ((mutant.line,), (mutant.line, mutant.column)):
            return reason
    if len(entries) == 1:
        twins = [m for m in everyMutant if m.file == mutant.file and m.description() == mutant.description()]
        if len(twins) == 1:
            return entries[0][1]
    return None


def record(mutant, outcome):
    return {"key": mutant.key(), "file": mutant.file, "line": mutant.line, "column": mutant.column,
            "operator": mutant.operator, "mutant": mutant.description(), **outcome}


def folderOf(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def counts(records):
    c = collections.Counter()
    for r in records:
        c["mutants"] += 1
        status = r["status"]
        if status == "killed" and r.get("stage") not in (None, "floor", "suite"):
            c["by rest"] += 1
        c["killed" if status == "killed" else status] += 1
    return c


def rows(title, groups, sampled):
    lines = [f"| {title} | " + " | ".join(COLUMNS) + " | score |",
             "|---|" + "---:|" * (len(COLUMNS) + 1)]
    for name, records in groups:
        c = counts(records)
        judged = c["killed"] + c["survived"]
        score = f"{100 * c['killed'] / judged:.1f} %" if judged else "-"
        note = f" (sample of {sampled[name][0]}, seed {sampled[name][1]})" if name in sampled else ""
        lines.append(f"| `{name}`{note} | " + " | ".join(str(c[k]) for k in COLUMNS) + f" | {score} |")
    return lines


def table(records, sampled, sources):
    byFile, byFolder = collections.defaultdict(list), collections.defaultdict(list)
    for r in records:
        byFile[r["file"]].append(r)
        byFolder[folderOf(r["file"])].append(r)
    text = ["Mutants per folder", ""]
    text += rows("Folder", sorted(byFolder.items()) + [("all", records)], {})
    text += ["", "Mutants per file", ""]
    text += rows("File", sorted(byFile.items()), sampled)
    text += ["", "`killed` counts those the rest of the suite killed after the floor's tests",
             "missed them (`by rest`); `same code` linked into the same programs, byte for byte;",
             "`unbuilt` is in no object of the native build (a further tier's).", "", "Survivors", ""]
    for r in sorted(records, key=lambda r: (r["file"], r["line"], r["column"])):
        if r["status"] == "survived":
            line = sources[r["file"]].split("\n")[r["line"] - 1].strip()
            text.append(f"{r['file']}:{r['line']}\t{r['operator']}\t{r['mutant']}\t| {line}")
    return "\n".join(text) + "\n"
