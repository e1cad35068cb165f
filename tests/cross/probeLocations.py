"""Where each fault of the probe is located on a cross-built program, judged
exactly: the location on its error line (the faulting address relative to
the program's start, __executable_start) must hold, in that very build's
disassembly by the cross binutils' objdump, the instruction this table
expects for the case on its processor, in the function it expects.

  probeLocations.py PROBE CASE LOCATION

PROBE is build-<name>/tests/cross/faultProbe; the objdump is the build's own
(CMAKE_OBJDUMP in its CMakeCache.txt). Prints what is there, and exits 1
unless it is the expected instruction."""
import os
import re
import struct
import subprocess
import sys

# Each processor's cases: (function, how, instruction), the function and
# the instruction as patterns matched from their start on objdump's text
# (mnemonic and operands, blanks made single spaces, names demangled, no
# comment). How the location holds the instruction:
#   at     the instruction at the location;
#   after  the call the location returns to: the fault of the software
#          Extended is located at its caller (on MIPS and PA-RISC past the
#          call's delay slot);
#   slot   the branch at the location has it in its delay slot: MIPS
#          reports a fault there at the branch.
# a is the store through a null pointer; z the division of the software
# Extended; b, p and the rest the instruction each names in
# tests/support/faultProbe.cpp. s is the store of descend that first
# reaches below the stack: the one at the frame's lowest address where it
# comes first, else either of the two that can (the saved registers above
# the frame, or its lowest byte below them), as the stack's pages fall,
# which the size of the environment moves.
MAIN, DESCEND = r"main$", r"descend\(int, int const volatile&\)"
# POWER calls a function of the same program at its local entry, 8 bytes in;
# big-endian 64-bit POWER (ELFv1) at its code, which objdump names with a dot.
DIVIDE_CALL = r"[0-9a-f]+ <\.?divideExtended\(Extended, Extended\)(\+0x8)?>"
EXPECTED = {
    "aarch64": {
        "a": (MAIN, "at", r"str w\d+, \[x\d+\]"),
        "s": (DESCEND, "at", r"stp x29, x30, \[sp\]$"),
        "z": (MAIN, "after", r"bl " + DIVIDE_CALL),
        "b": (MAIN, "at", r"brk #0x0$"),
        "p": (MAIN, "at", r"msr sctlr_el1, xzr$"),
        "i": (MAIN, "at", r"msr daifset, #0x2$"),
        "t": (MAIN, "at", r"mrs x0, cntp_ctl_el0$"),
        "c": (MAIN, "at", r"mrs x0, pmccntr_el0$"),
    },
    "riscv64": {
        "a": (MAIN, "at", r"sw \w+,0\(\w+\)"),
        "s": (DESCEND, "at", r"sb \w+,0\(sp\)$"),
        "z": (MAIN, "after", r"jal " + DIVIDE_CALL),
        "b": (MAIN, "at", r"ebreak$"),
        "p": (MAIN, "at", r"csrw sstatus,zero$"),
    },
    "arm": {
        "a": (MAIN, "at", r"str(\.w)? r\d+, \[r\d+(, #0)?\]$"),
        "s": (DESCEND, "at", r"(push \{.*lr\}|strb r\d+, \[(sp|r\d+)(, #0)?\])$"),
        "z": (MAIN, "after", r"bl " + DIVIDE_CALL),
        "b": (MAIN, "at", r"bkpt 0x0000$"),
        "p": (MAIN, "at", r"mrc 15, 0, r0, cr1, cr0, \{0\}$"),
        "g": (MAIN, "at", r"mrs r0, SPSR$"),
        "x": (MAIN, "at", r"vmrs r0, fpexc$"),
    },
    "mips": {
        "a": (MAIN, "at", r"sw \w+,0\(\w+\)"),
        # 32-bit MIPS (o32) keeps 16 bytes for the arguments and gp's slot
        # at the frame's bottom, below its lowest byte.
        "s": (DESCEND, "at", r"(sb \w+,(0|24)\(sp\)|sw gp,16\(sp\))$"),
        "z": (MAIN, "after", r"bal " + DIVIDE_CALL),
        "b": (MAIN, "at", r"break$"),
        "p": (MAIN, "at", r"mfc0 v0,c0_status$"),
        "k": (MAIN, "at", r"cache 0x14,0\(sp\)$"),
        "d": (MAIN, "at", r"teq \w+,zero,0x7$"),
        "x": (MAIN, "slot", r"mfc0 v0,c0_status$"),
    },
    "ppc64": {
        "a": (MAIN, "at", r"stw r\d+,0\(r\d+\)"),
        "s": (DESCEND, "at", r"stdu r1,-\d+\(r1\)$"),
        "z": (MAIN, "after", r"bl " + DIVIDE_CALL),
        "b": (MAIN, "at", r"trap$"),
        "p": (MAIN, "at", r"mfmsr r3$"),
        "g": (MAIN, "at", r"mfsrr0 r3$"),
        "x": (MAIN, "at", r"rfscv$"),
    },
    "ppc": {
        "a": (MAIN, "at", r"stw r\d+,0\(r\d+\)"),
        "s": (DESCEND, "at", r"stwu r1,-\d+\(r1\)$"),
        "z": (MAIN, "after", r"bl " + DIVIDE_CALL),
        "b": (MAIN, "at", r"trap$"),
        "p": (MAIN, "at", r"mfmsr r3$"),
        "g": (MAIN, "at", r"mfsrr0 r3$"),
        "x": (MAIN, "at", r"rfscv$"),
    },
    "sparc64": {
        "a": (MAIN, "at", r"st %\w+, \[ %\w+ \]$"),
        "s": (DESCEND, "at", r"stb %\w+, \[ %fp \+ 0x[0-9a-f]+ \]$"),
        # SPARC's return address is the call itself.
        "z": (MAIN, "at", r"call " + DIVIDE_CALL),
        "p": (MAIN, "at", r"rdpr %pstate, %g1$"),
        "g": (MAIN, "at", r"wrpr 0, %pil$"),
        "x": (MAIN, "at", r"rdhpr %hpstate, %g1$"),
    },
    "m68k": {
        "a": (MAIN, "at", r"movel %d\d,%a\d@$"),
        # The caller pushes descend's arguments before the call.
        "s": (DESCEND, "at", r"(moveb %d\d,%sp@|movel %a\d,%sp@-)$"),
        "z": (MAIN, "after", r"jsr " + DIVIDE_CALL),
        "b": (MAIN, "at", r"trap #15$"),
        "p": (MAIN, "at", r"reset$"),
        "g": (MAIN, "at", r"movec %cacr,%d0$"),
        "x": (MAIN, "at", r"cinva bc$"),
        "d": (MAIN, "at", r"divsll %d\d,%d\d,%d\d$"),
    },
    # PA-RISC's stack grows upward: a frame's lowest byte comes first, and
    # the callee's store of its return pointer lies at the frame's top.
    "hppa": {
        "a": (MAIN, "at", r"stw r\d+,0\(\w+\)$"),
        "s": (DESCEND, "at", r"(stb r\d+,-\d+\(sp\)|stw rp,-14\(sp\))$"),
        "z": (MAIN, "after", r"b,l " + DIVIDE_CALL + ",rp$"),
        "b": (MAIN, "at", r"break 4,8$"),
        "p": (MAIN, "at", r"rsm 0,r0$"),
        # objdump names cr24 by its other name, tr0.
        "g": (MAIN, "at", r"mfctl tr0,r1$"),
        # The division's millicode traps on a zero divisor.
        "d": (r"\$\$divo?I$", "at", r"addi,tc,= 0,r25,r0$"),
    },
    "s390x": {
        "a": (MAIN, "at", r"mvhi 0\(%r\d+\),1$"),
        "s": (DESCEND, "at", r"(stc %r\d+,160\(%r15\)|stmg %r14,%r15,112\(%r15\))$"),
        "z": (MAIN, "after", r"brasl %r14," + DIVIDE_CALL),
        # The halfword 0001 is no instruction objdump knows: it shows the
        # word that starts with it.
        "b": (MAIN, "at", r"\.long 0x0001[0-9a-f]{4}$"),
        "p": (MAIN, "at", r"ssm 0\(%r15\)$"),
        "g": (MAIN, "at", r"stidp 0\(%r15\)$"),
        "d": (MAIN, "at", r"dsgfr %r\d+,%r\d+$"),
        "x": (MAIN, "at", r"diag %r0,%r0,0$"),
    },
}

