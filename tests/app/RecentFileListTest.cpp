/*
 * Checks how the five slots for recent files in AppSettings change when a file is added or opened,
 * and how the menu follows them. A table of lists before and after drives the plain list function.
 * The tests of the menu and of opening go through FakeMainView, whose settings, path fields,
 * captions and messages are read back afterwards. TempDir supplies real files, since the outcome
 * of opening one depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RecentFileList.h"
#include "support/FakeMainView.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::FakeMainView;
using dotshift::testing::TempDir;

namespace {

using List = std::vector<std::string>;

// Copies the five slots into a vector so that one assertion can compare, and on failure print, the
// whole list. The indices are written out, so a change in the number of slots has to be followed
// here.
List Entries(const AppSettings& s)
{
    return {s.recentFiles[0], s.recentFiles[1], s.recentFiles[2], s.recentFiles[3],
            s.recentFiles[4]};
}

// The loop runs over the slots and not over `entries`, so `entries` must be at least as long as
// recentFiles; a shorter list would be read past its end. An empty string marks an unused slot.
void SetEntries(AppSettings& s, const List& entries)
{
    for (std::size_t i = 0; i < s.recentFiles.size(); ++i) {
        s.recentFiles[i] = entries[i];
    }
}

// Entries move down one place until the first slot that is empty or already holds the added text,
// and that slot is overwritten. Adding d to a b c d e moves a, b and c and leaves e alone; in a,
// empty, c the gap takes a, so c stays where it is.
TEST(AddRecentFile, MovesOnlyTheEntriesAboveThePlaceItTakes)
{
    struct Row {
        const char* name;
        List before;
        std::string added;
        List after;
    };
    const std::vector<Row> rows = {
        {"empty list", {"", "", "", "", ""}, "D:\\nc\\a.nc", {"D:\\nc\\a.nc", "", "", "", ""}},
        {"full list drops the last", {"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
        {"present entry moves up", {"a", "b", "c", "d", "e"}, "d", {"d", "a", "b", "c", "e"}},
        {"first entry stays", {"a", "b", "c", "d", "e"}, "a", {"a", "b", "c", "d", "e"}},
        {"gap stops the shift", {"a", "", "c", "", ""}, "f", {"f", "a", "c", "", ""}},
        {"letter case counts",
         {"D:\\nc\\a.nc", "", "", "", ""},
         "D:\\NC\\A.NC",
         {"D:\\NC\\A.NC", "D:\\nc\\a.nc", "", "", ""}},
    };
    for (const auto& row : rows) {
        AppSettings settings;
        SetEntries(settings, row.before);
        AddRecentFile(settings, row.added);
        EXPECT_EQ(Entries(settings), row.after) << row.name;
    }
}

TEST(RecentMenu, ShowsNonEmptyEntriesAndNeverHidesItems)
{
    FakeMainView window;
    AddRecentFile(window, "D:\\nc\\a.nc");
    EXPECT_EQ(window.recentCaptions[0], "&1 D:\\nc\\a.nc");
    EXPECT_TRUE(window.recentSeparatorShown);
    EXPECT_EQ(window.recentCaptions[1], "");

    // The slots of x and z are 0 and 2. Items keep the index of their slot, so z is numbered 2 + 1
    // = 3; counting only the items shown would have given &2.
    SetEntries(window.settings, {"x", "", "z", "", ""});
    const auto items = RecentMenuItems(window.settings);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].index, 2);
    EXPECT_EQ(items[1].caption, "&3 z");
}

TEST(OpenRecentFile, TakesAnExistingFileAndIgnoresTheRest)
{
    TempDir dir;
    const std::string kept = dir.Write("keep.nc", "X1");
    const std::string gone = dir.Path("gone.nc");
    FakeMainView window;
    window.settings.outputExtension = "NC1";
    // One slot each for a file that exists, a path that was never written and a folder, so both
    // refusals concern entries that are in the list.
    SetEntries(window.settings, {"a", "b", kept, gone, dir.Folder()});

    // Planted values: a refused open that touched the fields would show up in the assertions
    // below.
    window.fields[PathField::Source] = "/previous/part.nc";
    window.fields[PathField::OutputName] = "part";
    OpenRecentFile(window, gone);
    OpenRecentFile(window, dir.Folder());
    // Each is said, in the program's file-error box; fields and list stay as they were.
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].text, "ファイル " + gone + " は見つかりません");
    EXPECT_EQ(window.messages[0].caption, "確認");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(window.messages[1].text, "ファイル " + dir.Folder() + " は見つかりません");
    EXPECT_EQ(window.fields[PathField::Source], "/previous/part.nc");
    EXPECT_EQ(window.fields[PathField::OutputName], "part");
    EXPECT_EQ(Entries(window.settings), (List{"a", "b", kept, gone, dir.Folder()}));

    window.settings.outputFolderFollowsSource = "Y";  // not looked at for recent files
    // This folder must give way to that of the opened file, while /out must reach the output field
    // unchanged.
    window.settings.lastSourceFolder = "/elsewhere";
    window.settings.outputFolder = "/out";
    OpenRecentFile(window, kept);
    EXPECT_EQ(window.fields[PathField::Source], kept);
    EXPECT_EQ(window.fields[PathField::OutputFolder], "/out");
    // The name loses its extension, keep.nc to keep, and the extension field is filled from the
    // settings, not from the source file.
    EXPECT_EQ(window.fields[PathField::OutputName], "keep");
    EXPECT_EQ(window.fields[PathField::OutputExtension], "NC1");
    EXPECT_EQ(window.settings.lastSourceFolder, dir.Folder());
    // The opened file leaves slot 2 for the top, a and b move down, and the entries below stay,
    // even the one whose file is missing. Slot 2 now holds b, hence the caption &3 b.
    EXPECT_EQ(Entries(window.settings), (List{kept, "a", "b", gone, dir.Folder()}));
    EXPECT_EQ(window.recentCaptions[2], "&3 b");
}

// The shift overwrites the very slot the path came from: at position 2 it holds b.nc before the
// top slot is written, so the path must not be read from there any more. Position 0 covers the
// case in which nothing moves.
TEST(OpenRecentFile, EveryMenuPositionMovesItsEntryToTheTop)
{
    TempDir dir;
    List files;
    for (const char* name : {"a.nc", "b.nc", "c.nc", "d.nc", "e.nc"}) {
        files.push_back(dir.Write(name, "X1"));
    }
    for (std::size_t position = 0; position < files.size(); ++position) {
        FakeMainView window;
        SetEntries(window.settings, files);
        // As the menu does: the entry itself, inside the list that is about to shift.
        OpenRecentFile(window, window.settings.recentFiles[position]);
        List expected = files;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(position));
        // Inserts from `files`, since the erase has already taken the entry out of `expected`.
        expected.insert(expected.begin(), files[position]);
        EXPECT_EQ(Entries(window.settings), expected) << "position " << position;
        EXPECT_EQ(window.fields[PathField::Source], files[position]);
    }
}

}  // namespace
