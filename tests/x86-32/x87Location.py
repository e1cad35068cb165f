"""The instruction at a code location of a 32-bit program: the location is
relative to the program's load address (the first loaded segment of an ELF
program, the image base of a PE one)."""
import re
import subprocess


def load_address(program):
    with open(program, "rb") as f:
        head = f.read(2)
    if head == b"MZ":
        text = subprocess.run(["objdump", "-p", program], check=True, stdout=subprocess.PIPE, text=True).stdout
        return int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", text, re.M).group(1), 16)
    text = subprocess.run(["readelf", "-lW", program], check=True, stdout=subprocess.PIPE, text=True).stdout
    return int(re.search(r"^\s*LOAD\s+\S+\s+(0x[0-9a-f]+)", text, re.M).group(1), 16)


def describe(program, location):
    """"XXXXXXXX: mnemonic operands", the instruction that starts there."""
    if location is None:
        return "no location"
    address = load_address(program) + location
    text = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "--start-address=%#x" % address,
                           "--stop-address=%#x" % (address + 16), program],
                          check=True, stdout=subprocess.PIPE, text=True).stdout
    found = re.search(r"^\s*%x:\s*(.*)$" % address, text, re.M)
    return "%08X: %s" % (location, " ".join(found.group(1).split()) if found else "no instruction starts here")


# x87 instructions that compute, load or store, which raise the unit's
# exceptions; not the waits and the control and status word moves.
NOT_FAULTING = ("fwait", "fnstsw", "fstsw", "fnstcw", "fstcw", "fldcw", "fnclex", "fclex", "fninit", "finit")


def is_x87(description):
    mnemonic = description.split(": ", 1)[-1].split(" ")[0]
    return mnemonic.startswith("f") and mnemonic not in NOT_FAULTING
