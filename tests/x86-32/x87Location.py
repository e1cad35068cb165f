"""Where an x87 fault is located, checked against the program's code: the
location is relative to the program's load address (the first loaded segment
of an ELF program, the image base of a PE one).

The unit raises a pending exception at the next x87 instruction that waits
(any but the fn… forms). Linux reports the instruction that raised it, the
first that waits after the faulting instruction; Windows
reports the unit's own instruction pointer, the faulting instruction itself.
qemu's TCG raises it only at the next fwait and keeps no instruction pointer,
so its locations fail these checks: that is what Bochs is for."""
import re
import subprocess

# x87 instructions that neither compute nor load nor store a value.
CONTROL = ("fwait", "fnstsw", "fstsw", "fnstcw", "fstcw", "fldcw", "fnclex", "fclex", "fninit", "finit", "fnop")


def load_address(program):
    with open(program, "rb") as f:
        head = f.read(2)
    if head == b"MZ":
        text = subprocess.run(["objdump", "-p", program], check=True, stdout=subprocess.PIPE, text=True).stdout
        return int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", text, re.M).group(1), 16)
    text = subprocess.run(["readelf", "-lW", program], check=True, stdout=subprocess.PIPE, text=True).stdout
    return int(re.search(r"^\s*LOAD\s+\S+\s+(0x[0-9a-f]+)", text, re.M).group(1), 16)


def instructions(program, start, stop):
    """(address, "mnemonic operands") of the code from start to stop."""
    text = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "--start-address=%#x" % start,
                           "--stop-address=%#x" % stop, program], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    return [(int(m.group(1), 16), " ".join(m.group(2).split()))
            for m in re.finditer(r"^\s*([0-9a-f]+):\s*(\S.*)$", text, re.M)]


def around(program, location):
    """The instruction at the location and the one before it, or None."""
    address = load_address(program) + location
    code = instructions(program, address - 24, address + 16)
    for i, (at, text) in enumerate(code):
        if at == address:
            return (code[i - 1][1] if i > 0 else None), text
    return None, None


def mnemonic(text):
    return (text or "").split(" ")[0]


def computes(text):
    return mnemonic(text).startswith("f") and mnemonic(text) not in CONTROL


def waits(text):
    return mnemonic(text).startswith("f") and not mnemonic(text).startswith("fn")


def check(program, location, windows):
    """(right, description) of an x87 fault's location."""
    if location is None:
        return False, "no location"
    before, at = around(program, location)
    shown = "%08X: %s (after %s)" % (location, at or "no instruction starts here", before)
    if windows:
        return computes(at), shown
    # Right after a computing instruction, or after the call of a routine
    # whose last x87 instruction faulted.
    return waits(at) and (computes(before) or mnemonic(before).startswith("call")), shown
