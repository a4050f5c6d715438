/*
 * Calls BrowseOutputFolder with a fake window and a lambda that stands for the folder dialog. The
 * lambda records the prompt and the start folder it is given and returns the row's answer; the
 * test then compares the setting, the field and the messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/BrowseOutputFolder.h"
#include "support/FakeMainView.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::FakeMainView;
using dotshift::testing::TempDir;

namespace {

TEST(BrowseOutputFolder, SetsTheOutputFolderAndTheFieldWhateverTheAnswer)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string chgPath;
        std::optional<std::string> chosen;
        std::string expectedStart;
        std::string expected;
    };
    const std::string existing = dir.Folder();
    const std::string gone = dir.Path("deleted");
    // A cancel keeps a folder that exists, but a folder that is gone is replaced by an empty path,
    // which is also where the dialog then starts.
    for (const auto& row : {Row{"confirmed", existing, "/out", existing, "/out"},
                            Row{"cancelled", existing, std::nullopt, existing, existing},
                            Row{"cancelled, folder gone", gone, std::nullopt, "", ""},
                            Row{"confirmed, folder gone", gone, "/", "", "/"},
                            Row{"line break refused", existing, "/a\nb", existing, existing}}) {
        FakeMainView window;
        window.settings.outputFolder = row.chgPath;
        // Matches no expected value, so a field left alone, even after a cancel, would show.
        window.fields[PathField::OutputFolder] = "/typed/folder/";
        std::string prompt;
        std::string start;
        BrowseOutputFolder(window, [&](const std::string& p, const std::string& s) {
            prompt = p;
            start = s;
            return row.chosen;
        });
        EXPECT_EQ(prompt, "現ﾃﾞｨﾚｸﾄﾘ " + row.chgPath) << row.name;
        EXPECT_EQ(start, row.expectedStart) << row.name;
        EXPECT_EQ(window.settings.outputFolder, row.expected) << row.name;
        EXPECT_EQ(window.fields[PathField::OutputFolder], row.expected) << row.name;
        const bool refused = row.chosen && row.chosen->find('\n') != std::string::npos;
        ASSERT_EQ(window.messages.size(), refused ? 1u : 0u) << row.name;
        if (refused) {
            // The message spells the line break as a backslash and an n, so the path stays on one
            // line.
            EXPECT_EQ(window.messages[0].text, "改行を含むパスは使えません。\n/a\\nb");
        }
    }
}

}  // namespace
