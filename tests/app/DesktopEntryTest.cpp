/*
 * Checks the text of the desktop entries that start the program on a Linux desktop. Two layers of
 * spelling are tested one by one, QuoteExecArgument for a program argument and EscapeEntryValue
 * for a value in the file. The later tests read complete entries, where the second layer lies over
 * the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DesktopEntry.h"

using namespace dotshift;

namespace {

struct QuoteRow {
    const char* name;
    std::string argument;
    std::string quoted;  // as the Exec value holds it, before the string escapes
};

// A lone percent sign would start a field code such as %f, so it is doubled with or without quotes
// and does not call for quotes itself. Inside quotes, the double quote, backslash, dollar and
// backtick get a backslash. An empty argument becomes a pair of quotes, so it still counts as an
// argument.
const std::vector<QuoteRow> kQuoteRows = {
    {"plain path", "/usr/bin/dotshift", "/usr/bin/dotshift"},
    {"non-ASCII needs no quotes", "/opt/NCドットシフト/dotshift", "/opt/NCドットシフト/dotshift"},
    {"space", "/home/u/my tools/dotshift", "\"/home/u/my tools/dotshift\""},
    {"double quote", "/a\"b/dotshift", "\"/a\\\"b/dotshift\""},
    {"single quote", "/it's/dotshift", "\"/it's/dotshift\""},
    {"backslash", "/a\\b/dotshift", "\"/a\\\\b/dotshift\""},
    {"dollar", "/$HOME/dotshift", "\"/\\$HOME/dotshift\""},
    {"backtick", "/`x`/dotshift", "\"/\\`x\\`/dotshift\""},
    {"percent, unquoted", "/100%/dotshift", "/100%%/dotshift"},
    {"percent, quoted", "/100% a/dotshift", "\"/100%% a/dotshift\""},
    {"tilde and shell characters", "/~a;b|c&d(e)*?#<>/x", "\"/~a;b|c&d(e)*?#<>/x\""},
    {"tab and line break", "/a\tb\nc/x", "\"/a\tb\nc/x\""},
    {"empty", "", "\"\""},
};

TEST(DesktopEntryTest, ExecArgumentsAreQuotedByTheDesktopEntryRules)
{
    for (const QuoteRow& row : kQuoteRows) {
        EXPECT_EQ(QuoteExecArgument(row.argument), row.quoted) << row.name;
    }
}

TEST(DesktopEntryTest, StringValuesEscapeBackslashesBreaksAndALeadingSpace)
{
    EXPECT_EQ(EscapeEntryValue("/a b/c"), "/a b/c");
    // Only a leading space is spelled \s; the one inside the path above stays.
    EXPECT_EQ(EscapeEntryValue(" a\\b\nc\rd\te"), "\\sa\\\\b\\nc\\rd\\te");
}

TEST(DesktopEntryTest, ExecLineSpellsABackslashWithFourAndADollarWithTwo)
{
    // The string escapes come over the quoting, so one backslash in the path is four in the file.
    const std::string text = DesktopLauncher({"/x\\y/$z/dotshift", "dotshift"});
    // Eight backslashes in this literal are four in the file: one in the path, two after quoting,
    // four after escaping. The dollar gains one by quoting, and escaping doubles it.
    EXPECT_NE(text.find("\nExec=\"/x\\\\\\\\y/\\\\$z/dotshift\" %f\n"), std::string::npos) << text;
}

TEST(DesktopEntryTest, ProgramPathWithPercentRunsThroughEnv)
{
    // GLib looks for the program before it turns %% into %.
    EXPECT_NE(
        DesktopLauncher({"/opt/100%/dotshift", "x"}).find("\nExec=env /opt/100%%/dotshift %f\n"),
        std::string::npos);
    // env would take an argument with = in it as a variable to set, so this path is started
    // directly.
    EXPECT_NE(
        DesktopLauncher({"/opt/a=100%/dotshift", "x"}).find("\nExec=/opt/a=100%%/dotshift %f\n"),
        std::string::npos);
}

TEST(DesktopEntryTest, LauncherStartsTheExecutableWithOneFileAndNoWorkingFolder)
{
    EXPECT_EQ(DesktopLauncher({"/opt/nc tools/dotshift", "/home/u/.local/share/dotshift/a.png"}),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=NCドットシフト\n"
              "Comment=NCプログラムの数値を小数点無しと小数点有りの間で変換します\n"
              "Exec=\"/opt/nc tools/dotshift\" %f\n"
              "Icon=/home/u/.local/share/dotshift/a.png\n"
              "Terminal=false\n");
    // A working folder would be where a relative output folder lands: /usr/bin, when installed.
    const LauncherTarget installed{"/usr/bin/dotshift", "dotshift"};
    for (const std::string& entry :
         {DesktopLauncher(installed), OpenWithEntry(installed), SendToEntry(installed)}) {
        EXPECT_EQ(entry.find("\nPath="), std::string::npos) << entry;
    }
}

TEST(DesktopEntryTest, OnlyTheOpenWithEntryDeclaresTheNcProgramType)
{
    const LauncherTarget target{"/usr/bin/dotshift", "dotshift"};
    const std::string openWith = OpenWithEntry(target);
    // rfind with position 0 can match only at the start, so the open-with entry has to begin with
    // the whole launcher text.
    EXPECT_EQ(openWith.rfind(DesktopLauncher(target), 0), 0u);
    EXPECT_NE(openWith.find("\nMimeType=text/x-nc-program;\n"), std::string::npos);
    // Send To is offered for every file, as the send-to folder is.
    EXPECT_EQ(SendToEntry(target).find("MimeType"), std::string::npos);
}

}  // namespace
