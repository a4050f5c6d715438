#include <gtest/gtest.h>

#include <sys/stat.h>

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
    try {
        files::AtomicFileWriter writer(path, fs);
        const std::string_view bytes = kNew;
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
const std::set<std::string> kSteps = {"Lstat", "Readlink", "Mkstemp", "Write",
                                      "Fsync", "Close",    "Rename"};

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
        for (const char* step :
             {"Lstat", "Mkstemp", "Fchmod", "Write", "Fsync", "Close", "Rename"}) {
            EXPECT_TRUE(seen.count(step)) << target.name << " never calls " << step;
        }
        if (std::string(target.name) == "a symbolic link") {
            EXPECT_TRUE(seen.count("Readlink"));
        }

        for (std::size_t failing = 0; failing < recorder.calls.size(); ++failing) {
            const std::string& call = recorder.calls[failing];
            if (call == "Unlink") {
                continue;
            }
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
    EXPECT_EQ(fifo->Error(), 0);
    const auto loop = WriteNew(dir.Path("loop-a"), fs);
    ASSERT_TRUE(loop.has_value());
    EXPECT_EQ(loop->Error(), ELOOP);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path("fifo")));
    EXPECT_EQ(TemporaryFilesIn(dir.Folder()), "");
}

}  // namespace
