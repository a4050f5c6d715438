/*
 * Connects two menu actions to platform calls that report failure as an optional text, shown in an
 * error box.
 */
#include "gui/ShortcutCommands.h"

#include <QAction>
#include <QMessageBox>

#include "platform/DesktopLaunchers.h"
#include "platform/ExecutablePath.h"

namespace dotshift {

namespace {

void ReportProblem(QWidget* window, const std::optional<std::string>& problem)
{
    if (problem) {
        QMessageBox::critical(window, QStringLiteral("Dotshift"), QString::fromStdString(*problem));
    }
}

}  // namespace

void ConnectShortcutCommands(QWidget* window, QAction* desktopShortcut, QAction* sendTo)
{
    // The window is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(desktopShortcut, &QAction::triggered, window, [window] {
        ReportProblem(window, platform::CreateDesktopLauncher(platform::ExecutablePath()));
    });
    QObject::connect(sendTo, &QAction::triggered, window, [window] {
        std::string notice;
        const auto problem = platform::RegisterOpenWith(platform::ExecutablePath(), &notice);
        ReportProblem(window, problem);
        // A notice appears only when nothing failed, so one click brings at most one box.
        if (!problem && !notice.empty()) {
            QMessageBox::information(window, QStringLiteral("確認"),
                                     QString::fromStdString(notice));
        }
    });
}

}  // namespace dotshift
