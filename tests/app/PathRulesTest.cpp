/*
 * Checks how paths are split into folder and name under Windows and POSIX rules, and how choosing
 * a source file fills the output fields. The separator rules are passed in as a value, so both
 * platforms are tested wherever the tests run. SelectSourceFile keeps the last source folder in
 * the settings, and its next call depends on that, so the order of calls in the test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PathRules.h"
#include "app/SelectSourceFile.h"
#include "support/FakeMainView.h"

using namespace dotshift;
using dotshift::testing::FakeMainView;

namespace {

// One path with its expected parts. The folder loses its final separator except at a root: "D:\\"
// and "/" stay whole, because without it they would mean another place or nothing.
struct PathRow {
    std::string path;
    std::string withSeparator;
    std::string withoutSeparator;
    std::string name;
};

// ソ (U+30BD) is 0x83 0x5C in CP932: its second byte is a backslash there, never in UTF-8.
const std::vector<PathRow> kWindowsRows = {
    {"D:\\nc\\a.nc", "D:\\nc\\", "D:\\nc", "a"},
    {"D:\\a.nc", "D:\\", "D:\\", "a"},
    {"D:\\nc.old\\part", "D:\\nc.old\\", "D:\\nc.old", "part"},
    {"D:\\nc\\a.b.nc", "D:\\nc\\", "D:\\nc", "a.b"},
    {"C:\\abc.nc", "C:\\", "C:\\", "abc"},
    {"D:\\ソフト\\a.nc", "D:\\ソフト\\", "D:\\ソフト", "a"},
    {"D:a.nc", "D:", "D:", "a"},
    {"\\\\srv\\a.nc", "\\\\srv\\", "\\\\srv", "a"},
    {"a.nc", "", "", "a"},
};

// A backslash is an ordinary character here, so "x\\y.nc" is one file name.
const std::vector<PathRow> kPosixRows = {
    {"/nc/a.nc", "/nc/", "/nc", "a"},
    {"/a.nc", "/", "/", "a"},
    {"/nc.old/part", "/nc.old/", "/nc.old", "part"},
    {"/nc/a.b.nc", "/nc/", "/nc", "a.b"},
    {"/home/ソフト/a.nc", "/home/ソフト/", "/home/ソフト", "a"},
    {"/home/x\\y.nc", "/home/", "/home", "x\\y"},
    {"a.nc", "", "", "a"},
};

TEST(PathRules, SplitPathsOnEachPlatform)
{
    // Pairs each table with its own rules; the same rows would split differently under the other
    // set.
    for (const auto& [rows, seps] :
         {std::pair{&kWindowsRows, &kWindowsPaths}, std::pair{&kPosixRows, &kPosixPaths}}) {
        for (const auto& row : *rows) {
            EXPECT_EQ(FolderWithSeparator(row.path, *seps), row.withSeparator) << row.path;
            EXPECT_EQ(FolderWithoutSeparator(row.path, *seps), row.withoutSeparator) << row.path;
            EXPECT_EQ(NameWithoutExtension(row.path, *seps), row.name) << row.path;
        }
    }
}

TEST(SelectSourceFile, ProposesTheOutputFolder)
{
    FakeMainView window;
    AppSettings& s = window.settings;
    // Both folders start equal, which is the condition for the first call to propose the source's
    // own folder.
    s.lastSourceFolder = s.outputFolder = "C:\\";
    s.outputExtension = "NC1";
    s.outputFolderFollowsSource = "N";

    // Same DirPath and ChgPath: the source's own folder.
    SelectSourceFile(window, "D:\\nc\\part.nc", FolderOption::Tested, kWindowsPaths);
    EXPECT_EQ(window.fields[PathField::Source], "D:\\nc\\part.nc");
    EXPECT_EQ(window.fields[PathField::OutputFolder], "D:\\nc\\");
    EXPECT_EQ(window.fields[PathField::OutputName], "part");
    EXPECT_EQ(window.fields[PathField::OutputExtension], "NC1");
    // This call has moved the last source folder away from the output folder, which is what the
    // next call runs into.
    EXPECT_EQ(s.lastSourceFolder, "D:\\nc");

    // DirPath moved away from ChgPath: ChgPath.
    SelectSourceFile(window, "D:\\other\\b.nc", FolderOption::Tested, kWindowsPaths);
    EXPECT_EQ(window.fields[PathField::OutputFolder], "C:\\");
    EXPECT_EQ(s.lastSourceFolder, "D:\\other");

    // With the option on, the source's folder, unless the option is not looked at.
    s.outputFolderFollowsSource = "Y";
    SelectSourceFile(window, "D:\\third\\c.nc", FolderOption::Tested, kWindowsPaths);
    EXPECT_EQ(window.fields[PathField::OutputFolder], "D:\\third\\");
    // The option is still "Y", but Ignored leaves it unread, and the folders differ, so the output
    // folder from the settings is proposed.
    SelectSourceFile(window, "D:\\fourth\\d.nc", FolderOption::Ignored, kWindowsPaths);
    EXPECT_EQ(window.fields[PathField::OutputFolder], "C:\\");

    // Only the exact "Y" turns it on.
    s.outputFolderFollowsSource = "y";
    SelectSourceFile(window, "/nc/e.nc", FolderOption::Tested, kPosixPaths);
    EXPECT_EQ(window.fields[PathField::OutputFolder], "C:\\");
    EXPECT_EQ(s.lastSourceFolder, "/nc");
}

TEST(SelectSourceFile, RefusesAPathWithALineBreak)
{
    FakeMainView window;
    window.fields[PathField::Source] = "/nc/kept.nc";
    window.settings.lastSourceFolder = "/nc";
    for (const std::string path : {"/nc/a\nb.nc", "/nc/a\rb.nc"}) {
        // A refusal returns false and must leave both the field and the remembered folder as they
        // were.
        EXPECT_FALSE(SelectSourceFile(window, path, FolderOption::Tested, kPosixPaths));
    }
    EXPECT_EQ(window.fields[PathField::Source], "/nc/kept.nc");
    EXPECT_EQ(window.settings.lastSourceFolder, "/nc");
    ASSERT_EQ(window.messages.size(), 2u);
    // The break is shown as a backslash and a letter, so the path stays on one line of the
    // message.
    EXPECT_EQ(window.messages[0].text, "改行を含むパスは使えません。\n/nc/a\\nb.nc");
    EXPECT_EQ(window.messages[1].text, "改行を含むパスは使えません。\n/nc/a\\rb.nc");
}

}  // namespace
