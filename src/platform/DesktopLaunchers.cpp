/*
 * Writes the files through which a Linux desktop offers the program: a launcher on the desktop, or
 * an "Open With" entry with its file type and a "Send To" entry. Both commands first check the
 * executable and settle the icon, because the entries name both, then write their files and run
 * the desktop's own tools on them. Failures travel as an optional message, where an empty optional
 * means success. The desktop launcher stops at the first failure, while the registration collects
 * the failures of its separate parts.
 */
#include "platform/DesktopLaunchers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "ProgramInfo.h"
#include "app/DesktopEntry.h"
#include "platform/FileWriter.h"

namespace dotshift::platform {

namespace {

constexpr char kIconName[] = "dotshift";
const QString kInstalledIcon = QStringLiteral("icons/hicolor/256x256/apps/dotshift.png");
const QString kIconResource = QStringLiteral(":/dotshift/icons/256x256/dotshift.png");
const QString kMimePackageResource = QStringLiteral(":/dotshift/dotshift-mime.xml");
// Named as the installed package names its copy.
const QString kMimePackageName = QStringLiteral("dotshift.xml");
// The tools are waited for on the calling thread, so these limits are also the longest a command
// stands still for each tool before ending it.
constexpr int kMimeToolMilliseconds = 30000;
constexpr int kMarkToolMilliseconds = 5000;

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Lets a failing step return its text directly as the set optional that means failure.
std::optional<std::string> Problem(const QString& text)
{
    return text.toStdString();
}

std::optional<std::string> MakeFolder(const QString& folder)
{
    // Missing parent folders are created too, and a folder that is already there counts as
    // success.
    if (QDir().mkpath(folder)) {
        return std::nullopt;
    }
    return Problem(folder + QStringLiteral(" を作成できません"));
}

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The message names the file; the system's words say why.
std::optional<std::string> WriteFile(const QString& path, std::string_view bytes)
{
    const auto problem = WriteFileAtomically(path, bytes);
    if (!problem) {
        return std::nullopt;
    }
    // With a reason the message reads "<full path> に書き込めません (Permission denied)"; without one the
    // brackets are left out.
    return problem->reason.empty() ? problem->message
                                   : problem->message + " (" + problem->reason + ")";
}

// Writes one launcher file; the folder is created when missing.
std::optional<std::string> WriteEntry(const QString& folder, std::string_view fileName,
                                      const std::string& text)
{
    if (auto problem = MakeFolder(folder)) {
        return problem;
    }
    return WriteFile(QDir(folder).filePath(FromUtf8(fileName)), text);
}

std::optional<std::string> ReadResource(const QString& resource, QByteArray* bytes)
{
    QFile file(resource);
    // On failure *bytes is left untouched, so callers must look at the result first.
    if (!file.open(QIODevice::ReadOnly)) {
        return Problem(resource + QStringLiteral(" を読めません"));
    }
    *bytes = file.readAll();
    return std::nullopt;
}

// A desktop tool that may be missing: nothing happens without it.
std::optional<int> RunTool(const QString& name, const QStringList& arguments, int milliseconds)
{
    // The result has three forms: nothing when the tool is not installed, -1 when it did not
    // start, crashed or ran out of time, and otherwise its own exit code. Callers can so pass over
    // a missing tool and still report a failing one.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // This is false for a tool that could not be started as well as for one still running at the
    // limit.
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return -1;
    }
    // The exit code means something only after a normal exit.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::optional<std::string> CheckExecutable(const QString& executablePath)
{
    // Checked before anything is written, so that no launcher is made for a path that is missing
    // or is a folder.
    if (QFileInfo(executablePath).isFile()) {
        return std::nullopt;
    }
    return Problem(executablePath + QStringLiteral(" が見つかりません"));
}

std::optional<std::string> InstallMimePackage(const QString& dataFolder)
{
    const QString mimeFolder = QDir(dataFolder).filePath(QStringLiteral("mime"));
    QByteArray package;
    if (auto problem = ReadResource(kMimePackageResource, &package)) {
        return problem;
    }
    // The package must be in place before the tool runs, which reads the "packages" folder inside
    // the folder it is given; hence mimeFolder and not the subfolder is its argument.
    if (auto problem = WriteEntry(QDir(mimeFolder).filePath(QStringLiteral("packages")),
                                  kMimePackageName.toStdString(), package.toStdString())) {
        return problem;
    }
    const auto status =
        RunTool(QStringLiteral("update-mime-database"), {mimeFolder}, kMimeToolMilliseconds);
    // A missing tool is no failure: the package file stays written and nothing is reported.
    if (status.has_value() && *status != 0) {
        return Problem(mimeFolder +
                       QStringLiteral(" のファイルの種類を更新できません (update-mime-database)"));
    }
    return std::nullopt;
}

// The data folder of the installation the executable belongs to (<prefix>/share), when the
// desktop searches it; nothing for a copy elsewhere.
std::optional<QString> SearchedInstallationData(const QString& executablePath)
{
    // The relative part is resolved against the executable's own folder, not the current one, and
    // cleanPath takes out the ".." steps.
    const QString installedData =
        QDir::cleanPath(QFileInfo(executablePath)
                            .absoluteDir()
                            .filePath(QString::fromUtf8(kDataFolderFromExecutable)));
    for (const QString& searched :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (QFileInfo(searched).canonicalFilePath() ==
            QFileInfo(installedData).canonicalFilePath()) {
            return installedData;
        }
    }
    return std::nullopt;
}

}  // namespace

// Returns either a bare theme name or the full path of a copied file; a launcher's icon may be
// given either way. *problem is not written when the theme name is returned, so callers pass in an
// empty one.
QString LauncherIcon(const QString& executablePath, std::optional<std::string>* problem)
{
    // Installed: the icon lies in the data folder of the executable's prefix, and that folder is
    // one the desktop searches for icons.
    if (const auto installedData = SearchedInstallationData(executablePath);
        installedData && QFileInfo(QDir(*installedData).filePath(kInstalledIcon)).isFile()) {
        // A theme name carries neither folder nor suffix; the desktop looks up the file itself.
        return QString::fromLatin1(kIconName);
    }
    QByteArray icon;
    *problem = ReadResource(kIconResource, &icon);
    if (*problem) {
        return {};
    }
    const QString folder = QDir(UserDataFolder()).filePath(QStringLiteral("dotshift"));
    *problem = WriteEntry(folder, "dotshift.png", icon.toStdString());
    return *problem ? QString() : QDir(folder).filePath(QStringLiteral("dotshift.png"));
}

std::optional<std::string> CreateDesktopLauncher(const QString& executablePath)
{
    if (auto problem = CheckExecutable(executablePath)) {
        return problem;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop folder must exist already; unlike the folders for the other entries, it is not
    // created here.
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) {
        return Problem(QStringLiteral("デスクトップのフォルダ ") + desktop +
                       QStringLiteral(" がありません"));
    }
    std::optional<std::string> problem;
    // The icon comes before the launcher, whose text names it; if the icon fails, no launcher is
    // written.
    const QString icon = LauncherIcon(executablePath, &problem);
    if (problem) {
        return problem;
    }
    const QString path = QDir(desktop).filePath(FromUtf8(kDesktopLauncherFileName));
    const std::string text = DesktopLauncher({executablePath.toStdString(), icon.toStdString()});
    if (auto written = WriteFile(path, text)) {
        return written;
    }
    // Desktops start only launchers that are executable.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther)) {
        // The launcher written above is not taken back when this fails.
        return Problem(path + QStringLiteral(" を実行可能にできません"));
    }
    // GNOME's desktop asks before starting a launcher without this mark; elsewhere the mark is
    // unknown or cannot be kept, which changes nothing.
    RunTool(
        QStringLiteral("gio"),
        {QStringLiteral("set"), path, QStringLiteral("metadata::trusted"), QStringLiteral("true")},
        kMarkToolMilliseconds);
    return std::nullopt;
}

