"""Runs a Windows program under Wine with its standard input and output as
real files or pipes, and compares what it wrote. The Wine prefix and loader
come from the environment that runWindowsTests sets up."""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled file left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import checks  # noqa: E402

WINE = os.environ.get("WINELOADER", "/usr/lib/wine/wine64")
TYPICAL_INPUT = b"2\n3\n4\n5\n\n"
TYPICAL = b"S=R=N=SK 24.00T=TK 20.00"
ALL_ZERO = b"S=R=N=SK  0.00T=TK  0.00"


def error_after(written, number):
    """The output of a run that wrote `written` and then failed with `number`;
    XXXXXXXX stands for the code location."""
    return written + b"Runtime error %3d at XXXXXXXX\r\n" % number


def matches(output, expected):
    if len(output) != len(expected):
        return False
    at = expected.find(b"XXXXXXXX")
    if at < 0:
        return output == expected
    location = output[at:at + 8]
    return (output[:at] == expected[:at] and output[at + 8:] == expected[at + 8:]
            and all(c in b"0123456789ABCDEF" for c in location))


def location_of(output):
    """The eight hexadecimal digits of the error line's location."""
    return output[-10:-2]


def run(command, given, channel="file", prepare=None):
    """Runs command with `given` on standard input (a file or a pipe) and
    standard output in a file; prepare runs in the child just before Wine
    starts. Returns (status, output, errors)."""
    with tempfile.TemporaryFile() as output:
        if channel == "file":
            with tempfile.TemporaryFile() as source:
                source.write(given)
                source.seek(0)
                done = subprocess.run([WINE] + command, stdin=source, stdout=output, stderr=subprocess.PIPE,
                                      preexec_fn=prepare, timeout=120)
        else:
            done = subprocess.run([WINE] + command, input=given, stdout=output, stderr=subprocess.PIPE,
                                  preexec_fn=prepare, timeout=120)
        output.seek(0)
        return done.returncode, output.read(), done.stderr


class Checks(checks.Checks):
    """The tally of tests/support/checks.py, with the run of a program as a
    check."""

    def expect_run(self, name, result, output, status):
        got_status, got_output, errors = result
        self.expect(name, got_status == status and matches(got_output, output) and errors == b"",
                    "status %d, output %r, errors %r (expected %d, %r)"
                    % (got_status, got_output[:200], errors[:300], status, output))
