"""A tally of named checks, for the Python test scripts: expect(NAME, GOOD,
SEEN) counts one check passed or failed, printing each failure with what was
seen; finish() prints the tally and gives the exit status, 1 if any check
failed or none ran. tests/support/checks.sh is the same tally for the shell
checks."""


class Checks:
    def __init__(self, title):
        self.title = title
        self.passed = 0
        self.failed = 0

    def expect(self, name, good, seen=""):
        if good:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: %s: %s" % (name, seen))

    def finish(self):
        print("%s: %d passed, %d failed" % (self.title, self.passed, self.failed))
        return 1 if self.failed or not self.passed else 0
