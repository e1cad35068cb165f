#!/usr/bin/env python3
"""The calculator under Node, beyond the dialogue corpus: error locations,
traps, many and long arguments, output held for a pipe, non-blocking
descriptors, standard input that cannot be read, output cut at a file's size limit, the terminal, and standard
error left to the program.

usage: nodeTests.py RUNMODULE PROBE LAUNCHER...
  RUNMODULE the launcher's runModule.js, which runs the probe
  PROBE     the trap probe module (trapProbe.wasm)
  LAUNCHER  the command that runs the calculator, such as the installed skcalc
"""
import fcntl
import os
import pty
import re
import resource
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The shared tally, imported with no compiled file left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from checks import Checks  # noqa: E402

ERROR_LINE = re.compile(rb"Runtime error (\d{3}) at ([0-9A-F]{8})\r\n$")

# Every statement that can fail, with the output before its error line.
FAILING_STATEMENTS = [
    ("106 at S=", b"x\n", b"S=", 106),
    ("106 at R=", b"1\nx\n", b"S=R=", 106),
    ("106 at N=", b"1\n1\nx\n", b"S=R=N=", 106),
    ("106 at T=", b"1\n1\n1\nx\n", b"S=R=N=SK  1.00T=", 106),
    ("205 storing S", b"1e400\n", b"S=", 205),
    ("205 scaling S", b"1e5000\n", b"S=", 205),
    ("205 storing SK", b"1e200\n1e200\n1\n", b"S=R=N=", 205),
    ("207 in the product SK", b"1E5120\n0\n7\n", b"S=R=N=", 207),
    ("205 storing TK", b"1\n1\n1e300\n1e300\n", b"S=R=N=SK  1.0E+0300T=", 205),
]

# The trap probe's characters: the trap or fault and its error number.
TRAPS = [
    ("access out of bounds", b"o", 216),
    ("unreachable", b"u", 216),
    ("call stack exhausted", b"s", 202),
    ("module's own stack exhausted", b"m", 202),
    ("software division by zero", b"z", 200),
    ("integer division by zero", b"d", 200),
    ("integer remainder by zero", b"r", 200),
    ("integer overflow, the most negative integer / -1", b"v", 215),
]

# The calls that read descriptor 0 on x86-64: read, pread64, readv, preadv.
READ_CALLS = ("0", "17", "19", "295")


