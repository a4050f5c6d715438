// Window places on a screen with a window manager that frames the windows: what is stored is
// what is restored, however often the program starts; windows come back onto the screen; the
// main window keeps its size; the file dialogs open in the middle of the screen.
#include <QFileDialog>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "app/AppSettings.h"
#include "app/SettingsFile.h"
#include "gui/PreviewOpenDialog.h"
#include "support/ModalAnswerer.h"
#include "support/Settled.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using namespace dotshift::testing;
using Program = dotshift::testing::TestProgram;

class WindowPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settingsPath_ = QString::fromStdString(dir_->Path("dotshift.INI"));
    }
    void cleanup() { dir_.reset(); }

    void mainWindowKeepsItsPlaceOverRestarts_data()
    {
        // What is stored is the client area's place; a place that would hide the title bar or
        // more is moved onto the screen once, and kept from then on.
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("shown");
        QTest::newRow("on the screen") << QPoint(200, 150) << QPoint(200, 150);
        QTest::newRow("title bar above the screen") << QPoint(10, 10) << QPoint(10, 30);
        QTest::newRow("above and left of the screen") << QPoint(-900, -70) << QPoint(1, 30);
        QTest::newRow("beyond the screen") << QPoint(5000, 3000) << QPoint(-1, -1);
    }

    void mainWindowKeepsItsPlaceOverRestarts()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, shown);
        dir_->Write("dotshift.INI", "[Main]\r\nLeft=" + std::to_string(stored.x()) +
                                        "\r\nTop=" + std::to_string(stored.y()) + "\r\n");
        std::vector<QRect> places;
        std::vector<QPoint> saved;
        for (int start = 0; start < 4; ++start) {
            Program program(settingsPath_);
            QVERIFY(Settled(program.main.get()));
            places.push_back(program.main->geometry());
            program.main->close();
            const LoadedSettings loaded =
                LoadSettings(SettingsFile::FromBytes(dir_->Read("dotshift.INI")));
            saved.emplace_back(loaded.mainWindow.left, loaded.mainWindow.top);
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (shown == QPoint(-1, -1)) {
            QCOMPARE(places[0].bottomRight(), screen.bottomRight() - QPoint(1, 1));
        } else {
            QCOMPARE(places[0].topLeft(), shown);
        }
        for (int start = 0; start < 4; ++start) {
            QCOMPARE(places[start], places[0]);
            QCOMPARE(saved[start], places[0].topLeft());
        }
    }

    void resultWindowKeepsItsPlaceAndSize()
    {
        std::vector<std::array<int, 4>> stored;
        for (int start = 0; start < 2; ++start) {
            Program program(settingsPath_);
            AppSettings& settings = program.main->Settings();
            if (start == 0) {
                settings.resultLeft = 300;
                settings.resultTop = 200;
                settings.resultWidth = 520;
                settings.resultHeight = 470;
            }
            for (int showing = 0; showing < 3; ++showing) {
                program.result->show();
                QVERIFY2(Settled(program.result.get()),
                         qPrintable(QStringLiteral("start %1 showing %2").arg(start).arg(showing)));
                program.result->reject();
                stored.push_back({settings.resultLeft, settings.resultTop, settings.resultWidth,
                                  settings.resultHeight});
            }
            program.main->close();
        }
        for (const auto& values : stored) {
            QCOMPARE(values, (std::array<int, 4>{300, 200, 520, 470}));
        }
    }

    void mainWindowCannotBeResized()
    {
        Program program(settingsPath_);
        QVERIFY(Settled(program.main.get()));
        const QSize size = program.main->size();
        // As a user drags the frame: the window manager is asked for another size.
        QProcess resize;
        resize.start(QStringLiteral("xdotool"),
                     {QStringLiteral("windowsize"), QString::number(program.main->winId()),
                      QStringLiteral("900"), QStringLiteral("700")});
        QVERIFY(resize.waitForFinished(5000));
        QCOMPARE(resize.exitCode(), 0);
        QTest::qWait(500);
        QCOMPARE(program.main->size(), size);
    }

    void smallWindowsOpenOverTheMainWindowAndDialogsInTheMiddle()
    {
        std::filesystem::create_directories(dir_->Path("out"));
        Program program(settingsPath_);
        program.main->Settings().outputFolder = dir_->Path("out");
        QVERIFY(Settled(program.main.get()));
        QRect framed;  // the client area of the window that opened
        ModalAnswerer answerer([&](QWidget* widget) {
            if (widget == program.main.get() || !Settled(widget)) {
                return false;
            }
            framed = widget->geometry();
            static_cast<QDialog*>(widget)->reject();
            return true;
        });
        // The title bar's height, at most, lies between the client area's centre and the frame's.
        const QPoint screenMiddle = program.main->screen()->geometry().center();
        auto centred = [&] {
            const QPoint off = framed.center() - screenMiddle;
            return std::abs(off.x()) <= 2 && off.y() >= 0 && off.y() <= 20;
        };
        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        QVERIFY(centred());
        QTest::mouseClick(program.Button("browseFolderButton"), Qt::LeftButton);
        QVERIFY(centred());
        program.main->setGeometry(QRect(QPoint(120, 90), program.main->size()));
        QTRY_COMPARE(program.main->geometry().topLeft(), QPoint(120, 90));
        program.Action("editKeepLettersAction")->trigger();
        QCOMPARE(framed.topLeft(), QPoint(120, 90));
        program.Action("editFileTypesAction")->trigger();
        QCOMPARE(framed.topLeft(), QPoint(120, 90));
    }

private:
    std::unique_ptr<TempDir> dir_;
    QString settingsPath_;
};

QTEST_MAIN(WindowPlacesTest)
#include "WindowPlacesTest.moc"
