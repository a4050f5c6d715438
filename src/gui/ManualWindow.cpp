#include "gui/ManualWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace dotshift {

void ShowManualWindow(QWidget* parent, const QUrl& manual)
{
    auto* window = new QDialog(parent);
    window->setObjectName(QStringLiteral("manualWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("ドットシフト マニュアル"));
    auto* layout = new QVBoxLayout(window);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("manualBrowser"));
    browser->setAccessibleName(QStringLiteral("マニュアル"));
    browser->setOpenExternalLinks(false);
    browser->setSource(manual);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(window);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("manualCloseButton"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    layout->addWidget(buttons);
    // As large as a page is wide, but never larger than the screen it opens on.
    QSize size(820, 680);
    if (const QScreen* screen =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    window->resize(size);
    window->show();
    browser->setFocus();
}

}  // namespace dotshift
