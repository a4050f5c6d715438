/*
 * Checks where the program looks for its settings, given the path of its executable and the user's
 * configuration folder. An executable in /usr/bin gets a file under the configuration folder,
 * while one elsewhere gets a file beside itself. The last test asks the same question from a child
 * process without write permission, which sends its answer back through a pipe.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
    // Neither "cfg" nor the folder inside it exists beforehand, so the call itself has to create
    // both.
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

// The settings path as a user who may write neither the file nor its folder sees it: nobody,
// when the test runs as root (for whom every file is writable).
std::string SettingsPathAsAnotherUser(const std::string& executable, const std::string& config)
{
    int answer[2];
    if (::pipe(answer) != 0) {
        return {};
    }
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        // The group goes first: after setuid the process would no longer be allowed to change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(1);
        }
        const std::string path =
            platform::SettingsFilePathFor(Q(executable), Q(config)).toStdString();
        [[maybe_unused]] const ssize_t written = ::write(answer[1], path.data(), path.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string path;
    char buffer[4096];
    // Reads until end of file, which comes once every write end is closed; that is why the parent
    // closes its own copy first.
    for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) {
        path.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Empty when the pipe could not be made or the child could not change user, so the caller's
    // comparison fails.
    return path;
}

TEST(SettingsLocation, ExistingFileBesideTheProgramIsTheSettingsFileEvenWhenReadOnly)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path("app"));
    dir.Write("app/dotshift.INI", "[Main]\r\nReng=3\r\n");
    ::chmod(dir.Path("app/dotshift.INI").c_str(), 0444);
    ::chmod(dir.Path("app").c_str(), 0555);
    ::chmod(dir.Folder().c_str(), 0777);  // the other user makes the configuration folder here
    // The configuration folder could be created here, yet the existing file still decides the
    // path.
    EXPECT_EQ(SettingsPathAsAnotherUser(dir.Path("app/dotshift"), dir.Path("cfg")),
              dir.Path("app/dotshift.INI"));
    ::chmod(dir.Path("app").c_str(), 0755);
}

}  // namespace
