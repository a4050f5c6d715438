#include "gui/HelpCommands.h"

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSysInfo>
#include <QUrl>

#include "ProgramInfo.h"
#include "gui/ProgramIcon.h"
#include "platform/ExecutablePath.h"
#include "platform/Homepage.h"

namespace dotshift {

namespace {

// The desktop's opener; it says only whether it found a program for the address.
void OpenAddress(QWidget* window, const QUrl& address)
{
    if (!QDesktopServices::openUrl(address)) {
        QMessageBox::critical(window, QStringLiteral("Dotshift"),
                              address.toDisplayString() + QStringLiteral(" を開けません"));
    }
}

void OpenHomepage(QWidget* window)
{
    const QUrl homepage = platform::HomepageUrl();
    if (homepage.isEmpty()) {
        QMessageBox::critical(window, QStringLiteral("Dotshift"),
                              QStringLiteral("マニュアルが見つかりません: ") +
                                  platform::InstalledManualPath(platform::ExecutablePath()));
        return;
    }
    OpenAddress(window, homepage);
}

}  // namespace

void ConfigureMailItem(QWidget* window, QAction* mail, const QString& address)
{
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
    box.setInformativeText(QStringLiteral("OS: ") + QSysInfo::prettyProductName() +
                           QStringLiteral("\nQt: ") + QString::fromLatin1(qVersion()));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void ConnectHelpCommands(QWidget* window, QAction* homepage, QAction* mail, QAction* about)
{
    QObject::connect(homepage, &QAction::triggered, window, [window] { OpenHomepage(window); });
    ConfigureMailItem(window, mail, QString::fromUtf8(kContactMail));
    QObject::connect(about, &QAction::triggered, window, [window] { ShowAboutBox(window); });
}

}  // namespace dotshift
