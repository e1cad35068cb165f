#!/usr/bin/env python3
"""The Windows calculator on broken standard handles, under Wine: the Unix
descriptors Wine turns into handles (a full device, a directory, a pipe
whose reader has gone, wrong access, a file at its size limit), and handles
that only a Windows parent can give (null, the invalid handle value, a
Windows pipe as input). Each case states the exact output and the exit
status, which are Windows' own error codes.

usage: deviceCases.py BUILD   (the folder with skcalc.exe and handleLauncher.exe)
"""
import os
import resource
import signal
import sys

from wineRuns import ALL_ZERO, TYPICAL, TYPICAL_INPUT, Checks, error_after, run


def replace_descriptor(target, path, flags):
    def prepare():
        fd = os.open(path, flags)
        os.dup2(fd, target)
        os.close(fd)
    return prepare


def pipe_without_reader():
    ends = os.pipe()
    os.dup2(ends[1], 1)
    os.close(ends[0])
    os.close(ends[1])


def limit_file_size(size):
    """Files may grow to `size` bytes only, with SIGXFSZ ignored: the Unix
    write that crosses the limit puts fewer bytes than asked, and Wine hands
    that on as a WriteFile that succeeds having written fewer; the next write
    fails with EFBIG. The run's wineserver is up already (runWindowsTests): one
    that a limited Wine started would have the limit too."""
    def prepare():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return prepare


# name, input, preparation of the child, output, status
DESCRIPTOR_CASES = [
    # A character device hands over the first prompt at once: ERROR_DISK_FULL.
    ("outputDevFull", TYPICAL_INPUT, replace_descriptor(1, "/dev/full", os.O_WRONLY), b"", 112),
    # Reading a directory is no function of its handle: ERROR_INVALID_FUNCTION.
    ("inputDirectory", TYPICAL_INPUT, replace_descriptor(0, "/", os.O_RDONLY | os.O_DIRECTORY),
     error_after(b"S=", 1), 1),
    # A handle open for writing only cannot be read: ERROR_INVALID_HANDLE.
    ("inputWriteOnly", TYPICAL_INPUT, replace_descriptor(0, "/dev/null", os.O_WRONLY), error_after(b"S=", 6), 6),
    # A directory counts as a disk file: the held text fails at the end.
    ("outputDirectory", TYPICAL_INPUT, replace_descriptor(1, "/", os.O_RDONLY | os.O_DIRECTORY), b"", 6),
    ("outputReadOnly", TYPICAL_INPUT, replace_descriptor(1, "/dev/null", os.O_RDONLY), b"", 6),
    # The end-of-run hand-over meets a pipe without reader: ERROR_PIPE_NOT_CONNECTED.
    ("outputPipeReaderGone", TYPICAL_INPUT, pipe_without_reader, b"", 233),
    # An error run keeps its own number although its line cannot be written.
    ("outputPipeReaderGoneAfterError", b"abc\n", pipe_without_reader, b"", 106),
    # The held text crosses the output file's size limit: what fits arrives,
    # and the rest fails with EFBIG, which Wine, having no Windows code for
    # it, reports as ERROR_GEN_FAILURE.
    ("outputFileLimitMidText", TYPICAL_INPUT, limit_file_size(10), TYPICAL[:10], 31),
    ("outputFileLimitOneByteShort", TYPICAL_INPUT, limit_file_size(23), TYPICAL[:23], 31),
    ("outputFileLimitExactlyTheText", TYPICAL_INPUT, limit_file_size(24), TYPICAL, 0),
    ("outputFileLimitZero", TYPICAL_INPUT, limit_file_size(0), b"", 31),
    # A WriteFile that puts a single byte is progress like any other.
    ("outputFileLimitOneByte", TYPICAL_INPUT, limit_file_size(1), TYPICAL[:1], 31),
    # An error run keeps its own number; its line is cut at the limit.
    ("outputFileLimitInErrorLine", b"abc\n", limit_file_size(10), b"S=Runtime ", 106),
    # Standard input that is empty from the start: every answer 0.
    ("inputDevNull", TYPICAL_INPUT, replace_descriptor(0, "/dev/null", os.O_RDONLY), ALL_ZERO, 0),
]

# name, standard input, standard output as handleLauncher gives them, the
# launcher's own input, output, status
HANDLE_CASES = [
    ("inputInvalid", "invalid", "inherit", TYPICAL_INPUT, error_after(b"S=", 104), 104),
    # A null handle is taken as a handle; the read fails: ERROR_INVALID_HANDLE.
    ("inputNull", "null", "inherit", TYPICAL_INPUT, error_after(b"S=", 6), 6),
    ("outputInvalid", "inherit", "invalid", TYPICAL_INPUT, b"", 105),
    # A null handle is of undetermined kind.
    ("outputNull", "inherit", "null", TYPICAL_INPUT, b"", 105),
    ("outputNullInputNull", "null", "null", TYPICAL_INPUT, b"", 105),
    ("outputInvalidInputInvalid", "invalid", "invalid", TYPICAL_INPUT, b"", 105),
    # The input ends before T: a Windows pipe whose writer has gone fails the
    # read with ERROR_BROKEN_PIPE, the end of the input (a Unix pipe under
    # Wine reads 0 bytes instead).
    ("inputPipeWriterGone", "pipe", "inherit", b"2\n3\n4\n", b"S=R=N=SK 24.00T=TK  0.00", 0),
]


def main():
    build = os.path.relpath(sys.argv[1])
    program = os.path.join(build, "skcalc.exe")
    launcher = os.path.join(build, "handleLauncher.exe")
    checks = Checks("device cases under Wine")
    for name, given, prepare, output, status in DESCRIPTOR_CASES:
        for channel in ("file", "pipe"):
            checks.expect_run("%s (%s)" % (name, channel), run([program], given, channel, prepare), output, status)
    for name, given_input, given_output, given, output, status in HANDLE_CASES:
        checks.expect_run(name, run([launcher, given_input, given_output, program], given), output, status)
    sys.exit(checks.finish())


if __name__ == "__main__":
    main()
