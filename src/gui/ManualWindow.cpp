#include "gui/ManualWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace dotshift {

namespace {

// The manual as the window's renderer lays it out: it knows the old block elements but not the
// newer ones, and would run figures and headers into the lines around them. Resources (the
// style sheet, the screenshots) are found from the manual's own place.
QString LaidOutForTheWindow(const QUrl& manual)
{
    QFile file(manual.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("<p>%1 を開けません</p>").arg(manual.toLocalFile().toHtmlEscaped());
    }
    QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression opening(
        QStringLiteral("<(header|nav|main|section|figure|article|aside|footer)(\\s|>)"));
    static const QRegularExpression closing(
        QStringLiteral("</(header|nav|main|section|figure|article|aside|footer)>"));
    html.replace(opening, QStringLiteral("<div\\2"));
    html.replace(closing, QStringLiteral("</div>"));
    html.replace(QStringLiteral("<figcaption"), QStringLiteral("<p class=\"caption\""));
    html.replace(QStringLiteral("</figcaption>"), QStringLiteral("</p>"));
    return html;
}

}  // namespace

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
    browser->document()->setBaseUrl(manual);
    browser->setOpenLinks(false);
    browser->setHtml(LaidOutForTheWindow(manual));
    // In-page links only: the manual links nowhere else.
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& link) {
        if (link.hasFragment()) {
            browser->scrollToAnchor(link.fragment());
        }
    });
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
