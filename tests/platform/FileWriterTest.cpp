/*
 * Checks that writing a file either replaces its whole contents or leaves the old ones in place
 * with a problem that names the path and the reason. The first two tests use the real file system,
 * with targets that can and cannot be written. The last records the system calls of one successful
 * write, then repeats the write once per recorded call with that call made to fail.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QString>

#include "platform/FileWriter.h"
#include "support/FailingFileSystem.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::FailingFileSystem;
using dotshift::testing::TempDir;
using dotshift::testing::TemporaryFilesIn;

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
    // The explicit length keeps the NUL byte, at which a plain C string would end; together with
    // 0xFF it shows that contents are written as bytes, not as text.
    EXPECT_EQ(platform::WriteFileAtomically(Q(dir.Path("old.INI")), std::string("\0\xFF", 2)),
              std::nullopt);
    EXPECT_EQ(dir.Read("old.INI"), std::string("\0\xFF", 2));

    // Through a symbolic link, into the file it names.
    std::filesystem::create_symlink("old.INI", dir.Path("link.INI"));
    // The link must still be a link afterwards: replacing it by name would leave old.INI with its
    // former contents.
    EXPECT_EQ(platform::WriteFileAtomically(Q(dir.Path("link.INI")), "b"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.INI")));
    EXPECT_EQ(dir.Read("old.INI"), "b");
}

TEST(WriteFileAtomically, FailureNamesThePathAndTheReasonAndKeepsTheOldFile)
{
    TempDir dir;
    // A plain file where a folder should be stops even a privileged user.
    dir.Write("blocker", "x");
    // The path runs through a plain file, hence ENOTDIR as the reason below.
    const std::string target = dir.Path("blocker/dotshift.INI");
    const auto blocked = platform::WriteFileAtomically(Q(target), "new");
    ASSERT_TRUE(blocked.has_value());
    EXPECT_EQ(blocked->message, target + " に書き込めません");
    EXPECT_EQ(blocked->reason, std::strerror(ENOTDIR));

    // A folder in the file's place is not replaced by a file.
    std::filesystem::create_directories(dir.Path("folder.INI/inside"));
    const std::string folderTarget = dir.Path("folder.INI");
    const auto folder = platform::WriteFileAtomically(Q(folderTarget), "new");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->message, folderTarget + " に書き込めません");
    EXPECT_EQ(folder->reason, "not a regular file (a folder)");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.INI/inside")));
}

TEST(WriteFileAtomically, EveryFailingSystemCallLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.Write("dotshift.INI", "[Main]\r\nold=1\r\n");
    FailingFileSystem recorder;
    // Nothing is made to fail here, so the recorder ends up with the full sequence of calls. The
    // loop uses positions in that list as the calls to break.
    ASSERT_EQ(platform::WriteFileAtomically(Q(path), "[Main]\r\nnew=2\r\n", recorder),
              std::nullopt);

    for (std::size_t failing = 0; failing < recorder.calls.size(); ++failing) {
        const std::string& call = recorder.calls[failing];
        if (call == "Unlink" || call == "Fchmod" || call == "Fchown" || call == "Listxattr" ||
            call == "Getxattr" || call == "Fsetxattr") {
            continue;  // cleaning up, and best-effort steps
        }
        // Each pass starts from the same old file as the recorded run, so the calls before the
        // failing one come in the same order.
        dir.Write("dotshift.INI", "[Main]\r\nold=1\r\n");
        FailingFileSystem fs(static_cast<int>(failing), ENOSPC);
        const auto problem = platform::WriteFileAtomically(Q(path), "[Main]\r\nnew=2\r\n", fs);
        ASSERT_TRUE(problem.has_value()) << call;
        // The reason has to be that of the injected error, not of a later cleanup step.
        EXPECT_EQ(problem->reason, std::strerror(ENOSPC)) << call;
        EXPECT_EQ(dir.Read("dotshift.INI"), "[Main]\r\nold=1\r\n") << call;
        EXPECT_EQ(TemporaryFilesIn(dir.Folder()), "") << call;
    }
}

}  // namespace
