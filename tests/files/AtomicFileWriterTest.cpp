/*
 * Tests that a file is replaced completely or not at all: after a failed write the old contents
 * are still there and no temporary file is left. The writer makes its system calls through a
 * FileSystem object, which the tests replace with versions that record calls, fail a chosen one or
 * report other owners. WriteNew drives the writer in the required order, pieces first and Commit
 * last, and turns its exception into a value. Further tests cover permissions, special files,
 * symbolic links, attributes and ACLs on real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "files/AtomicFileWriter.h"
#include "support/FailingFileSystem.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::FailingFileSystem;
using dotshift::testing::TempDir;
using dotshift::testing::TemporaryFilesIn;

namespace {

constexpr const char* kOld = "old contents\r\n";
constexpr const char* kNew = "X1.000\r\nY2.000\r\n";

// Writes as the programs do: in pieces, then commits.
std::optional<files::FileWriteError> WriteNew(const std::string& path, files::FileSystem& fs)
{
    // The writer is built inside the try block, so an error while it opens its files is returned
    // like one from Write or Commit. Leaving the block also destroys the writer before a test
    // looks for temporary files.
    try {
        files::AtomicFileWriter writer(path, fs);
        const std::string_view bytes = kNew;
        // The first eight bytes are the whole first line with its line end, so the two writes
        // split the text between lines.
        writer.Write(bytes.substr(0, 8));
        writer.Write(bytes.substr(8));
        writer.Commit();
        return std::nullopt;
    } catch (const files::FileWriteError& error) {
        return error;
    }
}

// Steps whose failure must stop the write; the owner and permissions are set as far as the file
// system allows.
const std::set<std::string> kSteps = {"Lstat", "Stat",  "Readlink", "Mkstemp",
                                      "Write", "Fsync", "Close",    "Rename"};

// A first run without failures records the system calls; then the write is repeated once for each
// recorded call, with that call failing.
TEST(AtomicFileWriter, EveryFailingStepLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path("real"));
    std::filesystem::create_symlink("real/file.nc", dir.Path("link.nc"));
    struct Target {
        const char* name;
        std::string path;  // what is written
        std::string file;  // the file that holds the bytes
        bool existed;
    };
    for (const auto& target :
         {Target{"an existing file", dir.Path("real/file.nc"), "real/file.nc", true},
          Target{"a symbolic link", dir.Path("link.nc"), "real/file.nc", true},
          Target{"a new file", dir.Path("real/new.nc"), "real/new.nc", false}}) {
        auto reset = [&] {
            std::filesystem::remove(dir.Path("real/new.nc"));
            dir.Write("real/file.nc", kOld);
        };
        reset();
        FailingFileSystem recorder;
        ASSERT_EQ(WriteNew(target.path, recorder), std::nullopt) << target.name;
        std::set<std::string> seen(recorder.calls.begin(), recorder.calls.end());
        // Were one of these calls never made, the loop below would not try its failure and the
        // test would pass without having checked it.
        for (const char* step :
             {"Lstat", "Mkstemp", "Fchmod", "Write", "Fsync", "Close", "Rename"}) {
            EXPECT_TRUE(seen.count(step)) << target.name << " never calls " << step;
        }
        if (std::string(target.name) == "a symbolic link") {
            EXPECT_TRUE(seen.count("Readlink"));
        }

        for (std::size_t failing = 0; failing < recorder.calls.size(); ++failing) {
            const std::string& call = recorder.calls[failing];
            // Passed over because a temporary file whose removal is made to fail stays behind,
            // against the check below.
            if (call == "Unlink") {
                continue;
            }
            // Each run starts from the same files, so its calls match the recorded ones up to the
            // failing index.
            reset();
            FailingFileSystem fs(static_cast<int>(failing));
            const auto error = WriteNew(target.path, fs);
            const std::string where =
                std::string(target.name) + ", " + call + " #" + std::to_string(failing);
            if (kSteps.count(call)) {
                ASSERT_TRUE(error.has_value()) << where;
                EXPECT_EQ(error->Error(), EIO) << where;
                EXPECT_EQ(error->Reason(), std::strerror(EIO)) << where;
                if (target.existed) {
                    EXPECT_EQ(dir.Read(target.file), kOld) << where;
                } else {
                    EXPECT_FALSE(std::filesystem::exists(dir.Path(target.file))) << where;
                }
            } else {
                EXPECT_EQ(error, std::nullopt) << where;
                EXPECT_EQ(dir.Read(target.file), kNew) << where;
            }
            EXPECT_EQ(TemporaryFilesIn(dir.Folder()), "") << where;
            // The new file must take the place of the file behind the link; renaming onto the link
            // itself would turn it into a regular file.
            EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.nc"))) << where;
        }
    }
}

TEST(AtomicFileWriter, KeepsThePermissionsOfTheFileItReplaces)
{
    TempDir dir;
    dir.Write("file.nc", kOld);
    ::chmod(dir.Path("file.nc").c_str(), 0751);
    FailingFileSystem fs;
    ASSERT_EQ(WriteNew(dir.Path("file.nc"), fs), std::nullopt);
    struct stat info {};
    ::stat(dir.Path("file.nc").c_str(), &info);
    // The mask drops the file type and keeps the permission bits. mkstemp creates files with 0600,
    // so 0751 can only have been carried over from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0751u);
    EXPECT_EQ(dir.Read("file.nc"), kNew);
}

TEST(AtomicFileWriter, RefusesWhatIsNoRegularFileAndFollowsNoLinkLoop)
{
    TempDir dir;
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    std::filesystem::create_symlink("loop-b", dir.Path("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.Path("loop-b"));
    FailingFileSystem fs;
    const auto fifo = WriteNew(dir.Path("fifo"), fs);
    ASSERT_TRUE(fifo.has_value());
    EXPECT_EQ(fifo->Reason(), "not a regular file (a FIFO)");
    // No system call failed here, so there is no error number and the reason alone tells what is
    // wrong.
    EXPECT_EQ(fifo->Error(), 0);
    const auto loop = WriteNew(dir.Path("loop-a"), fs);
    ASSERT_TRUE(loop.has_value());
    EXPECT_EQ(loop->Error(), ELOOP);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path("fifo")));
    EXPECT_EQ(TemporaryFilesIn(dir.Folder()), "");
}

// The link and folder owners that a second user on the machine would give, without one: the
// real calls, with the owners and the folder's mode reported as the test says.
class OwnersFileSystem : public FailingFileSystem {
public:
    std::string link;
    uid_t linkOwner = 0;
    uid_t folderOwner = 0;
    mode_t folderMode = 01777;

    int Lstat(const char* path, struct stat& info) override
    {
        const int result = FailingFileSystem::Lstat(path, info);
        // The path is compared as text, so link must be spelled just as the test passes it to the
        // writer.
        if (result == 0 && path == link) {
            info.st_uid = linkOwner;
        }
        return result;
    }
    int Stat(const char* path, struct stat& info) override
    {
        const int result = FailingFileSystem::Stat(path, info);
        std::string folder = path;
        // The folder may be asked for with a slash at its end, which parent_path does not have;
        // the size check keeps the root folder from becoming empty.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        if (result == 0 && folder == std::filesystem::path(link).parent_path().string()) {
            info.st_uid = folderOwner;
            // Keeps the file type and replaces the twelve mode bits: 040755 with folderMode 01777
            // becomes 041777, still a folder.
            info.st_mode = (info.st_mode & ~07777) | folderMode;
        }
        return result;
    }
};

// A link is refused only when everything comes together: the folder is sticky and writable by
// everyone, and the link belongs neither to the writing user nor to the folder's owner. Each later
// row changes one of these and must be followed. Linux applies the same rule under its
// protected_symlinks setting.
TEST(AtomicFileWriter, FollowsNoLinkThatAnotherUserLeftInAFolderOpenToEveryone)
{
    const uid_t me = ::geteuid();
    // These ids are only reported, never set on a file, so no such users need exist; they just
    // have to differ from each other and from me.
    const uid_t other = me + 4242;
    const uid_t third = me + 4343;
    struct Row {
        const char* name;
        uid_t linkOwner;
        uid_t folderOwner;
        mode_t folderMode;
        bool followed;
    };
    for (const auto& row : {
             Row{"another user's link in a shared sticky folder", other, third, 01777, false},
             Row{"the folder owner's link", other, other, 01777, true},
             Row{"my own link", me, third, 01777, true},
             Row{"a folder without the sticky bit", other, third, 0777, true},
             Row{"a sticky folder only its owner writes", other, third, 01755, true},
         }) {
        TempDir dir;
        dir.Write("victim", kOld);
        std::filesystem::create_directories(dir.Path("shared"));
        std::filesystem::create_symlink(dir.Path("victim"), dir.Path("shared/out.nc"));
        OwnersFileSystem fs;
        fs.link = dir.Path("shared/out.nc");
        fs.linkOwner = row.linkOwner;
        fs.folderOwner = row.folderOwner;
        fs.folderMode = row.folderMode;
        const auto error = WriteNew(dir.Path("shared/out.nc"), fs);
        if (row.followed) {
            EXPECT_EQ(error, std::nullopt) << row.name;
            EXPECT_EQ(dir.Read("victim"), kNew) << row.name;
        } else {
            ASSERT_TRUE(error.has_value()) << row.name;
            EXPECT_EQ(error->Error(), EACCES);
            EXPECT_NE(error->Reason().find("symbolic link of another user"), std::string::npos)
                << error->Reason();
            EXPECT_EQ(dir.Read("victim"), kOld) << row.name;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("shared/out.nc"))) << row.name;
        EXPECT_EQ(TemporaryFilesIn(dir.Folder()), "") << row.name;
    }
}

// A file system that takes user attributes but no ACL, as some network shares do.
class NoAclFileSystem : public FailingFileSystem {
public:
    int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override
    {
        if (std::string(name) == "system.posix_acl_access") {
            // Fails as the real call does, with -1 and errno set; the other attributes still go
            // through.
            errno = ENOTSUP;
            return -1;
        }
        return FailingFileSystem::Fsetxattr(fd, name, value, size);
    }
};

TEST(AtomicFileWriter, KeepsTheAclAndUserAttributesAndNeverWidensAccess)
{
    // user::rw-, user:65534:rw-, group::r--, mask::rw-, other::---, in the kernel's xattr form.
    const std::string acl(
        "\x02\0\0\0"
        "\x01\0\x06\0\xff\xff\xff\xff"
        "\x02\0\x06\0\xfe\xff\0\0"
        "\x04\0\x04\0\xff\xff\xff\xff"
        "\x10\0\x06\0\xff\xff\xff\xff"
        "\x20\0\0\0\xff\xff\xff\xff",
        44);
    auto attribute = [](const std::string& path, const char* name) {
        std::string value(256, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
        // A missing attribute gives a negative size, which is told apart from an empty value by
        // the text (none).
        return size < 0 ? std::string("(none)") : value.substr(0, static_cast<std::size_t>(size));
    };
    auto groupBits = [](const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & S_IRWXG;
    };
    for (const bool aclTaken : {true, false}) {
        TempDir dir;
        const std::string file = dir.Write("file.nc", kOld);
        ::chmod(file.c_str(), 0640);
        if (::setxattr(file.c_str(), "user.tag", "machine 3", 9, 0) != 0 ||
            ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
            GTEST_SKIP() << "this file system takes no attributes or ACLs: "
                         << std::strerror(errno);
        }
        // On a file with an ACL the group bits of the mode show the mask, here rw-, and not the
        // owning group's own entry, which is r--.
        ASSERT_EQ(groupBits(file), static_cast<mode_t>(S_IRGRP | S_IWGRP));  // the mask
        NoAclFileSystem noAcl;
        FailingFileSystem system;
        // The cast gives both branches the common base type, without which the conditional would
        // not compile.
        ASSERT_EQ(WriteNew(file, aclTaken ? static_cast<files::FileSystem&>(system) : noAcl),
                  std::nullopt);
        EXPECT_EQ(dir.Read("file.nc"), kNew);
        EXPECT_EQ(attribute(file, "user.tag"), "machine 3");
        if (aclTaken) {
            EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
            EXPECT_EQ(groupBits(file), static_cast<mode_t>(S_IRGRP | S_IWGRP));
        } else {
            // The named user's access is lost with the ACL; the group may not gain the mask's.
            EXPECT_EQ(attribute(file, "system.posix_acl_access"), "(none)");
            // Copying the mode bits alone would give 0660 and let the group write; its own ACL
            // entry only lets it read, so 0640 is right.
            EXPECT_EQ(groupBits(file), static_cast<mode_t>(S_IRGRP));
        }
    }
}

}  // namespace
