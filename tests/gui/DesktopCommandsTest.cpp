// The file menu's shortcut commands and the help menu, run under a home folder of the test's own.
#include <sys/stat.h>

#include <QAction>
#include <QMenu>
#include <QDirIterator>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "ProgramInfo.h"
#include "app/DesktopEntry.h"
#include "gui/HelpCommands.h"
#include "platform/DesktopLaunchers.h"
#include "platform/Homepage.h"
#include "support/ModalAnswerer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::ScopedEnvironment;
using dotshift::testing::TempDir;
using Program = dotshift::testing::TestProgram;

namespace {

// std::string paths are read as UTF-8 here, which keeps the Japanese file and folder names of
// these tests intact.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Every file below the folder, as paths relative to it.
QStringList FilesBelow(const QString& folder)
{
    // The Hidden filter is needed because most of what the tests look for lies below ~/.config and
    // ~/.local; without it the iterator would not even descend into those dot folders. System adds
    // entries such as broken symbolic links, so a stray one would show up too.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    // Directory order is unspecified. Sorting by character code makes the result comparable with a
    // fixed list: the dot folders come before デスクトップ, and "Thunar" with its capital comes before
    // "applications".
    files.sort();
    return files;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty one, so a comparison
    // with real content fails instead of stopping the helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// desktop-file-validate's complaints (it prints warnings and hints and still exits 0).
QString ValidatorComplaints(const QString& desktopFile)
{
    QProcess validator;
    // The channel mode has to be set before start(); readAll() then returns what the tool wrote to
    // either stream.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("desktop-file-validate"), {desktopFile});
    // waitForFinished() is also false when the tool could not be started at all, so that case ends
    // here too, without reading an exit code that means nothing.
    if (!validator.waitForFinished(30000)) {
        return QStringLiteral("desktop-file-validate did not finish");
    }
    const QString output = QString::fromUtf8(validator.readAll());
    // The suffix makes the result non-empty for a failing exit status even if the tool printed
    // nothing. Callers can therefore treat an empty string as "no complaints".
    return validator.exitCode() == 0 ? output : output + QStringLiteral("(exit status not 0)");
}

// A desktop opener (xdg-open) of the test's own, first on the PATH: it notes what it was asked to
// open and answers with the exit status it is given, as the real one does when it finds no
// browser (3).
class FakeOpener {
public:
    // Writes the script, makes it executable and puts its folder on the PATH through the caller's
    // ScopedEnvironment. Building a second opener on the same TempDir overwrites the script with
    // the new exit status; the PATH then names the folder twice, which changes nothing.
    FakeOpener(const TempDir& dir, ScopedEnvironment& environment, int exitStatus)
        : log_(Q(dir.Path("opened.txt")))
    {
        const QString bin = Q(dir.Path("fake-bin"));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        script.open(QIODevice::WriteOnly);
        // QString::arg leaves %s alone, as it is no place marker, so it reaches printf in the
        // script. %1 becomes the log's path and %2 the status: with exitStatus 3 the last line
        // reads "exit 3". The >> appends, so repeated calls add lines instead of replacing the
        // earlier ones.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(log_)
                         .arg(exitStatus)
                         .toUtf8());
        // Closing flushes the script to disk, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new folder, so that sh and the other tools are still
        // found.
        environment.Set("PATH",
                        (bin + QStringLiteral(":") + qEnvironmentVariable("PATH")).toUtf8());
    }
    // The addresses asked for so far, once the opener has run.
    QStringList Opened() const
    {
        QFile log(log_);
        // Until the script has run once there is no log. Returning an empty list for that lets
        // QTRY_COMPARE poll this method while the opener's process is starting.
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The log ends with a newline, which would leave an empty last piece: "a\n" has to give
        // one entry, not two.
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // The path depends on the TempDir alone, so two openers in one test share a log. Remove the
    // file between them if the second is to be counted by itself.
    QString log_;
};

}  // namespace

// Each test runs with HOME and the XDG variables pointing into a fresh temporary folder, so
// commands that write to the user's home leave the real one alone. Tests either trigger actions of
// a whole TestProgram or call the platform functions directly. They then judge the outcome by the
// files below the home folder, the boxes a ModalAnswerer recorded, or the log of a FakeOpener.
class DesktopCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The environment must be complete before a
    // Program is built or a platform function is called, since the folders are looked up through
    // it. Only ~/.config is created: the desktop folder and ~/.local/share stay missing, and tests
    // that need them make them themselves.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        home_ = Q(dir_->Path("home"));
        desktop_ = home_ + QStringLiteral("/デスクトップ");
        data_ = home_ + QStringLiteral("/.local/share");
        environment_ = std::make_unique<ScopedEnvironment>();
        environment_->Set("HOME", home_.toUtf8());
        environment_->Set("XDG_CONFIG_HOME", (home_ + QStringLiteral("/.config")).toUtf8());
        environment_->Unset("XDG_DATA_HOME");  // the default, ~/.local/share
        // A fixed value keeps data folders of the session running the tests from deciding which
        // icons and entries are found. The tests about installed copies set it again for each
        // case.
        environment_->Set("XDG_DATA_DIRS", "/usr/share");
        // The desktop folder as xdg-user-dirs names it in a Japanese session.
        QDir().mkpath(home_ + QStringLiteral("/.config"));
        QFile dirs(home_ + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // $HOME is written literally, to be expanded by whoever reads the file. The escapes are
        // the UTF-8 bytes of デスクトップ, the same name that desktop_ ends with.
        dirs.write(
            "XDG_DESKTOP_DIR=\"$HOME/\xE3\x83\x87\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\x88"
            "\xE3\x83\x83\xE3\x83\x97\"\n");
        // The text must be on disk before the next line makes Qt read the file.
        dirs.close();
        // Checks the premise of all the desktop paths below: if Qt did not resolve the desktop to
        // this folder, the later failures would point at the wrong cause.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop_);
    }
    void cleanup()
    {
        // The environment object goes first, so that it does not outlive the folder its variables
        // point into.
        environment_.reset();
        dir_.reset();
    }

