"""Where an x87 fault is located, judged exactly: the instruction at the
location (relative to the program's load address: the first loaded segment
of an ELF program, the image base of a PE one) must be the one this table
expects for that input on that program, mnemonic and operand, its memory
operand named by the program's symbol there.

The unit raises a pending exception at the next x87 instruction that waits
(any but the fn… forms). Linux reports the instruction that raised it, the
first that waits after the faulting instruction; Windows reports the unit's
own instruction pointer, the faulting instruction itself. qemu's TCG raises
it only at the next fwait and keeps no instruction pointer, so its locations
fail these checks: that is what Bochs is for."""
import re
import subprocess
from collections import namedtuple

Program = namedtuple("Program", "kind path")  # kind: x86-64, i386 or win32
KINDS = ("x86-64", "i386", "win32")

# Each x87 input (the corpus's 205 and 207 faults, the fault probe's z) and,
# per program, the instruction its location must hold. The Linux programs
# stop at the first waiting instruction after the faulting one (after the
# call of readReal when its scaling faulted: `1e5000`); win32 at the faulting
# instruction itself (infinity times zero: R times S faults, so `fmull S`,
# where Linux gives the next one, `fmull N`).
EXPECTED = {
    "1e300 1e300 1 1": {"x86-64": "fwait after fstpl SK", "i386": "fwait after fstpl SK", "win32": "fstpl SK"},
    "1e400": {"x86-64": "fwait after fstpl S", "i386": "fwait after fstpl S", "win32": "fstpl S"},
    "1e5120 0 1 1": {"x86-64": "fmull N", "i386": "fmull N", "win32": "fmull S"},
    "1e5000": {"x86-64": "fstpl S", "i386": "fstpl S", "win32": "fmulp %st,%st(1)"},
    "1.7976931348623159e308 1 1 1": {"x86-64": "fwait after fstpl S", "i386": "fwait after fstpl S",
                                     "win32": "fstpl S"},
    "1e4932": {"x86-64": "fwait after fstpl S", "i386": "fwait after fstpl S", "win32": "fstpl S"},
    "1e2147483648": {"x86-64": "fmull N", "i386": "fmull N", "win32": "fmull S"},
    "1 1 1e200 1e200": {"x86-64": "fwait after fstpl TK", "i386": "fwait after fstpl TK", "win32": "fstpl TK"},
    "probe z": {"x86-64": "fcomip %st(1),%st", "i386": "fcomip %st(1),%st", "win32": "fdiv %st(1),%st"},
}


def input_name(given):
    """The table's name of a dialogue's input: its lines joined by spaces."""
    return " ".join(given.decode().split())


def _run(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def is_pe(path):
    with open(path, "rb") as f:
        return f.read(2) == b"MZ"


def load_address(path):
    if is_pe(path):
        return int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", _run("objdump", "-p", path), re.M).group(1), 16)
    return int(re.search(r"^\s*LOAD\s+\S+\s+(0x[0-9a-f]+)", _run("readelf", "-lW", path), re.M).group(1), 16)


def image_size(path):
    """The size of a PE image in memory (SizeOfImage)."""
    return int(re.search(r"^SizeOfImage\s+([0-9a-fA-F]+)", _run("objdump", "-p", path), re.M).group(1), 16)


def symbols(path):
    """{address: name} of the program's symbols; PE32's leading underscore dropped."""
    named = {}
    for line in _run("nm", path).splitlines():
        parts = line.split()
        if len(parts) == 3 and not parts[2].startswith("."):
            name = parts[2][1:] if is_pe(path) and parts[2].startswith("_") else parts[2]
            named.setdefault(int(parts[0], 16), name)
    return named


def listing(path, start, stop):
    """[(address, bytes, text)] of objdump's disassembly from start to stop."""
    text = _run("objdump", "-d", "-w", "--start-address=%#x" % start, "--stop-address=%#x" % stop, path)
    return [(int(m.group(1), 16), bytes.fromhex(m.group(2).replace(" ", "")), m.group(3).strip())
            for m in re.finditer(r"^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(\S.*)$", text, re.M)]


def decoded(path, address):
    """The instruction that starts at address, or None. objdump shows an
    fwait (9B) that precedes an x87 instruction as part of it; the unit runs
    it as an instruction of its own, so it is shown as such, with the
    instruction before it."""
    code = listing(path, address, address + 16)
    if not code or code[0][0] != address:
        return None
    raw, text = code[0][1], code[0][2]
    if raw[:1] == b"\x9b" and not text.startswith(("fstsw", "fstcw", "fclex", "finit", "fstenv", "fsave")):
        # Decoded from the start of the function, so that it is in step.
        start = max([a for a in symbols(path) if address - 4096 < a <= address] or [address - 16])
        before = [line for line in listing(path, start, address) if line[0] + len(line[1]) == address]
        return "fwait after " + (named_operand(path, before[-1][2]) if before else "?")
    return text


def named_operand(path, text):
    """The instruction with its memory operand named by the symbol it
    addresses: %rip-relative (objdump's comment), GOT-relative in an i386
    ELF (%ebx holds _GLOBAL_OFFSET_TABLE_), or absolute."""
    mnemonic, _, operands = text.partition(" ")
    operands = operands.strip()
    comment = re.search(r"#\s*([0-9a-f]+)", operands)
    target = None
    if comment:
        target = int(comment.group(1), 16)
    elif re.fullmatch(r"-?0x[0-9a-f]+\(%ebx\)", operands):
        table = [a for a, n in symbols(path).items() if n == "_GLOBAL_OFFSET_TABLE_"]
        target = table[0] + int(operands.split("(")[0], 16) if table else None
    elif re.fullmatch(r"0x[0-9a-f]+", operands):
        target = int(operands, 16)
    if target is None:
        return " ".join(text.split())
    return "%s %s" % (mnemonic, symbols(path).get(target, "%#x" % target))


def instruction_at(path, location):
    """The instruction at a location, its operand named, or None."""
    text = decoded(path, load_address(path) + location)
    return None if text is None else text if text.startswith("fwait") else named_operand(path, text)


def check(program, name, location):
    """(right, instruction) of an x87 fault's location on a program."""
    if location is None:
        return False, None
    found = instruction_at(program.path, location)
    return found == EXPECTED[name][program.kind], found


def inside_image(path, location):
    """A location masked by an emulator must still lie inside the image."""
    return location is not None and 0 < location < image_size(path)


def rejects_fwait_after_store(program, results):
    """qemu's location for 1e5000, the fwait after the store of S (where
    1e400 stops on Linux), must fail the check on a Linux program: a line
    if it passes. results: {input: (status, location, instruction)}."""
    if program.kind == "win32" or "1e5000" not in results or "1e400" not in results:
        return []
    location = results["1e400"][1]
    right, found = check(program, "1e5000", location)
    if right:
        return ["%s: 1e5000 at %08X (%s) passes the check" % (program.kind, location, found)]
    print("x87 %-6s 1e5000 at %08X, where qemu reports it (%s): rejected" % (program.kind, location, found))
    return []