# The processor by the ELF header's e_machine: MIPS of either width, and
# 64-bit POWER of either byte order, share one table.
MACHINES = {183: "aarch64", 243: "riscv64", 40: "arm", 8: "mips", 20: "ppc", 21: "ppc64", 22: "s390x",
            43: "sparc64", 4: "m68k", 15: "hppa"}
# Where a call's return address lies past the call: MIPS and PA-RISC past its
# delay slot too. SPARC's return address is the call itself (its "at").
DELAY_SLOT = {"mips", "hppa"}


def processor(path):
    with open(path, "rb") as f:
        header = f.read(20)
    order = "<" if header[5] == 1 else ">"
    return MACHINES.get(struct.unpack(order + "H", header[18:20])[0])


def objdump_of(build):
    """The cross objdump CMake found for a build folder."""
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        return re.search(r"^CMAKE_OBJDUMP:FILEPATH=(.*)$", cache.read(), re.M).group(1)


def _run(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def descriptors(objdump, path):
    """The code address a function descriptor of 64-bit POWER's ELFv1 (in
    .opd, where its symbol lies) names: its first doubleword."""
    headers = _run(objdump, "-h", path)
    m = re.search(r"^\s*\d+ \.opd\s+[0-9a-f]+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", headers, re.M)
    with open(path, "rb") as f:
        image = f.read()
    start, offset = int(m.group(1), 16), int(m.group(2), 16)
    return lambda address: struct.unpack(">Q", image[offset + address - start:][:8])[0]


def functions(objdump, path):
    """[(start, end, name)] of the program's functions, names demangled; an
    ARM function's Thumb bit cleared, an ELFv1 descriptor's code found. Also
    {name: address} of every symbol."""
    found, symbols, entry = [], {}, None
    code_bits = ~1 if processor(path) == "arm" else ~0
    for line in _run(objdump, "-t", "-C", path).splitlines():
        m = re.match(r"^([0-9a-f]+) (.{7}) (\S+)\t([0-9a-f]+) (.*)$", line)
        if not m:
            continue
        address, size = int(m.group(1), 16) & code_bits, int(m.group(4), 16)
        if m.group(3) == ".opd":
            entry = entry or descriptors(objdump, path)
            address = entry(address)
        # POWER shows a symbol's st_other (its local entry) before its name,
        # PA-RISC the visibility of its millicode's.
        name = re.sub(r"^(0x[0-9a-f]+|\.hidden) ", "", m.group(5).strip())
        symbols.setdefault(name, address)
        # PA-RISC's millicode (the division's) has no function type.
        if ("F" in m.group(2) or m.group(3) == ".text") and size > 0:
            found.append((address, address + size, name))
    return found, symbols


def listing(objdump, path, start, stop):
    """[(address, text)] of the disassembly from start to stop, each text its
    mnemonic and operands with blanks made single spaces, without objdump's
    comment (after //, @ or # and a blank)."""
    text = _run(objdump, "-d", "-w", "-C", "--start-address=%#x" % start, "--stop-address=%#x" % stop, path)
    lines = []
    for line in text.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t[0-9a-f ]+\t(.*)$", line)
        if m:
            text = re.sub(r"\s+(//|@|#)\s.*$", "", m.group(2))
            lines.append((int(m.group(1), 16), " ".join(text.split())))
    return lines


def judge(path, case, location):
    """(right, what is there) for one case's location on one probe."""
    kind = processor(path)
    expected = EXPECTED.get(kind, {}).get(case)
    if expected is None:
        return False, "no expected instruction for %s on %s" % (case, kind)
    objdump = objdump_of(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(path)))))
    found, symbols = functions(objdump, path)
    address = symbols["__executable_start"] + location
    within = [f for f in found if f[0] <= address < f[1]]
    if not within:
        return False, "%#x lies in no function" % address
    start, stop, name = within[0]
    code = listing(objdump, path, start, stop)
    at = [i for i, (a, _) in enumerate(code) if a == address]
    if not at:
        return False, "%#x is inside an instruction of %s" % (address, name)
    i = at[0]
    function, how, instruction = expected
    if how == "at":
        shown = code[i][1]
        right = re.match(instruction, shown) is not None
    elif how == "after":
        call = i - (2 if kind in DELAY_SLOT else 1)
        shown = "after " + (code[call][1] if call >= 0 else "the function's start")
        right = call >= 0 and re.match(instruction, code[call][1]) is not None
    else:
        slot = code[i + 1][1] if i + 1 < len(code) else "nothing"
        shown = "%s, %s in its slot" % (code[i][1], slot)
        right = re.match(r"(b|j)[a-z0-9]*( |$)", code[i][1]) is not None and re.match(instruction, slot) is not None
    right = right and re.match(function, name) is not None
    shown = "%s in %s" % (shown, name)
    return right, shown if right else "%s, expected %s %s in %s" % (shown, how, instruction, function)


def main():
    path, case, location = sys.argv[1], sys.argv[2], int(sys.argv[3], 16)
    right, shown = judge(path, case, location)
    print("%s at %08X: %s" % (case, location, shown))
    return 0 if right else 1


if __name__ == "__main__":
    sys.exit(main())
