// Later starts of the program hand their file to the running one; launchers start it with a file.
#include <sys/stat.h>

#include <QDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <memory>

#include "gui/OpenRequests.h"
#include "platform/DesktopLaunchers.h"
#include "platform/SingleInstance.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using dotshift::testing::ScopedEnvironment;
using dotshift::testing::TempDir;
using Program = dotshift::testing::TestProgram;

namespace {

// Qt decodes the std::string as UTF-8, so the Japanese file names used below come through
// unchanged.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The running program of the test: the lock and the socket in a runtime folder of the test's
// own (a program the user has open is never touched), and the real main window taking requests.
struct RunningProgram {
    explicit RunningProgram(const QString& settingsPath)
        : instance(QStringLiteral("dotshift")),
          program(settingsPath),
          requests(instance, *program.main)
    {
    }
    // These fields are built in the order they are declared, whatever the initializer list says.
    // The requests object is handed the instance and the main window, so it must stay last; it is
    // then also the first to be destroyed.
    platform::SingleInstance instance;
    Program program;
    OpenRequests requests;

    // Empty until a file has been taken, so an empty result means that nothing has arrived yet.
    QString SourceField() const { return program.Edit(PathField::Source)->text(); }
};

}  // namespace

class OpenWithTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test and each data row, so no row sees the lock, socket or
    // settings of another.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        // The runtime folder gets mode 0700 because the XDG specification wants it open to its
        // owner alone.
        runtime_ = std::make_unique<TempDir>();
        ::chmod(runtime_->Folder().c_str(), 0700);
        environment_ = std::make_unique<ScopedEnvironment>();
        // Processes started by QProcess inherit this environment, so the copies started below look
        // for the lock and socket in the same folder as this process.
        environment_->Set("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_->Folder()));
        settings_ = Q(dir_->Path("dotshift.INI"));
    }
    void cleanup()
    {
        // The environment goes first, so it does not name a runtime folder that has already been
        // removed.
        environment_.reset();
        runtime_.reset();
        dir_.reset();
    }

    void secondStartWithAFileReachesTheRunningWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("absolute");
        // QProcess passes arguments without a shell. The space, the quotes and the dollar sign
        // reach the second copy as they stand and must survive the hand-over too.
        QTest::newRow("absolute path") << QStringLiteral("部品 1 '$x' \"q\".nc") << true;
        // The second copy is started in the file's folder and this process is not. The full path
        // expected below can therefore come only from a name resolved by the second copy.
        QTest::newRow("name in the current folder") << QStringLiteral("part.nc") << false;
    }
    void secondStartWithAFileReachesTheRunningWindow()
    {
        QFETCH(QString, name);
        QFETCH(bool, absolute);
        const QString expected = Q(dir_->Write(name.toStdString(), "X1\r\n"));
        const QString argument = absolute ? expected : name;
        RunningProgram first(settings_);
        QVERIFY(first.instance.IsFirst());
        QVERIFY(first.instance.Listen());
        // Checked before a second copy starts: with a socket elsewhere, the file could go to a
        // program the user has open.
        QVERIFY(platform::SingleInstance::ServerPath(QStringLiteral("dotshift"))
                    .startsWith(Q(runtime_->Folder())));
        // Another window has the focus when the file arrives.
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation is asynchronous. Without this wait, the last check could pass because the
        // main window had never lost the focus.
        QTRY_VERIFY(other.isActiveWindow());

        QProcess second;
        second.setWorkingDirectory(Q(dir_->Folder()));
        second.start(QStringLiteral(DOTSHIFT_APP), {argument});
        QTRY_COMPARE_WITH_TIMEOUT(first.SourceField(), expected, 10000);
        // The second copy must end by itself once the file is handed over; staying open would mean
        // that it had become a window of its own.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Taken as a drop: the recent list has it first, and the window is in front.
        QCOMPARE(Q(first.program.main->Settings().recentFiles[0]), expected);
        QTRY_VERIFY(first.program.main->isActiveWindow());
    }

    void secondStartWithoutAFileEndsAndRaisesTheWindow()
    {
        RunningProgram first(settings_);
        QVERIFY(first.instance.Listen());
        // Minimized, so that activating is not enough: the window has to be restored as well.
        first.program.main->showMinimized();
        QProcess second;
        second.start(QStringLiteral(DOTSHIFT_APP), {});
        // The event loop runs meanwhile: the first copy is in this process.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(!first.program.main->isMinimized());
        QTRY_VERIFY(first.program.main->isActiveWindow());
        QCOMPARE(first.SourceField(), QString());

        // Another user (another runtime folder) starts while this one's program runs.
        TempDir otherUser;
        ::chmod(otherUser.Folder().c_str(), 0700);
        // The first instance was built under the old value and keeps its lock. The new one looks
        // in the other folder and must find that lock free, which shows that the lock belongs to a
        // runtime folder and not to the whole machine.
        environment_->Set("XDG_RUNTIME_DIR", QByteArray::fromStdString(otherUser.Folder()));
        platform::SingleInstance theirs(QStringLiteral("dotshift"));
        QVERIFY(theirs.IsFirst());
    }

    void fileWaitsWhileAModalWindowIsOpen()
    {
        RunningProgram first(settings_);
        QVERIFY(first.instance.Listen());
        // The dialog is on the stack but has the main window as its parent. It must be declared
        // after the running program, so that it is destroyed first and the parent does not delete
        // it.
        QDialog dialog(first.program.main.get());
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);

        const QString part = Q(dir_->Write("part.nc", "X1\r\n"));
        QProcess second;
        second.start(QStringLiteral(DOTSHIFT_APP), {part});
        // The second copy ends although the file has not been opened yet: the waiting is done in
        // the running program and does not hold up the launcher.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
        // A QTRY check would pass at once here, as the field is still empty. The fixed wait runs
        // the event loop for half a second, in which a file opened too early would show.
        QTest::qWait(500);
        QCOMPARE(first.SourceField(), QString());
        dialog.close();
        QTRY_COMPARE(first.SourceField(), part);
    }

    void strayClientsAreDroppedAndTheNextOneServed()
    {
        RunningProgram first(settings_);
        QVERIFY(first.instance.Listen());
        const QString server = platform::SingleInstance::ServerPath(QStringLiteral("dotshift"));
        QLocalSocket stray;
        stray.connectToServer(server);
        // A local socket connects as soon as the listening side has room in its queue, so this
        // blocking wait works although server and client share one thread.
        QVERIFY(stray.waitForConnected(5000));
        stray.write("GET / HTTP/1.0\r\n\r\n");
        // The request is no hand-over message, so the server hangs up. The client does not close
        // the connection itself.
        QTRY_COMPARE(stray.state(), QLocalSocket::UnconnectedState);

        // A message that comes in pieces is put together.
        const QString part = Q(dir_->Write("part.nc", "X1\r\n"));
        const QByteArray message = platform::HandOverMessage(part);
        QLocalSocket client;
        client.connectToServer(server);
        QVERIFY(client.waitForConnected(5000));
        client.write(message.left(10));
        // The flush and the wait let the server read the first ten bytes alone. Without them both
        // pieces could arrive in one read, and the joining would go untested.
        client.flush();
        QTest::qWait(100);
        client.write(message.mid(10));
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE(first.SourceField(), part);

        QString file;
        // A path of 70000 letters is beyond what the parser accepts. It must be refused as
        // invalid, not reported as incomplete, which would keep the server waiting for more.
        QByteArray tooLong = platform::HandOverMessage(QString(70000, QLatin1Char('a')));
        QCOMPARE(platform::ParseHandOverMessage(tooLong, &file), platform::HandOverParse::Invalid);
        // One byte after a complete message spoils it; the extra byte is not ignored.
        QCOMPARE(platform::ParseHandOverMessage(message + "x", &file),
                 platform::HandOverParse::Invalid);
        // The first five bytes are a proper beginning, so the answer is to read on.
        QCOMPARE(platform::ParseHandOverMessage(message.left(5), &file),
                 platform::HandOverParse::Incomplete);
    }

    void secondStartsOnItsOwnWhenNoneAnswers()
    {
        // The lock is held, but nothing listens (a copy that hangs, or an older one).
        platform::SingleInstance silent(QStringLiteral("dotshift"));
        QVERIFY(silent.IsFirst());
        const std::string program = dir_->Path("dotshift");
        // The program is copied into the test's folder because it keeps dotshift.INI beside
        // itself, where the checks below read it.
        std::filesystem::copy_file(DOTSHIFT_APP, program);
        // A subfolder, so that the folder recorded in the settings differs from the one that holds
        // the program.
        const QString part = Q(dir_->Write("work/part.nc", "X1\r\n"));
        QProcess second;
        second.start(Q(program), {part});
        QVERIFY(second.waitForStarted(10000));
        // Still running after 3.5 seconds: the copy gave up on the silent one and stayed, where a
        // hand-over would have ended it.
        QVERIFY(!second.waitForFinished(3500));
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        // The settings are read only after the process has ended, when they have been written.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // It had the file: its settings name the file's folder as the last source folder.
        QVERIFY2(dir_->Read("dotshift.INI").find("DirPath=" + dir_->Path("work") + "\r\n") !=
                     std::string::npos,
                 dir_->Read("dotshift.INI").c_str());
    }

    void secondTakesThePlaceOfAFirstThatEnded()
    {
        // The first copy ends while the second waits for its answer.
        auto ending = std::make_unique<platform::SingleInstance>(QStringLiteral("dotshift"));
        QVERIFY(ending->IsFirst());
        const std::string program = dir_->Path("dotshift");
        std::filesystem::copy_file(DOTSHIFT_APP, program);
        QProcess second;
        second.start(Q(program), {});
        QVERIFY(second.waitForStarted(10000));
        // Gives the second copy time to find the lock taken and begin its wait before the lock is
        // released below.
        QTest::qWait(500);
        ending.reset();

        // Once it has waited, the second copy is the one that later starts hand their files to.
        QTest::qWait(2500);
        const QString part = Q(dir_->Write("part.nc", "X1\r\n"));
        QProcess third;
        third.start(Q(program), {part});
        // A blocking wait is enough here: the copy that takes the file is a process of its own and
        // does not need this one's event loop.
        QVERIFY(third.waitForFinished(10000));
        QCOMPARE(third.exitCode(), 0);
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        QVERIFY(second.waitForFinished(10000));
        QVERIFY2(dir_->Read("dotshift.INI").find("File1=" + part.toStdString() + "\r\n") !=
                     std::string::npos,
                 dir_->Read("dotshift.INI").c_str());
    }

    void launchersStartTheProgramWithTheFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            QSKIP("gio not found (Debian package libglib2.0-bin)");
        }
        // GLib's own reader of launchers runs them, from a folder that needs every kind of
        // quoting on the Exec line.
        const QString home = Q(dir_->Path("home"));
        const QString desktop = home + QStringLiteral("/Desktop");
        QVERIFY(QDir().mkpath(desktop));
        // The home and XDG folders all point into the test's folder, so the launchers written
        // below do not land on the user's own desktop or in the user's menus.
        environment_->Set("HOME", home.toUtf8());
        environment_->Set("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        environment_->Set("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        environment_->Set("XDG_DATA_DIRS", "/usr/share");
        // In an Exec line a double quote, backquote, dollar sign or backslash needs escaping, and
        // a percent sign must be doubled because it begins a field code. If $HOME were expanded,
        // for example, the path would name no file and the launch would fail.
        const QString folder = Q(dir_->Path("it's \"NC\" $HOME `x` 100% \\ ドット"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/dotshift");
        QVERIFY(QFile::copy(QStringLiteral(DOTSHIFT_APP), program));
        QVERIFY(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // An empty result means success. Between them, these two calls must write the three
        // launchers listed below.
        QVERIFY(!platform::CreateDesktopLauncher(program).has_value());
        QVERIFY(!platform::RegisterOpenWith(program).has_value());

        RunningProgram first(settings_);
        QVERIFY(first.instance.Listen());
        const QStringList launchers = {
            desktop + QStringLiteral("/NCドットシフト.desktop"),
            home + QStringLiteral("/.local/share/applications/dotshift-user.desktop"),
            home + QStringLiteral("/.local/share/Thunar/sendto/dotshift.desktop")};
        for (int i = 0; i < launchers.size(); ++i) {
            // Each launcher gets a file of its own, such as "部品 0 '$x'.nc" and then "部品 1
            // '$x'.nc". The path left in the field by the round before cannot pass for the new
            // one.
            const QString source = Q(dir_->Write("部品 " + std::to_string(i) + " '$x'.nc", "X1"));
            QProcess gio;
            // Messages from gio go to the test's own output, where they explain a failed launch.
            gio.setProcessChannelMode(QProcess::ForwardedChannels);
            gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), launchers[i], source});
            QVERIFY(gio.waitForFinished(10000));
            QCOMPARE(gio.exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(first.SourceField(), source, 10000);
        }
    }

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<TempDir> runtime_;
    std::unique_ptr<ScopedEnvironment> environment_;
    QString settings_;
};

// The macro creates the application object that the windows need. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(OpenWithTest)
#include "OpenWithTest.moc"
