#include <gtest/gtest.h>

#include <filesystem>

#include <QString>

#include "platform/FileWriter.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::TempDir;

namespace {

QString Q(const std::string& path)
{
    return QString::fromStdString(path);
}

TEST(WriteFileAtomically, ReplacesTheFileWhole)
{
    TempDir dir;
    EXPECT_EQ(platform::WriteFileAtomically(Q(dir.Path("new.INI")), "a\r\n"), std::nullopt);
    EXPECT_EQ(dir.Read("new.INI"), "a\r\n");
    dir.Write("old.INI", "old contents");
    EXPECT_EQ(platform::WriteFileAtomically(Q(dir.Path("old.INI")), std::string("\0\xFF", 2)),
              std::nullopt);
    EXPECT_EQ(dir.Read("old.INI"), std::string("\0\xFF", 2));
    EXPECT_EQ(platform::ReadWholeFile(Q(dir.Path("old.INI"))), std::string("\0\xFF", 2));
    EXPECT_EQ(platform::ReadWholeFile(Q(dir.Path("missing.INI"))), std::nullopt);
}

TEST(WriteFileAtomically, FailureNamesThePathAndKeepsTheOldFile)
{
    TempDir dir;
    // A plain file where a folder should be stops even a privileged user.
    dir.Write("blocker", "x");
    const std::string target = dir.Path("blocker/dotshift.INI");
    EXPECT_EQ(platform::WriteFileAtomically(Q(target), "new"), target + " に書き込めません");

    // A folder in the file's place is not replaced by a file.
    std::filesystem::create_directories(dir.Path("folder.INI/inside"));
    const std::string folderTarget = dir.Path("folder.INI");
    EXPECT_EQ(platform::WriteFileAtomically(Q(folderTarget), "new"),
              folderTarget + " に書き込めません");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.INI/inside")));
}

}  // namespace
