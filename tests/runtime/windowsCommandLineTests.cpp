// The first argument of raw Windows command lines, as programs built with
// the current Microsoft C run-time see it: the program's name with quotes anywhere in
// it, blanks and tabs, quoted parts, "" inside them, and backslashes before
// quotes and elsewhere. Wine hands a program only command lines it built
// itself, so these rules are held here.
#include <gtest/gtest.h>
#include <string>

#include "platform/win32/parseFirstArgument.h"

namespace {

struct CommandLineCase {
    const char16_t* commandLine;
    const char* argument;
};

const CommandLineCase commandLineCases[] = {
    {u"skcalc --help", "--help"},
    {u"skcalc", ""},
    {u"skcalc ", ""},
    {u"skcalc \t --version", "--version"},
    {u"skcalc\t--help", "--help"},
    {u"skcalc --help --version", "--help"},
    // The program's name runs on past a closing quote to the first blank.
    {uR"("C:\Program Files\skcalc"\skcalc.exe --help)", "--help"},
    {uR"("C:\Program Files\skcalc"\skcalc.exe)", ""},
    {uR"("C:\Program Files\skcalc\skcalc.exe" --help)", "--help"},
    {uR"(C:\Program" "Files\skcalc.exe --version)", "--version"},
    {uR"("skcalc"--x --help)", "--help"},
    // In the name a backslash before a quote escapes nothing.
    {uR"("C:\tools\"skcalc --help)", "--help"},
    // Quoted parts of the argument.
    {uR"(skcalc "--help")", "--help"},
    {uR"(skcalc --he"lp")", "--help"},
    {uR"(skcalc "a b" c)", "a b"},
    {uR"(skcalc "a	b")", "a\tb"},
    {uR"(skcalc "" --help)", ""},
    {uR"(skcalc "unclosed --help)", "unclosed --help"},
    // A quote pair inside a quoted part is a literal quote, and it stays
    // quoted (msvcrt.dll ends the part there: ab" for the first); outside
    // one it opens and closes an empty part.
    {uR"(skcalc a"b"" c d)", "ab\" c d"},
    {uR"(skcalc "a""b")", "a\"b"},
    {uR"(skcalc a""b)", "ab"},
    {uR"(skcalc """" x)", "\""},
    // Backslashes: literal unless a run of them ends at a quote.
    {uR"(skcalc a\\b)", R"(a\\b)"},
    {uR"(skcalc a\)", R"(a\)"},
    {uR"(skcalc a\ b)", R"(a\)"},
    {uR"(skcalc a\\\"b c d)", R"(a\"b)"},
    {uR"(skcalc a\\\\"b c" d e)", R"(a\\b c)"},
    {uR"(skcalc \"--help\")", R"("--help")"},
    {uR"(skcalc "a\"b")", R"(a"b)"},
    {uR"(skcalc "a\\" b)", R"(a\)"},
    // DEL, the last ASCII character, is kept; a character beyond ASCII never
    // matches an ASCII text.
    {u"skcalc a\177b", "a\177b"},
    {u"skcalc --h\u00E9lp", "--h\x80lp"},
};

template <typename Unit>
std::string parsed(const Unit* commandLine)
{
    char buffer[64];
    uint32_t length = parseFirstArgument(commandLine, buffer, sizeof buffer);
    return length > sizeof buffer ? std::string("(does not fit)") : std::string(buffer, length);
}

TEST(WindowsCommandLine, FirstArgument)
{
    for (const CommandLineCase& c : commandLineCases) {
        std::u16string raw(c.commandLine);
        EXPECT_EQ(parsed(c.commandLine), c.argument) << std::string(raw.begin(), raw.end());
    }
}

// Each case again in wchar_t, 16 bits on Windows and 32 here.
TEST(WindowsCommandLine, EveryCaseInWideUnits)
{
    for (const CommandLineCase& c : commandLineCases) {
        std::u16string raw(c.commandLine);
        std::wstring wide(raw.begin(), raw.end());
        EXPECT_EQ(parsed(wide.c_str()), c.argument) << std::string(raw.begin(), raw.end());
    }
}

// The same rules over Windows' own 16-bit units and any wider ones.
TEST(WindowsCommandLine, WideUnits)
{
    char buffer[16];
    uint32_t length = parseFirstArgument(LR"("C:\Program Files\skcalc"\skcalc.exe "--ver"sion)", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), "--version");
}

// An argument longer than the room counts as one that does not fit, and
// nothing is written beyond the room.
TEST(WindowsCommandLine, Room)
{
    char buffer[10] = {};
    EXPECT_EQ(parseFirstArgument(u"skcalc --version", buffer, 9), 9u);
    EXPECT_EQ(std::string(buffer, 9), "--version");
    EXPECT_EQ(parseFirstArgument(u"skcalc \"--version\"x", buffer, 9), 10u);
    EXPECT_EQ(parseFirstArgument(L"skcalc \"--version\"x", buffer, 9), 10u);
    EXPECT_EQ(buffer[9], '\0');
    EXPECT_EQ(parseFirstArgument(u"skcalc \\\\\\\\\\\\\\\\\\\\\\\\", buffer, 9), 10u);
}

}  // namespace