    void menusListTheCommandsInTheirOrder()
    {
        Program program(Q(dir_->Path("dotshift.INI")));
        // Turns a menu into a list of texts with "-" for a separator, so that order and grouping
        // are compared in one step.
        const auto names = [&program](const char* menu) {
            QStringList found;
            for (QAction* action : program.Find<QMenu>(QString::fromLatin1(menu))->actions()) {
                found << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            return found;
        };
        // Just the first three entries are compared, which leaves the rest of the file menu free
        // to change. The help menu below is compared whole.
        QCOMPARE(names("fileMenu").mid(0, 3),
                 QStringList({QStringLiteral("ﾃﾞｨｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄ作成"),
                              QStringLiteral("SendTo(送る)に登録"), QStringLiteral("-")}));
        QCOMPARE(names("helpMenu"), QStringList({QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"), QStringLiteral("ﾒｰﾙ"),
                                                 QStringLiteral("-"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ")}));
    }

    // Runs both commands twice. The first round starts from a home without any of the files; the
    // second meets emptied files and a launcher that has lost its executable bit, and must end in
    // exactly the same state.
    void shortcutCommandsWriteExactlyTheirFiles()
    {
        // Without this folder the desktop command reports an error, as failuresNameTheFile shows.
        QVERIFY(QDir().mkpath(desktop_));
        Program program(Q(dir_->Path("dotshift.INI")));
        // No box is expected. The answerer is there so that an error box gets closed and recorded
        // instead of blocking the test.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        const QString launcher = desktop_ + QStringLiteral("/NCドットシフト.desktop");
        const QString openWith = data_ + QStringLiteral("/applications/dotshift-user.desktop");
        const QString sendTo = data_ + QStringLiteral("/Thunar/sendto/dotshift.desktop");
        const QString icon = data_ + QStringLiteral("/dotshift/dotshift.png");

        for (int round = 0; round < 2; ++round) {
            QVERIFY(program.Action("desktopShortcutAction")->isEnabled());
            program.Action("desktopShortcutAction")->trigger();
            program.Action("sendToAction")->trigger();
            // The message argument may be evaluated even when the check passes, and front() on an
            // empty container is undefined, hence the second look at empty().
            QVERIFY2(answerer.boxes.empty(),
                     answerer.boxes.empty() ? "" : qPrintable(answerer.boxes.front().text));

            QStringList files = FilesBelow(home_);
            // update-mime-database's output beside the package belongs to the user's database.
            files.removeIf([](const QString& file) {
                return file.startsWith(QStringLiteral(".local/share/mime/")) &&
                       !file.startsWith(QStringLiteral(".local/share/mime/packages/"));
            });
            // Comparing the whole list catches extra files as well as missing ones. mimeinfo.cache
            // is what update-desktop-database produces, so this list presumes that the tool is
            // installed.
            QCOMPARE(files, QStringList({
                                QStringLiteral(".config/user-dirs.dirs"),
                                QStringLiteral(".local/share/Thunar/sendto/dotshift.desktop"),
                                QStringLiteral(".local/share/applications/dotshift-user.desktop"),
                                QStringLiteral(".local/share/applications/mimeinfo.cache"),
                                QStringLiteral(".local/share/dotshift/dotshift.png"),
                                QStringLiteral(".local/share/mime/packages/dotshift.xml"),
                                QStringLiteral("デスクトップ/NCドットシフト.desktop"),
                            }));

            // The test binary itself plays the installed program. The expected contents come from
            // the entry builders in app/DesktopEntry, so these lines check which text lands in
            // which file; whether that text is valid is left to
            // writtenDesktopFilesPassTheValidator.
            const LauncherTarget target{QCoreApplication::applicationFilePath().toStdString(),
                                        icon.toStdString()};
            QCOMPARE(ReadFile(launcher), QByteArray::fromStdString(DesktopLauncher(target)));
            QCOMPARE(ReadFile(openWith), QByteArray::fromStdString(OpenWithEntry(target)));
            QCOMPARE(ReadFile(sendTo), QByteArray::fromStdString(SendToEntry(target)));
            QVERIFY(QFileInfo(launcher).isExecutable());
            QCOMPARE(ReadFile(icon), ReadFile(QStringLiteral(DOTSHIFT_PACKAGING_DIR
                                                             "/icons/256x256/dotshift.png")));
            QCOMPARE(ReadFile(data_ + QStringLiteral("/mime/packages/dotshift.xml")),
                     ReadFile(QStringLiteral(DOTSHIFT_PACKAGING_DIR "/dotshift-mime.xml")));

            // A second run rewrites what the first left, whatever became of it.
            for (const QString& file : {launcher, openWith, sendTo}) {
                // Opening with Truncate is enough to cut the file to zero bytes; the destructor
                // closes it.
                QFile damaged(file);
                QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            }
            // Takes the executable bit away, so the second round passes only if the command sets
            // the permissions again as well as the content.
            QVERIFY(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner));
        }
    }

    void writtenDesktopFilesPassTheValidator()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            QSKIP("desktop-file-validate not found (Debian package desktop-file-utils)");
        }
        QVERIFY(QDir().mkpath(desktop_));
        // A folder that needs every kind of quoting on the Exec line.
        const QString folder = Q(dir_->Path("it's \"NC\" $HOME `x` 100% \\ ドット"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/dotshift");
        // QFile::copy carries the permissions over, so the awkward path names a file that can
        // really be run.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        // The returned optional carries the problem, so having no value means success.
        QVERIFY(!platform::CreateDesktopLauncher(program).has_value());
        // One call writes both the applications entry and the Thunar entry; the loop below checks
        // them together with the desktop launcher.
        QVERIFY(!platform::RegisterOpenWith(program).has_value());
        for (const QString& file : {desktop_ + QStringLiteral("/NCドットシフト.desktop"),
                                    data_ + QStringLiteral("/applications/dotshift-user.desktop"),
                                    data_ + QStringLiteral("/Thunar/sendto/dotshift.desktop")}) {
            // Tested first, so that a file that was not written is reported by its path and not
            // through a validator message.
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
            const QString complaints = ValidatorComplaints(file);
            QVERIFY2(complaints.isEmpty(), qPrintable(file + QStringLiteral(": ") + complaints));
        }
    }

    void registeredTypeNamesGcodeFilesForTheUser()
    {
        // The first tool builds the user's MIME database and the second asks it for a type;
        // without either there is nothing to observe.
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            QSKIP("update-mime-database or gio not found");
        }
        QVERIFY(!platform::RegisterOpenWith(QCoreApplication::applicationFilePath()).has_value());
        const QString part = Q(dir_->Write("part.nc", "%\r\nO0001\r\nG00 X1.0 Y2.0\r\n"));
        QProcess gio;
        // Taken after init() has changed the variables, so the child process sees the test's HOME
        // and data folders and thus the database that was just written.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The local VFS keeps gio from depending on a running gvfs service, which a test session
        // may lack.
        environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
        gio.setProcessEnvironment(environment);
        gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                          QStringLiteral("standard::content-type"), part});
        QVERIFY(gio.waitForFinished(30000));
        // gio prints other lines around the attribute, so the output is searched and not compared
        // whole.
        QVERIFY2(gio.readAll().contains("standard::content-type: text/x-nc-program"),
                 "the user's MIME database does not know the NC program type");
    }

    // Three failures in a row within one program. The steps build on each other: the recorded
    // boxes add up from 1 to 3, and each step leaves files or folders that the next one finds.
    void failuresNameTheFile()
    {
        Program program(Q(dir_->Path("dotshift.INI")));
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));

