"""No instruction of the calculator is one the run-time calls privileged:
each instruction of the program's code, as the build's own objdump lists
it, is put to the run-time's test of a faulting instruction (the build's
privilegedScan, under the emulator), which must call none of them
privileged. A decoder that takes an ordinary instruction for a privileged
one would turn an illegal instruction's 255 into 218.

  ordinaryInstructions.py BUILD EMULATOR [ARGS...]

Prints the count, and each instruction called privileged; exits 1 if any
is, or if there were none to ask about."""
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled modules in the source tree
import probeLocations  # noqa: E402

# Privileged, but run for the program by Linux, which emulates them: aarch64's
# reads of the identification registers (MIDR_EL1, MPIDR_EL1, REVIDR_EL1 and
# the ID_* registers, emulated at EL0 where HWCAP_CPUID says so), and
# POWER's read of the processor version (mfpvr), which glibc's start-up
# makes. Should one fault, on a kernel without that, it is a privileged
# instruction indeed.
RUN_BY_LINUX = {"aarch64": r"mrs\s+\w+, (midr|mpidr|revidr|id_[a-z0-9_]+)_el1$", "ppc": r"mfpvr\s+r\d+$",
                "ppc64": r"mfpvr\s+r\d+$"}


def jump_tables(listing, image, file_offset):
    """The address ranges of m68k's switch tables, which gcc places in the
    code right after their jmp and objdump decodes as instructions: from the
    table's start, halfword offsets from it to the cases' code. The table
    ends at the first halfword that names no instruction beyond it, or at
    the first case's code."""
    starts = {int(m.group(1), 16) for m in re.finditer(r"^\s*([0-9a-f]+):\t", listing, re.M)}
    tables = []
    for m in re.finditer(r"\tjmp %pc@\(([0-9a-f]+) <[^>]*>,%[ad]\d:w\)$", listing, re.M):
        start = int(m.group(1), 16)
        at, end = start, start + 0x10000
        while at < end:
            target = start + struct.unpack(">h", image[file_offset(at):][:2])[0]
            if target <= at + 1 or target not in starts:
                break
            end = min(end, target)
            at += 2
        tables.append((start, at))
    return tables


def instructions(objdump, path):
    """[(file offset, thumb, text)] of every instruction in the program's
    code: objdump's data in code (.word, .long, .inst and the like, m68k's
    switch tables) and what it cannot decode are left out."""
    headers = subprocess.run(["readelf", "-lW", path], check=True, stdout=subprocess.PIPE, text=True).stdout
    loads = [(int(m.group(2), 16), int(m.group(1), 16), int(m.group(3), 16))
             for m in re.finditer(r"^\s*LOAD\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+\S+\s+(0x[0-9a-f]+)", headers, re.M)]
    arm = probeLocations.processor(path) == "arm"
    listing = subprocess.run([objdump, "-d", "-w", path], check=True, stdout=subprocess.PIPE, text=True).stdout

    def file_offset(address):
        return [address - vaddr + offset for vaddr, offset, size in loads if vaddr <= address < vaddr + size][0]

    tables = []
    if probeLocations.processor(path) == "m68k":
        with open(path, "rb") as f:
            tables = jump_tables(listing, f.read(), file_offset)
    found = []
    for m in re.finditer(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?) *\t(.*)$", listing, re.M):
        address, raw, text = int(m.group(1), 16), m.group(2), m.group(3).strip()
        if text.startswith(".") or "(bad)" in text or "undefined" in text or "unknown" in text:
            continue
        if any(start <= address < end for start, end in tables):
            continue
        within = [(vaddr, offset) for vaddr, offset, size in loads if vaddr <= address < vaddr + size]
        if not within:
            continue
        vaddr, offset = within[0]
        # objdump shows a Thumb instruction as halfwords, an ARM one as a word.
        thumb = arm and re.fullmatch(r"[0-9a-f]{4}( [0-9a-f]{4})?", raw) is not None
        found.append((address - vaddr + offset, thumb, text))
    return found


def main():
    build, emulator = sys.argv[1], sys.argv[2:]
    program = build + "/skcalc"
    objdump = probeLocations.objdump_of(build)
    listed = instructions(objdump, program)
    asked = "".join("%x %d\n" % (offset, thumb) for offset, thumb, _ in listed)
    scan = subprocess.run(emulator + [build + "/tests/cross/privilegedScan", program], input=asked,
                          stdout=subprocess.PIPE, text=True)
    texts = {offset: text for offset, _, text in listed}
    allowed = RUN_BY_LINUX.get(probeLocations.processor(program))
    lines = scan.stdout.splitlines()
    wrong = 0
    for line in lines[:-1]:
        m = re.match(r"privileged at offset ([0-9a-f]+)$", line)
        text = texts.get(int(m.group(1), 16), "?") if m else "?"
        emulated = allowed is not None and re.match(allowed, text) is not None
        wrong += not emulated
        print("%s: %s%s" % (line, " ".join(text.split()), ", run by Linux for the program" if emulated else ""))
    summary = re.fullmatch(r"(\d+) instructions, (\d+) privileged", lines[-1] if lines else "")
    print(lines[-1] if lines else "privilegedScan wrote nothing")
    right = scan.returncode == 0 and summary is not None and int(summary.group(1)) == len(listed) > 0 and wrong == 0
    return 0 if right else 1


if __name__ == "__main__":
    sys.exit(main())
