/*
 * Checks which files on disk are accepted as a settings file and what comes back for the others.
 * The result has two parts, the bytes and an optional message: a refusal carries no bytes, and a
 * missing file is not a refusal but simply empty. Each test builds its files in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/SettingsFileReader.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::TempDir;

namespace {

TEST(ReadSettingsFile, MissingFileIsAFirstStartAndARegularFileIsRead)
{
    TempDir dir;
    const SettingsFileContents missing = ReadSettingsFile(dir.Path("dotshift.INI"));
    EXPECT_EQ(missing.refused, std::nullopt);
    EXPECT_EQ(missing.bytes, "");

    // The limit is inclusive: exactly kMaxSettingsBytes are read whole, and one byte more is
    // refused in the next test.
    const std::string exactlyAllowed(kMaxSettingsBytes, 'a');
    dir.Write("full.INI", exactlyAllowed);
    const SettingsFileContents full = ReadSettingsFile(dir.Path("full.INI"));
    EXPECT_EQ(full.refused, std::nullopt);
    EXPECT_EQ(full.bytes, exactlyAllowed);

    // Through a link too: the link is where the user keeps it.
    dir.Write("real.INI", "[Main]\r\nReng=3\r\n");
    std::filesystem::create_symlink(dir.Path("real.INI"), dir.Path("linked.INI"));
    EXPECT_EQ(ReadSettingsFile(dir.Path("linked.INI")).bytes, "[Main]\r\nReng=3\r\n");
}

TEST(ReadSettingsFile, RefusesWhatIsNoSettingsFileWithoutWaitingOrReading)
{
    TempDir dir;
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(dir.Path("fifo.INI").c_str(), 0600), 0);
    // Reached through a link, so the kind must be judged by the target; reading /dev/zero would
    // never come to an end.
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero.INI"));
    std::filesystem::create_directory(dir.Path("folder.INI"));
    dir.Write("large.INI", std::string(kMaxSettingsBytes + 1, 'a'));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"fifo.INI", "は通常のファイルではありません (FIFO)"},
        {"zero.INI", "は通常のファイルではありません (デバイス)"},
        {"folder.INI", "は通常のファイルではありません (フォルダ)"},
        {"large.INI", "は大きすぎます (1,048,577 バイト、設定ファイルは 1,048,576 バイトまで)"},
    };
    for (const auto& [name, why] : cases) {
        const SettingsFileContents contents = ReadSettingsFile(dir.Path(name));
        ASSERT_TRUE(contents.refused.has_value()) << name;
        EXPECT_EQ(*contents.refused, "設定ファイル " + dir.Path(name) + " " + why);
        EXPECT_EQ(contents.bytes, "") << name;
    }
}

}  // namespace
