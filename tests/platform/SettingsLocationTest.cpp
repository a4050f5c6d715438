#include <gtest/gtest.h>

#include <filesystem>

#include <QString>

#include "platform/SettingsLocation.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::TempDir;

namespace {

QString Q(const std::string& path)
{
    return QString::fromStdString(path);
}

TEST(SettingsLocation, InstalledProgramKeepsSettingsInTheUsersFolderAndCreatesIt)
{
    TempDir config;
    const QString path =
        platform::SettingsFilePathFor(QStringLiteral("/usr/bin/dotshift"), Q(config.Path("cfg")));
    EXPECT_EQ(path, Q(config.Path("cfg/dotshift/dotshift.INI")));
    EXPECT_TRUE(std::filesystem::is_directory(config.Path("cfg/dotshift")));
}

TEST(SettingsLocation, PortableProgramKeepsSettingsBesideItself)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path("app"));
    EXPECT_EQ(platform::SettingsFilePathFor(Q(dir.Path("app/dotshift")), Q(dir.Path("cfg"))),
              Q(dir.Path("app/dotshift.INI")));
}

}  // namespace
