// A small screen (1024 x 768) and a font half as large again (QT_FONT_DPI=144), with a window
// manager: every window fits the screen it opens on, its status bar and buttons included.
#include <QFileDialog>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include <memory>

#include "gui/PreviewOpenDialog.h"
#include "support/ModalAnswerer.h"
#include "support/Settled.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using namespace dotshift::testing;
using Program = dotshift::testing::TestProgram;

namespace {

// Formats a rectangle for failure messages as position, then size: QRect(0, 0, 1024, 768) becomes
// "0,0 1024x768".
QString Shown(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function. The settings path names a file that nothing has written
        // yet, so the program starts without stored window places.
        dir_ = std::make_unique<TempDir>();
        settingsPath_ = QString::fromStdString(dir_->Path("dotshift.INI"));
    }
    void cleanup() { dir_.reset(); }

    void everyWindowFitsTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // On a taller screen the checks below could pass without proving anything, so the wrong
        // display setup fails here.
        QVERIFY2(screen.height() <= 768, qPrintable(Shown(screen)));

        Program program(settingsPath_);
        QVERIFY(Settled(program.main.get()));
        const QRect main = program.main->frameGeometry();
        QVERIFY2(screen.contains(main), qPrintable(Shown(main) + " on " + Shown(screen)));
        QStatusBar* status = program.main->statusBar();
        // A child widget's position is relative to its parent, so the status bar is mapped to
        // global coordinates before being compared with the screen.
        const QRect statusOnScreen(status->mapToGlobal(QPoint(0, 0)), status->size());
        QVERIFY2(screen.contains(statusOnScreen), qPrintable(Shown(statusOnScreen)));
        // Nothing lies under the status bar: the window got the height its contents ask for.
        for (const char* name : {"sourcePane", "logPane"}) {
            auto* pane = program.main->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(pane != nullptr);
            // The pane may sit inside nested containers, so its lower edge is mapped to the main
            // window, where status->y() is measured too. The edge is one past the last row: a pane
            // at y 100 with height 400 ends at 500, and a status bar starting at 500 passes.
            const int bottom = pane->mapTo(program.main.get(), QPoint(0, pane->height())).y();
            QVERIFY2(bottom <= status->y(),
                     qPrintable(QStringLiteral("%1 ends at %2, the status bar starts at %3")
                                    .arg(QString::fromLatin1(name))
                                    .arg(bottom)
                                    .arg(status->y())));
        }

        QRect dialog;
        // Set up before the click, because a modal dialog can keep mouseClick from returning. The
        // frame is recorded before reject() closes the dialog.
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* open = qobject_cast<QFileDialog*>(widget);
            if (open == nullptr || !Settled(open)) {
                return false;
            }
            dialog = open->frameGeometry();
            open->reject();
            return true;
        });
        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        // Still the default, empty rectangle if no file dialog was ever measured.
        QVERIFY(!dialog.isEmpty());
        QVERIFY2(screen.contains(dialog), qPrintable(Shown(dialog) + " on " + Shown(screen)));
    }

private:
    std::unique_ptr<TempDir> dir_;
    QString settingsPath_;
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
