#!/usr/bin/env python3
"""The i386 guest's cache key covers every script the guest is built from:
each script buildGuest.sh copies into the guest (bake) or runs (the boot
that creates the Wine prefix), and each a job carries into the guest
(testInGuest.py's JOB_FILES), since the prefix baked into the cached image
comes from them. A script left out would let a change never reach a cached
guest."""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled modules in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from testInGuest import JOB_FILES  # noqa: E402


def named(script):
    """The scripts of this folder (or beside it) a script copies or runs."""
    with open(os.path.join(here, script)) as f:
        text = f.read()
    return set(re.findall(r'\$here/([\w./-]+\.sh)', text)) | set(re.findall(r'^\s*bake ([\w./-]+)', text, re.M))


def main():
    keyed = subprocess.run([os.path.join(here, "buildGuest.sh"), "--key-files"], stdout=subprocess.PIPE,
                           text=True).stdout.split()
    used, todo = set(), ["buildGuest.sh"]
    while todo:  # and what the scripts of this folder it runs name in turn
        script = todo.pop()
        if script not in used:
            used.add(script)
            todo += named(script) if "/" not in script else []
    used |= set(JOB_FILES.values())
    missing = sorted(os.path.normpath(s) for s in used if os.path.normpath(s) not in map(os.path.normpath, keyed))
    for script in missing:
        print("%s is used to build the guest but not in its key" % script)
    print("guest key: %d scripts used, %d in the key, %d missing" % (len(used), len(keyed), len(missing)))
    sys.exit(1 if missing or not keyed else 0)


if __name__ == "__main__":
    main()