        // No desktop folder.
        program.Action("desktopShortcutAction")->trigger();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Dotshift"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(answerer.boxes[0].text.contains(desktop_), qPrintable(answerer.boxes[0].text));

        // The launcher's name is taken by a folder: not even root can write it.
        const QString launcher = desktop_ + QStringLiteral("/NCドットシフト.desktop");
        // mkpath also creates the desktop folder itself, so this time the only obstacle is the
        // folder that bears the launcher's name.
        QVERIFY(QDir().mkpath(launcher));
        program.Action("desktopShortcutAction")->trigger();
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        QVERIFY2(answerer.boxes[1].text.contains(launcher), qPrintable(answerer.boxes[1].text));

        // The applications folder cannot be made; the other parts are still written.
        QVERIFY(QDir().mkpath(data_));
        // The temporary QFile creates an empty regular file and closes it at once. A file under
        // that name stops the folder from being made even for root, whom missing permissions would
        // not stop.
        QVERIFY(QFile(data_ + QStringLiteral("/applications")).open(QIODevice::WriteOnly));
        program.Action("sendToAction")->trigger();
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
        QVERIFY2(answerer.boxes[2].text.contains(data_ + QStringLiteral("/applications")),
                 qPrintable(answerer.boxes[2].text));
        // Shows that RegisterOpenWith goes on after a part has failed and reports the problem at
        // the end.
        QVERIFY(QFileInfo(data_ + QStringLiteral("/Thunar/sendto/dotshift.desktop")).isFile());
        QVERIFY(QFileInfo(data_ + QStringLiteral("/mime/packages/dotshift.xml")).isFile());
    }

    void installedCopyNamesTheThemeIcon()
    {
        // A copy installed under a prefix whose icons the desktop finds names the theme icon.
        const QString prefix = Q(dir_->Path("prefix"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/icons/hicolor/256x256/apps")));
        // The icon is an empty file, so its presence alone has to be enough for the first case.
        QVERIFY(QFile(prefix + QStringLiteral("/share/icons/hicolor/256x256/apps/dotshift.png"))
                    .open(QIODevice::WriteOnly));
        // No file is created at this path; LauncherIcon has to work from the location alone.
        const QString program = prefix + QStringLiteral("/bin/dotshift");
        std::optional<std::string> problem;
        environment_->Set("XDG_DATA_DIRS", (prefix + QStringLiteral("/share:/usr/share")).toUtf8());
        QCOMPARE(platform::LauncherIcon(program, &problem), QStringLiteral("dotshift"));
        QVERIFY(!problem.has_value());
        // With the theme name in use, no private copy of the icon may appear in the user's data
        // folder.
        QVERIFY(!QFileInfo::exists(data_ + QStringLiteral("/dotshift/dotshift.png")));

        // The same prefix outside the desktop's data folders: a copy of the icon, by its path.
        environment_->Set("XDG_DATA_DIRS", "/usr/share");
        QCOMPARE(platform::LauncherIcon(program, &problem),
                 data_ + QStringLiteral("/dotshift/dotshift.png"));
        QVERIFY(!problem.has_value());
    }

    void installedProgramRegistersOnlyWhatItsPackageLacks()
    {
        // An installed copy: its package's entry lies in a data folder the desktop searches.
        const QString prefix = Q(dir_->Path("prefix"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
        // An empty entry is enough to stand for the package's own; the test is about whether it is
        // found.
        QVERIFY(QFile(prefix + QStringLiteral("/share/applications/dotshift.desktop"))
                    .open(QIODevice::WriteOnly));
        const QString program = prefix + QStringLiteral("/bin/dotshift");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        environment_->Set("XDG_DATA_DIRS", (prefix + QStringLiteral("/share:/usr/share")).toUtf8());
        // The notice is separate from the returned problem: the call can succeed and still have
        // something to tell the user, here that the program is already registered ("すでに").
        std::string notice;
        QVERIFY(!platform::RegisterOpenWith(program, &notice).has_value());
        // The user's own entry is left out because the package has one, while the Thunar entry,
        // which the package does not bring, is still written.
        QVERIFY(!QFileInfo::exists(data_ + QStringLiteral("/applications/dotshift-user.desktop")));
        QVERIFY(QFileInfo(data_ + QStringLiteral("/Thunar/sendto/dotshift.desktop")).isFile());
        QVERIFY2(QString::fromStdString(notice).contains(QStringLiteral("すでに")), notice.c_str());

        // A copy of its own: the entry, and the user's desktop database that GIO reads it from.
        if (QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
            // The skip comes this late so that the checks above have already run on systems
            // without the tool.
            QSKIP("update-desktop-database not found (Debian package desktop-file-utils)");
        }
        environment_->Set("XDG_DATA_DIRS", "/usr/share");
        // Cleared so that the check for an empty notice speaks of the second call, not of text
        // left by the first.
        notice.clear();
        QVERIFY(!platform::RegisterOpenWith(program, &notice).has_value());
        QVERIFY(notice.empty());
        QVERIFY(QFileInfo(data_ + QStringLiteral("/applications/dotshift-user.desktop")).isFile());
        const QByteArray cache = ReadFile(data_ + QStringLiteral("/applications/mimeinfo.cache"));
        // The cache maps a MIME type to its desktop files, in the form "type=entry;". An entry
        // that is written but missing here would not be offered for the type.
        QVERIFY2(cache.contains("text/x-nc-program=dotshift-user.desktop;"), cache.constData());
    }

    // The first half fixes the order in which an address is chosen: a configured one, then the
    // installed manual, then the source tree's manual, and an empty URL if none of them is there.
    // The second half follows the menu item, once with an opener that succeeds and once with one
    // that fails.
    void homepageIsTheManualOrTheConfiguredAddress()
    {
        const QString prefix = Q(dir_->Path("prefix"));
        const QString program = prefix + QStringLiteral("/bin/dotshift");
        const QString installed =
            prefix + QStringLiteral("/share/doc/dotshift/docs/manual/index.html");
        const QString source = Q(dir_->Write("source-manual.html", "<html></html>"));
        // The manual is located relative to the program: <prefix>/bin/dotshift leads to
        // <prefix>/share/doc/dotshift/docs/manual/index.html.
        QCOMPARE(platform::InstalledManualPath(program), installed);

        // The installed manual does not exist yet, so the source manual is chosen; the same call
        // gives the installed one as soon as that file has been created below.
        QCOMPARE(platform::HomepageUrl(program, {}, source), QUrl::fromLocalFile(source));
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        QVERIFY(QFile(installed).open(QIODevice::WriteOnly));
        QCOMPARE(platform::HomepageUrl(program, {}, source), QUrl::fromLocalFile(installed));
        QCOMPARE(platform::HomepageUrl(program, QStringLiteral("https://example.org/nc/"), source),
                 QUrl(QStringLiteral("https://example.org/nc/")));
        QVERIFY(platform::HomepageUrl(Q(dir_->Path("elsewhere/dotshift")), {},
                                      Q(dir_->Path("missing.html")))
                    .isEmpty());

        // The menu item hands the build's manual to the desktop's opener.
        {
            FakeOpener opener(*dir_, *environment_, 0);
            Program window(Q(dir_->Path("dotshift.INI")));
            QVERIFY(window.Action("homepageAction")->isEnabled());
            window.Action("homepageAction")->trigger();
            // The opener is a separate process, so its log is polled. It receives a plain path,
            // not a file: URL, which is why the expected value goes through toLocalFile().
            QTRY_COMPARE(opener.Opened(), QStringList{platform::HomepageUrl().toLocalFile()});
            QVERIFY(QFileInfo(opener.Opened().front()).isFile());
            // That a window does not appear cannot be polled for. The pause gives a mistaken
            // fallback time to show itself before the check.
            QTest::qWait(200);
            QVERIFY(window.main->findChild<QDialog*>(QStringLiteral("manualWindow")) == nullptr);
        }
        // The next opener writes to the same log; without this its single request would be counted
        // as the second.
        QFile::remove(Q(dir_->Path("opened.txt")));

        // No browser: the opener fails (it said yes before), and the manual opens in a window of
        // the program's own.
        FakeOpener noBrowser(*dir_, *environment_, 3);
        Program window(Q(dir_->Path("dotshift.INI")));
        window.Action("homepageAction")->trigger();
        QDialog* manual = nullptr;
        // The assignment is part of the polled condition, so manual holds the window as soon as
        // the search succeeds.
        QTRY_VERIFY((manual = window.main->findChild<QDialog*>(QStringLiteral("manualWindow"))));
        QCOMPARE(noBrowser.Opened().size(), 1);
        auto* browser = manual->findChild<QTextBrowser*>(QStringLiteral("manualBrowser"));
        QVERIFY(browser != nullptr);
        // Relative links and pictures in the manual are resolved against this base address.
        QCOMPARE(browser->document()->baseUrl(), platform::HomepageUrl());
        // Laid out in blocks: the table of contents' heading starts a line of its own.
        const QString text = browser->toPlainText();
        QVERIFY(text.size() > 100);
        QVERIFY2(text.contains(QStringLiteral("\n目次")), qPrintable(text.left(300)));
        QCOMPARE(manual->windowTitle(), QStringLiteral("ドットシフト マニュアル"));
        // The main window must stay usable beside the manual. No ModalAnswerer is active here
        // either, so a modal loop would leave the test hanging.
        QVERIFY(!manual->isModal());
    }

    void mailItemNeedsAnAddress()
    {
        Program window(Q(dir_->Path("dotshift.INI")));
        QAction* mail = window.Action("mailAction");
        // The address is compiled in and may be empty, so the test derives the expected state from
        // it and passes with either kind of build.
        QCOMPARE(mail->isEnabled(), QString::fromUtf8(kContactMail).size() > 0);

        // Calling this again on the same action replaces its state. With an empty address the item
        // is disabled and its tooltip has to give the reason.
        ConfigureMailItem(window.main.get(), mail, QString());
        QVERIFY(!mail->isEnabled());
        QVERIFY(mail->toolTip().contains(QStringLiteral("メールアドレス")));

        FakeOpener opener(*dir_, *environment_, 3);  // no mail program
        QString said;
        // Returning true tells the answerer that the widget was dealt with, false that it was some
        // other window. accept() closes the box, so that the program can go on.
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr) {
                return false;
            }
            said = box->text();
            box->accept();
            return true;
        });
        ConfigureMailItem(window.main.get(), mail, QStringLiteral("nc@example.org"));
        QVERIFY(mail->isEnabled());
        mail->trigger();
        // Comparing the whole list also proves that one click makes exactly one request.
        QTRY_COMPARE(opener.Opened(), QStringList{QStringLiteral("mailto:nc@example.org")});
        // A failure is said, never taken for success.
        QTRY_VERIFY(!said.isEmpty());
        QVERIFY2(said.contains(QStringLiteral("mailto:nc@example.org を開けません")),
                 qPrintable(said));
    }

    void aboutBoxNamesTheVersionMakerSystemAndQt()
    {
        Program window(Q(dir_->Path("dotshift.INI")));
        QString title;
        QString text;
        QStringList buttons;
        bool hasIcon = false;
        // Everything is copied out of the box while it is open, because it may no longer exist
        // when trigger() returns.
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || box->objectName() != QStringLiteral("aboutBox")) {
                return false;
            }
            title = box->windowTitle();
            // Both texts are joined so that the lines can be checked by index: 0 the version, 1
            // the maker, 2 the system, 3 the libraries.
            text = box->text() + QStringLiteral("\n") + box->informativeText();
            for (const QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            hasIcon = !box->iconPixmap().isNull();
            box->accept();
            return true;
        });
        window.Action("aboutAction")->trigger();
        QCOMPARE(title, QStringLiteral("Dotshift Ver1.17"));
        // The version line stays as it is; every other line and the button speak Japanese.
        const QStringList lines = text.split(QLatin1Char('\n'));
        // value() yields an empty string for a line that is missing, so a text that is too short
        // fails the comparison instead of reading out of range.
        QCOMPARE(lines.value(0), QStringLiteral("Dotshift Ver1.17"));
        QCOMPARE(lines.value(1), QString::fromUtf8(kMakerLine));
        QCOMPARE(lines.value(2), QStringLiteral("システム: ") + QSysInfo::prettyProductName());
        // Only the beginning is fixed, since the QScintilla minor version depends on the system.
        // qVersion() is the Qt loaded at run time, not the one compiled against.
        QVERIFY2(lines.value(3).startsWith(QStringLiteral("ライブラリ: Qt ") +
                                           QString::fromLatin1(qVersion()) +
                                           QStringLiteral("、QScintilla 2.")),
                 qPrintable(text));
        QCOMPARE(buttons, QStringList{QStringLiteral("閉じる")});
        QVERIFY(hasIcon);
    }

private:
    // Declared before the environment, so that members destroyed in reverse order keep the same
    // sequence as cleanup().
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ScopedEnvironment> environment_;
    QString home_;
    QString desktop_;
    QString data_;
};

QTEST_MAIN(DesktopCommandsTest)
#include "DesktopCommandsTest.moc"
