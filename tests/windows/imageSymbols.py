"""Where a function of a Windows program lies, as the program's error lines
give a location: relative to the image base."""
import re
import subprocess


def symbol_location(program, name):
    """The location of the function `name` (C linkage; the 32-bit linker's
    leading underscore is tried too), or None."""
    headers = subprocess.run(["objdump", "-p", program], check=True, stdout=subprocess.PIPE, text=True).stdout
    base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", headers, re.M).group(1), 16)
    symbols = subprocess.run(["nm", program], check=True, stdout=subprocess.PIPE, text=True).stdout
    for line in symbols.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] in (name, "_" + name):
            return int(parts[0], 16) - base
    return None