def run(command, given):
    done = subprocess.run(command, input=given, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def check_quiet_run(checks, launcher):
    status, output, errors = run(launcher, b"2\n3\n4\n5\n\n")
    checks.expect("typical dialogue, nothing on standard error",
                  (status, output, errors) == (0, b"S=R=N=SK 24.00T=TK 20.00", b""), (status, output, errors))


def check_locations(checks, launcher):
    seen = {}
    for name, given, before, status in FAILING_STATEMENTS:
        found = set()
        for attempt in (1, 2):
            got_status, output, errors = run(launcher, given)
            match = ERROR_LINE.search(output)
            ok = got_status == status and match and output[:match.start()] == before and errors == b""
            checks.expect("%s, run %d" % (name, attempt), ok, (got_status, output, errors))
            if match:
                found.add(match.group(2))
        checks.expect("%s: one location in two runs" % name, len(found) == 1, sorted(found))
        seen[name] = found
    locations = [location for found in seen.values() for location in found]
    checks.expect("every failing statement has a location of its own", len(set(locations)) == len(seen),
                  seen)


def check_traps(checks, run_module, probe):
    for name, given, status in TRAPS:
        got_status, output, errors = run(["node", os.path.join(HERE, "runProbe.cjs"), run_module, probe], given)
        match = ERROR_LINE.fullmatch(output)
        ok = got_status == status and match and int(match.group(1)) == status and errors == b""
        checks.expect("trap: " + name, ok, (got_status, output, errors))


# The first argument decides however many arguments follow and however long
# they are: the module reads them all into room as large as the host says.
def check_many_arguments(checks, launcher):
    many = ["x" * 100] * 20
    for option in ("--help", "--version"):
        alone = run(launcher + [option], b"")
        checks.expect("%s alone answers" % option, alone[0] == 0 and alone[1] and alone[2] == b"", alone)
        given = run(launcher + [option] + many, b"")
        checks.expect("%s before %d arguments of %d bytes" % (option, len(many), sum(map(len, many))),
                      given == alone, (given[0], given[1][:80], given[2][:200]))
    status, output, errors = run(launcher + many, b"2\n3\n4\n5\n\n")
    checks.expect("the dialogue after %d other arguments" % len(many),
                  (status, output, errors) == (0, b"S=R=N=SK 24.00T=TK 20.00", b""), (status, output, errors))


# Whether a process (its main thread, which runs the module) has taken every
# byte of the pipe it reads and is blocked in a read of descriptor 0, waiting
# up to ten seconds for it.
def await_blocked_read(pid, pipe):
    for _ in range(1000):
        unread = fcntl.ioctl(pipe, termios.FIONREAD, struct.pack("i", 0))
        if struct.unpack("i", unread)[0] > 0:
            time.sleep(0.01)
            continue
        try:
            with open("/proc/%d/syscall" % pid) as file:
                call = file.read().split()
        except OSError:
            return False
        if len(call) > 1 and call[0] in READ_CALLS and int(call[1], 16) == 0:
            return True
        time.sleep(0.01)
    return False


# To a pipe the text is held until the run ends, as on a disk file: once the
# program waits for its fourth answer, nothing has arrived.
def check_pipe_holds_output(checks, launcher):
    child = subprocess.Popen(launcher, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    child.stdin.write(b"2\n3\n4\n")
    child.stdin.flush()
    checks.expect("pipe: the program waits for its fourth answer", await_blocked_read(child.pid, child.stdin.fileno()))
    ready, _, _ = select.select([child.stdout], [], [], 0.2)
    checks.expect("pipe: nothing arrives while the run goes on", not ready)
    output, errors = child.communicate(b"5\n\n", timeout=60)
    checks.expect("pipe: everything arrives at the end", (child.returncode, output, errors) ==
                  (0, b"S=R=N=SK 24.00T=TK 20.00", b""), (child.returncode, output, errors))


# Descriptors another process left non-blocking: the run waits for them as
# for blocking ones, and loses nothing.
def check_non_blocking(checks, launcher):
    given, closed = os.pipe()
    os.set_blocking(given, False)
    child = subprocess.Popen(launcher, stdin=given, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(given)
    for line in (b"2\n", b"3\n", b"4\n", b"5\n", b"\n"):
        time.sleep(0.1)
        os.write(closed, line)
    os.close(closed)
    output, errors = child.communicate(timeout=60)
    checks.expect("non-blocking input arriving line by line", (child.returncode, output, errors) ==
                  (0, b"S=R=N=SK 24.00T=TK 20.00", b""), (child.returncode, output, errors))

    drained, full = os.pipe()
    os.set_blocking(full, False)
    filled = 0
    try:
        while True:
            filled += os.write(full, b"x" * 4096)
    except BlockingIOError:
        pass
    child = subprocess.Popen(launcher, stdin=subprocess.PIPE, stdout=full, stderr=subprocess.PIPE)
    os.close(full)
    child.stdin.write(b"2\n3\n4\n5\n\n")
    child.stdin.close()
    time.sleep(0.5)
    with os.fdopen(drained, "rb") as reader:
        output = reader.read()[filled:]
    status = child.wait(timeout=60)
    checks.expect("non-blocking output pipe found full", (status, output, child.stderr.read()) ==
                  (0, b"S=R=N=SK 24.00T=TK 20.00", b""), (status, output))


# Standard output a file that may grow to so many bytes only: the write of
# the held text that crosses the limit puts fewer bytes than asked, and
# Node's fd_write says so (Node ignores SIGXFSZ); the next fails with FBIG,
# and the run ends with that errno. name, limit, input, output, status
FILE_SIZE_LIMITS = [
    ("mid text", 10, b"2\n3\n4\n5\n\n", b"S=R=N=SK 2", 22),
    ("one byte short", 23, b"2\n3\n4\n5\n\n", b"S=R=N=SK 24.00T=TK 20.0", 22),
    ("exactly the text", 24, b"2\n3\n4\n5\n\n", b"S=R=N=SK 24.00T=TK 20.00", 0),
    ("no room", 0, b"2\n3\n4\n5\n\n", b"", 22),
    # An error run keeps its own number; its line is cut at the limit.
    ("in the error line", 10, b"abc\n", b"S=Runtime ", 106),
]


def limit_file_size(size):
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))


def check_file_size_limit(checks, launcher):
    for name, limit, given, expected, status in FILE_SIZE_LIMITS:
        with tempfile.TemporaryFile() as output:
            done = subprocess.run(launcher, input=given, stdout=output, stderr=subprocess.PIPE, timeout=60,
                                  preexec_fn=limit_file_size(limit))
            output.seek(0)
            got = (done.returncode, output.read(), done.stderr)
        checks.expect("output file limited to %d bytes, %s" % (limit, name), got == (status, expected, b""), got)


def check_broken_input(checks, launcher):
    """Standard input that cannot be read (a directory, a descriptor open for
    writing only): the first read fails, and the run ends at S= with the
    host's code as its status, never as if the input had ended."""
    for name, path, flags in (("a directory", "/", os.O_RDONLY | os.O_DIRECTORY),
                              ("open for writing only", "/dev/null", os.O_WRONLY)):
        fd = os.open(path, flags)
        try:
            done = subprocess.run(launcher, stdin=fd, capture_output=True, timeout=60)
        finally:
            os.close(fd)
        line = re.search(rb"Runtime error +(\d+) at [0-9A-F]{8}\r\n$", done.stdout)
        checks.expect("standard input %s: the first read's error ends the run" % name,
                      done.stdout.startswith(b"S=Runtime error ") and line is not None and
                      done.returncode == int(line.group(1)) != 0 and done.stderr == b"",
                      (done.returncode, done.stdout, done.stderr))


class Terminal:
    """The launcher on a pseudo-terminal, typed at as a person would."""

    def __init__(self, launcher):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp(launcher[0], launcher)
        self.screen = b""

    def read_until(self, ending, seconds=10):
        deadline = time.monotonic() + seconds
        while not self.screen.endswith(ending) and time.monotonic() < deadline:
            if not self.read_for(deadline - time.monotonic()):
                break
        return self.screen.endswith(ending)

    def read_for(self, seconds):
        ready, _, _ = select.select([self.fd], [], [], max(seconds, 0))
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 4096)
        except OSError:
            return False
        self.screen += chunk
        return bool(chunk)

    def type(self, text):
        os.write(self.fd, text)

    def finish(self):
        while self.read_for(5):
            pass
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


