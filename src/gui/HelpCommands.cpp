/*
 * Connects the help menu's actions to the manual, a mail to the contact address and the about box.
 * Addresses go to the desktop's opener, which reports through a callback, so what follows a
 * failure stands in the callbacks: a message for web and mail addresses, the program's own window
 * for a local manual.
 */
#include "gui/HelpCommands.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>

#include <Qsci/qsciglobal.h>

#include "ProgramInfo.h"
#include "gui/ManualWindow.h"
#include "gui/ProgramIcon.h"
#include "platform/DesktopOpener.h"
#include "platform/ExecutablePath.h"
#include "platform/Homepage.h"

namespace dotshift {

namespace {

// The desktop's opener, and a message naming the address when it finds no program for it.
void OpenAddress(QWidget* window, const QUrl& address)
{
    // The callback holds its own copy of the address, as the parameter is only a reference.
    platform::OpenWithDesktop(
        address, window, [window, address](bool opened, const QString& reason) {
            if (!opened) {
                QMessageBox::critical(
                    window, QStringLiteral("Dotshift"),
                    address.toDisplayString() + QStringLiteral(" を開けません: ") + reason);
            }
        });
}

// The manual goes to the desktop's browser; where there is none, to the program's own window.
void OpenHomepage(QWidget* window)
{
    const QUrl homepage = platform::HomepageUrl();
    // An empty address means that no manual was found; the message names the path where an
    // installed one would be.
    if (homepage.isEmpty()) {
        QMessageBox::critical(window, QStringLiteral("Dotshift"),
                              QStringLiteral("マニュアルが見つかりません: ") +
                                  platform::InstalledManualPath(platform::ExecutablePath()));
        return;
    }
    // Only a local manual can fall back to the program's window; for other addresses a failure
    // ends in a message.
    if (!homepage.isLocalFile()) {
        OpenAddress(window, homepage);
        return;
    }
    platform::OpenWithDesktop(homepage, window, [window, homepage](bool opened, const QString&) {
        if (!opened) {
            ShowManualWindow(window, homepage);
        }
    });
}

}  // namespace

void ConfigureMailItem(QWidget* window, QAction* mail, const QString& address)
{
    // Removes every earlier handler, so that calling this again replaces the address: otherwise
    // one click would open a mail for each call. It comes before the empty check, so a disabled
    // item keeps no handler either.
    QObject::disconnect(mail, &QAction::triggered, nullptr, nullptr);
    if (address.isEmpty()) {
        mail->setEnabled(false);
        mail->setToolTip(QStringLiteral("連絡先のメールアドレスが設定されていません"));
        return;
    }
    mail->setEnabled(true);
    mail->setToolTip(address);
    QObject::connect(mail, &QAction::triggered, window, [window, address] {
        OpenAddress(window, QUrl(QStringLiteral("mailto:") + address));
    });
}

void ShowAboutBox(QWidget* parent)
{
    const QString application = QStringLiteral("Dotshift Ver") + QString::fromUtf8(kProgramVersion);
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(application);
    box.setIconPixmap(ProgramIcon().pixmap(64, 64));
    box.setTextFormat(Qt::PlainText);
    box.setText(application + QStringLiteral("\n") + QString::fromUtf8(kMakerLine));
    // qVersion() is the Qt library running now, while the QScintilla version is the one of the
    // headers the program was built with.
    box.setInformativeText(QStringLiteral("システム: ") + QSysInfo::prettyProductName() +
                           QStringLiteral("\nライブラリ: Qt ") + QString::fromLatin1(qVersion()) +
                           QStringLiteral("、QScintilla ") +
                           QString::fromLatin1(QSCINTILLA_VERSION_STR));
    QPushButton* close = box.addButton(QStringLiteral("閉じる"), QMessageBox::AcceptRole);
    close->setObjectName(QStringLiteral("aboutCloseButton"));
    // Enter and Escape both lead to the one button.
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    box.exec();
}

// Call once for a set of actions: a second call would connect homepage and about twice, opening
// each twice. With the window as context the connections end when it is destroyed.
void ConnectHelpCommands(QWidget* window, QAction* homepage, QAction* mail, QAction* about)
{
    QObject::connect(homepage, &QAction::triggered, window, [window] { OpenHomepage(window); });
    ConfigureMailItem(window, mail, QString::fromUtf8(kContactMail));
    QObject::connect(about, &QAction::triggered, window, [window] { ShowAboutBox(window); });
}

}  // namespace dotshift
