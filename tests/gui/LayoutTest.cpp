// Every window at the default font and at 1.5 times it: no text wider or taller than its
// widget, the controls where they belong and apart, and the main window of one fixed size.
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "gui/FileTypesWindow.h"
#include "gui/JapaneseFonts.h"
#include "gui/KeepLettersWindow.h"
#include "gui/PreviewOpenDialog.h"
#include "gui/ResultWindow.h"
#include "support/ClippedTexts.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using namespace dotshift::testing;
using Program = dotshift::testing::TestProgram;

namespace {

QFont FontOf(int pixels)
{
    // Size is set in pixels, not points, so the rows mean the same on screens of differing
    // resolution.
    QFont font = JapaneseFonts::Proportional();
    font.setPixelSize(pixels);
    return font;
}

// Pairs of shown children of the widget that overlap, and children that stick out of it.
QStringList Collisions(const QWidget* parent)
{
    // Looks at direct children only: a container's own contents need a call of their own. Child
    // geometry is in the parent's coordinates, so it compares directly with the parent's rect().
    QStringList found;
    QList<const QWidget*> children;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // isVisibleTo asks whether the child would show along with its parent, so children hidden
        // on purpose don't count. Child windows have geometry of their own on the screen and are
        // left out.
        if (child != nullptr && !child->isWindow() && child->isVisibleTo(parent)) {
            children << child;
        }
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!parent->rect().contains(children[i]->geometry())) {
            found << children[i]->objectName() + QStringLiteral(" sticks out");
        }
        // Starting at i + 1 takes each pair once and never compares a child with itself.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            // Neighbours that merely touch don't intersect: columns 0 to 9 and 10 to 19 share no
            // pixel.
            if (children[i]->geometry().intersects(children[j]->geometry())) {
                found << children[i]->objectName() + QStringLiteral(" overlaps ") +
                             children[j]->objectName();
            }
        }
    }
    return found;
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: here
// that is the test itself, and the failure carries the test's own line. The found entries are
// joined into the message.
#define ExpectNone(list)                                                         \
    do {                                                                         \
        const QStringList found = (list);                                        \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; ")))); \
    } while (false)

}  // namespace

// Each test reads a pixel size from its data rows, gives the windows that font, waits until they
// are exposed and then measures them. Texts and collisions are checked by shared helpers; only the
// main window is also checked for its arrangement and size.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs init and cleanup around every data row, so each row gets a new folder.
    void init() { dir_ = std::make_unique<TempDir>(); }
    void cleanup() { dir_.reset(); }

    void mainWindowFitsItsTexts_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("default font") << 12;
        // 18 is 1.5 times the 12 pixels of the first row.
        QTest::newRow("1.5 times the font") << 18;
    }

    void mainWindowFitsItsTexts()
    {
        QFETCH(int, pixels);
        Program program(QString::fromStdString(dir_->Path("dotshift.INI")));
        // The font goes in before the wait, so the geometry measured below already follows from
        // it.
        program.main->setFont(FontOf(pixels));
        QVERIFY(QTest::qWaitForWindowExposed(program.main.get()));
        ExpectNone(ClippedTexts(program.main.get()));
        auto* panel = program.Find<QWidget>(QStringLiteral("pathPanel"));
        // Three calls, since Collisions doesn't descend: the panel's children, those of the group
        // box, and the panel among its siblings.
        ExpectNone(Collisions(panel));
        QCOMPARE(Collisions(program.Find<QGroupBox>(QStringLiteral("incrementBox"))),
                 QStringList());
        ExpectNone(Collisions(panel->parentWidget()));

        // The arrangement: fields above the buttons, the direction to their right, the format
        // types at the right edge, the panes below.
        auto rect = [&](const char* name) {
            const auto* w = program.Find<QWidget>(QString::fromLatin1(name));
            return QRect(w->mapTo(program.main.get(), QPoint(0, 0)), w->size());
        };
        // QRect::bottom() and right() name the last pixel inside, so "<" lets widgets stand edge
        // to edge: a right of 99 and a left of 100 pass.
        QVERIFY(rect("sourcePathEdit").bottom() < rect("outputFolderEdit").top());
        QVERIFY(rect("outputFolderEdit").bottom() < rect("outputNameEdit").top());
        QCOMPARE(rect("outputNameEdit").top(), rect("outputExtensionEdit").top());
        QVERIFY(rect("outputNameEdit").right() < rect("outputExtensionEdit").left());
        QVERIFY(rect("outputNameEdit").bottom() < rect("startButton").top());
        QVERIFY(rect("startButton").right() < rect("abortButton").left());
        QVERIFY(rect("abortButton").right() < rect("exitButton").left());
        QVERIFY(rect("outputExtensionEdit").right() < rect("withPointRadio").left());
        QVERIFY(rect("withPointRadio").bottom() < rect("withoutPointRadio").top());
        QVERIFY(rect("withPointRadio").right() < rect("incrementBox").left());
        QVERIFY(rect("sourcePathEdit").right() < rect("browseSourceButton").left());
        QVERIFY(rect("incrementBox").bottom() < rect("sourcePane").top());
        QVERIFY(rect("sourcePane").right() < rect("logPane").left());

        // One size, the one its contents need.
        QCOMPARE(program.main->minimumSize(), program.main->maximumSize());
        QCOMPARE(program.main->size(), program.main->minimumSize());
        // A lower bound that grows with the font: 502 at 12 pixels, 502 * 18 / 12 = 753 at 18.
        // Multiplying first keeps the integer division exact.
        QVERIFY(program.main->width() >= 502 * pixels / 12);
    }

    void resultAndSmallWindowsFitTheirTexts_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("default font") << 12;
        QTest::newRow("1.5 times the font") << 18;
    }

    void resultAndSmallWindowsFitTheirTexts()
    {
        QFETCH(int, pixels);
        AppSettings settings;
        settings.resultWidth = 500;
        settings.resultHeight = 480;
        // Declared before the windows that have it as parent, so it is destroyed after them. The
        // other way round it would delete children that live on the stack.
        QWidget main;
        ResultWindow result(settings, {}, &main);
        // The long output path gives the result window a text that could outgrow its label.
        result.HandOver(ProgramText::FromBytes("X1"), "", "/a/very/long/output/path.nc");
        FileTypesWindow fileTypes(settings, &main);
        KeepLettersWindow keepLetters(settings, &main);
        for (QWidget* window : std::initializer_list<QWidget*>{&result, &fileTypes, &keepLetters}) {
            window->setFont(FontOf(pixels));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            ExpectNone(ClippedTexts(window));
            ExpectNone(Collisions(window));
            // Hidden again before the next window is shown, so one is up at a time.
            window->hide();
        }
    }

    void openDialogFitsItsTexts_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("default font") << 12;
        QTest::newRow("1.5 times the font") << 18;
    }

    void openDialogFitsItsTexts()
    {
        QFETCH(int, pixels);
        PreviewOpenDialog dialog(nullptr, "a|*.*|", 1);
        dialog.setFont(FontOf(pixels));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Only clipping is checked for this dialog, not overlap or placement.
        ExpectNone(ClippedTexts(&dialog));
    }

private:
    std::unique_ptr<TempDir> dir_;
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