def check_terminal(checks, launcher):
    session = Terminal(launcher)
    steps = [(b"", b"S="), (b"2\r", b"2\r\nR="), (b"3\r", b"3\r\nN="), (b"4\r", b"4\r\nSK 24.00T="),
             (b"5\r", b"5\r\nTK 20.00")]
    for typed, shown in steps:
        session.type(typed)
        checks.expect("terminal: %r shows %r" % (typed, shown), session.read_until(shown), session.screen)
    session.read_for(0.3)
    checks.expect("terminal: waits for one more Enter", session.screen.endswith(b"TK 20.00"), session.screen)
    session.type(b"\r")
    status = session.finish()
    checks.expect("terminal: ends with 0 after the Enter", status == 0, (status, session.screen))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    run_module, probe, launcher = sys.argv[1], sys.argv[2], sys.argv[3:]
    checks = Checks("Node checks")
    check_quiet_run(checks, launcher)
    check_locations(checks, launcher)
    check_traps(checks, run_module, probe)
    check_many_arguments(checks, launcher)
    check_pipe_holds_output(checks, launcher)
    check_non_blocking(checks, launcher)
    check_broken_input(checks, launcher)
    check_file_size_limit(checks, launcher)
    check_terminal(checks, launcher)
    sys.exit(checks.finish())


if __name__ == "__main__":
    main()