std::optional<std::string> RegisterOpenWith(const QString& executablePath, std::string* notice)
{
    if (auto problem = CheckExecutable(executablePath)) {
        return problem;
    }
    const QString data = UserDataFolder();
    std::optional<std::string> problem;
    // An icon failure ends the command here, since both the "Open With" and the "Send To" entry
    // name the icon. The steps after it do not stop one another.
    const QString icon = LauncherIcon(executablePath, &problem);
    if (problem) {
        return problem;
    }
    const LauncherTarget target{executablePath.toStdString(), icon.toStdString()};
    // Each part is tried; every failure is reported.
    std::string problems;
    // Puts each failure on a line of its own: a second one is added after a line break, and a
    // success adds nothing.
    const auto collect = [&problems](const std::optional<std::string>& found) {
        if (found) {
            problems += (problems.empty() ? "" : "\n") + *found;
        }
    };
    // The package's own entry already offers the program for NC programs: a second one of the
    // same name would only stand beside it in every menu.
    const auto installedData = SearchedInstallationData(executablePath);
    // Finding the installation's folder is not enough: the entry itself must be in it.
    const bool installedEntry =
        installedData &&
        QFileInfo(QDir(*installedData).filePath(QStringLiteral("applications/dotshift.desktop")))
            .isFile();
    if (installedEntry) {
        // The notice is optional; the header's default is null.
        if (notice != nullptr) {
            *notice =
                "「このアプリケーションで開く」にはインストール済みのドットシフトがすでに"
                "あります。Thunar の「送る」を登録しました。";
        }
    } else {
        const QString applications = QDir(data).filePath(QStringLiteral("applications"));
        const auto written =
            WriteEntry(applications, kOpenWithEntryFileName, OpenWithEntry(target));
        collect(written);
        // Tried even when the entry could not be written.
        collect(InstallMimePackage(data));
        if (!written) {
            // GIO's file managers find an entry for a type only through the folder's cache.
            const auto status = RunTool(QStringLiteral("update-desktop-database"), {applications},
                                        kMimeToolMilliseconds);
            // As with the file type tool, only a tool that ran and failed is reported.
            if (status.has_value() && *status != 0) {
                collect(
                    Problem(applications +
                            QStringLiteral(" の一覧を更新できません (update-desktop-database)")));
            }
        }
    }
    // Written in both cases, whether or not an installed entry was found.
    collect(WriteEntry(QDir(data).filePath(QStringLiteral("Thunar/sendto")), kSendToEntryFileName,
                       SendToEntry(target)));
    if (problems.empty()) {
        return std::nullopt;
    }
    return problems;
}

}  // namespace dotshift::platform
