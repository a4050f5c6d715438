// The desktop program driven through its widgets, offscreen.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMimeData>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <memory>

#include "app/SettingsFile.h"
#include "engine/TextEncoding.h"
#include "gui/DocumentView.h"
#include "gui/MainWindow.h"
#include "gui/OpenRequests.h"
#include "platform/SingleInstance.h"
#include "gui/TextPane.h"
#include "support/ModalAnswerer.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"
#include "gui/KeepLettersWindow.h"
#include "gui/FileTypesWindow.h"
#include "gui/ResultWindow.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;
using Program = dotshift::testing::TestProgram;

namespace {

// A main window with its viewer, as the program builds them.

// Saves the result shown in the viewer, then goes back.
bool SaveAndGoBack(QWidget* widget)
{
    // False, with nothing clicked, for any widget but the result window; so the function can serve
    // as the answerer's callback, which is handed other widgets too.
    auto* view = qobject_cast<ResultWindow*>(widget);
    if (view == nullptr) {
        return false;
    }
    // Saving has to come first: going back leaves the viewer, and with it the result to be saved.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    return true;
}

}  // namespace

// Most tests build a Program on a settings file in a temporary folder, fill the path fields
// through TypeRun, set up a ModalAnswerer for the windows and boxes that will come up, and press
// start. After program.Click the results are read straight away. Tests that must act in the middle
// of a run click the button with QTest::mouseClick instead and poll the document until lines have
// been converted.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The settings path lies inside the new folder, so it is derived after it. No file is
        // written there: unless a test writes one, the program starts without settings.
        dir_ = std::make_unique<TempDir>();
        settings_ = QString::fromStdString(dir_->Path("dotshift.INI"));
    }
    void cleanup() { dir_.reset(); }

    void wholeRunSavesTheConvertedBytes_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("direction");
        // "format" counts from 0 while the radio buttons count from 1: 2 stands for
        // incrementRadio3, three decimals, and 3 for incrementRadio4, four.
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("encoding");
        // With three decimals X1000 becomes X1.000, F300 becomes F0.300 and X5 becomes X0.005,
        // while O, N and G words stay. Blanks after a converted word go. The digits in the comment
        // are written \x31\x30, because a hex escape would swallow a plain "10" as further hex
        // digits.
        QTest::newRow("into point")
            << QByteArray("O100\r\nN10 G01 X1000 Y-2500 F300\r\n(\x83\x4C\x31\x30)X5")
            << "withPointRadio" << 2
            << QByteArray("O100\r\nN10 G01 X1.000Y-2.500F0.300\r\n(\x83\x4C\x31\x30)X0.005")
            << "CP932";
        // With four decimals 1.5 becomes 15000 and -.25 becomes -2500. The number in the comment
        // stays, as does .5 after the byte 0xFF, which parts it from its letter. The source's bare
        // line feeds are saved as CR LF.
        QTest::newRow("into increments")
            << QByteArray("G01 X1.5 Y-.25 (X2.0)\nZ\xFF.5\n") << "withoutPointRadio" << 3
            << QByteArray("G01 X15000Y-2500(X2.0)\r\nZ\xFF.5\r\n") << "CP932";
        // ト in UTF-8 ends with 0x88, a CP932 lead byte that must not swallow the X or the ")".
        QTest::newRow("utf-8 kana before a letter and in a comment")
            << QByteArray("\xEF\xBB\xBFG01\xE3\x83\x88X1.Y2.\r\nG00 X1.5 (X2.0 \xE3\x83\x88)\r\n")
            << "withoutPointRadio" << 2
            << QByteArray(
                   "\xEF\xBB\xBFG01\xE3\x83\x88X1000Y2000\r\nG00 X1500(X2.0 \xE3\x83\x88)\r\n")
            << "UTF-8";
        // 0x81 opens a two-byte character in CP932, but ")" can't be a second byte. The bracket
        // must therefore still close the comment, and the lone byte is saved as it came.
        QTest::newRow("cp932 lone lead byte before a bracket")
            << QByteArray("G00 X1.5 (X2.0 \x81)\r\n") << "withoutPointRadio" << 2
            << QByteArray("G00 X1500(X2.0 \x81)\r\n") << "CP932";
    }

    void wholeRunSavesTheConvertedBytes()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, direction);
        QFETCH(int, format);
        QFETCH(QByteArray, expected);
        QFETCH(QString, encoding);
        const std::string sourcePath = dir_->Write("part.nc", source.toStdString());

        Program program(settings_);
        TypeRun(program, sourcePath, QStringLiteral("out"));
        QTest::mouseClick(program.Find<QRadioButton>(direction), Qt::LeftButton);
        program.Find<QRadioButton>(QStringLiteral("incrementRadio%1").arg(format + 1))->click();

        // The answerer has to stand ready before the start: the viewer comes up during the run,
        // and the file read below is saved by a click in it.
        ModalAnswerer answerer(SaveAndGoBack);
        program.Click("startButton");

        // Compared as bytes, so line breaks, byte order mark and encoding count as much as the
        // numbers.
        QCOMPARE(QByteArray::fromStdString(dir_->Read("out.nc")), expected);
        QCOMPARE(program.Find<QLabel>(QStringLiteral("encodingLabel"))->text(), encoding);
        // Back at rest: a new run can be started and there is nothing to abort.
        QVERIFY(program.Button("startButton")->isEnabled());
        QVERIFY(!program.Button("abortButton")->isEnabled());
        // "戻る" empties the log.
        QCOMPARE(program.Find<QPlainTextEdit>(QStringLiteral("logPane"))->toPlainText(), QString());
        QCOMPARE(program.main->SourceDocument().LineCount(), std::size_t{0});
    }

    void refusedOverwriteKeepsTheFile()
    {
        const std::string sourcePath = dir_->Write("part.nc", "X1\r\n");
        // The run's output exists already, which brings up the question before anything is
        // overwritten.
        dir_->Write("out.nc", "precious");
        Program program(settings_);
        TypeRun(program, sourcePath, QStringLiteral("out"));

        // Answers with "No".
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("いいえ(&N)")));
        program.Click("startButton");

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("警告"));
        QVERIFY(answerer.boxes[0].text.startsWith(QStringLiteral("すでに")));
        // The box stands 50 pixels right of and below the main window's corner.
        QCOMPARE(answerer.boxes[0].position, program.main->pos() + QPoint(50, 50));
        QCOMPARE(dir_->Read("out.nc"), std::string("precious"));
        // A refusal ends the run without showing the viewer.
        QVERIFY(!program.result->isVisible());
        QVERIFY(program.Button("startButton")->isEnabled());
    }

    void longRunShowsTheTextItSaves()
    {
        // A program of many megabytes: the viewer's text is built while the run converts, in
        // pieces. It must be the saved text, decoded (CP932 kana), down to a last line that has
        // no break.
        std::string source;
        // Source and expected result grow side by side, so no converter is needed to work out the
        // expectation.
        std::string expected;
        for (int i = 0; source.size() < (5u << 20); ++i) {
            const std::string n = std::to_string(i);
            // Adding 1000 and cutting the first digit pads with zeros: i = 1005 gives 1000 + 5,
            // "1005", then "005". With i / 1000 = 1 in front, X1005 is expected as X1.005.
            const std::string fraction = std::to_string(1000 + i % 1000).substr(1);
            // Within 40 bytes of the 5 MiB mark the break is left out, so the text is sure to end
            // without one.
            const std::string end = source.size() + 40 < (5u << 20) ? "\r\n" : "";
            source += "N" + n + " X" + n + " (\x83\x4C)" + end;
            // The blank before the comment is missing here, since the conversion drops it after a
            // converted word.
            expected += "N" + n + " X" + std::to_string(i / 1000) + "." + fraction + "(\x83\x4C)";
            expected += end.empty() ? "" : "\r\n";
        }
        const std::string sourcePath = dir_->Write("long.nc", source);
        Program program(settings_);
        TypeRun(program, sourcePath, QStringLiteral("long-out"));
        QTest::mouseClick(program.Find<QRadioButton>(QStringLiteral("withPointRadio")),
                          Qt::LeftButton);
        program.Find<QRadioButton>(QStringLiteral("incrementRadio3"))->click();

        // Filled while the viewer is up, before it is saved and left. "modified" starts as true,
        // so the check at the end fails if no viewer ever came.
        std::string shown;
        bool modified = true;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* view = qobject_cast<ResultWindow*>(widget);
            if (view == nullptr) {
                return false;
            }
            shown = TextPane::Text(view->ConvertedPane());
            modified = view->ConvertedPane()->isModified();
            return SaveAndGoBack(widget);
        });
        program.Click("startButton");

        const std::string saved = dir_->Read("long-out.nc");
        // The sizes are compared first because a failure then names both numbers; the comparison
        // of the contents can only say that they differ.
        QCOMPARE(saved.size(), expected.size());
        QVERIFY(saved == expected);
        // The pane's text is UTF-8 and the file CP932, so the expected bytes are decoded before
        // they are compared.
        QVERIFY(shown == DecodeToUtf8(expected, TextEncoding::Cp932));
        QVERIFY(!modified);
    }

    void abortStopsALongRun()
    {
        // Long enough for the conversion to be still under way when the button is pressed.
        std::string source;
        for (int i = 0; i < 300000; ++i) {
            source += "G01 X" + std::to_string(i) + " Y-" + std::to_string(i) + "\r\n";
        }
        const std::string sourcePath = dir_->Write("long.nc", source);
        Program program(settings_);
        TypeRun(program, sourcePath, QStringLiteral("long-out"));

        // Pressed while the run converts, in the middle of the program: the run stops soon after,
        // the rest of the program untouched.
        QTimer press;
        // The timer can fire only while the event loop turns, so the press also shows that the
        // window goes on handling events during the conversion.
        press.setInterval(1);
        std::size_t convertedAtPress = 0;
        QObject::connect(&press, &QTimer::timeout, [&] {
            // A count above 0 means that loading is over and lines are being converted.
            if (program.main->SourceDocument().ReplacedCount() > 0) {
                // Stopped before the click, so that the button is pressed once.
                press.stop();
                convertedAtPress = program.main->SourceDocument().ReplacedCount();
                program.Button("abortButton")->click();
            }
        });
        press.start();
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        program.Click("startButton");

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("変換を中止します。"));
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("中止"));
        QVERIFY(program.Find<QPlainTextEdit>(QStringLiteral("logPane"))
                    ->toPlainText()
                    .endsWith(QStringLiteral(" -- 中止 --")));
        QVERIFY(!program.result->isVisible());
        const RunDocument& document = program.main->SourceDocument();
        // Some more lines may be converted between the press and the stop, but not all of them.
        QVERIFY(document.ReplacedCount() >= convertedAtPress);
        QVERIFY(document.ReplacedCount() < document.LineCount());
        // ReplacedCount is also the index of the first line not yet converted: from there on the
        // document must still give the source's own lines.
        QCOMPARE(document.Line(document.ReplacedCount()),
                 document.Source().Line(document.ReplacedCount()));
        QCOMPARE(document.Line(0), std::string_view("G01 X0.0Y0.0"));  // the default format type 1
        // The last line keeps its integers and even the blank before Y, which a conversion would
        // have dropped.
        QCOMPARE(document.Line(document.LineCount() - 1), std::string_view("G01 X299999 Y-299999"));
        QVERIFY(program.Button("startButton")->isEnabled());
        QVERIFY(program.Button("exitButton")->isEnabled());
        QVERIFY(!program.Button("abortButton")->isEnabled());
        // An aborted run leaves no output file behind.
        QVERIFY(!QFile::exists(QString::fromStdString(dir_->Path("long-out.nc"))));
    }

    void abortAnswersWhileTheSourceLoads()
    {
        // Loading runs off the window's thread: the window answers and "中止" stops it.
        std::string source;
        for (int i = 0; i < 300000; ++i) {
            source += "G01 X" + std::to_string(i) + " Y-" + std::to_string(i) + "\r\n";
        }
        const std::string sourcePath = dir_->Write("long.nc", source);
        Program program(settings_);
        TypeRun(program, sourcePath, QStringLiteral("long-out"));

        // A timer of 0 fires when the event loop next turns, which is after the start has been
        // pressed. Clicked directly here the button would do nothing, as a disabled button ignores
        // click().
        QTimer::singleShot(0, program.Button("abortButton"), &QPushButton::click);
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        program.Click("startButton");

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("変換を中止します。"));
        // No lines at all: the run was stopped before the loaded text became the document.
        QCOMPARE(program.main->SourceDocument().LineCount(), std::size_t{0});
        QVERIFY(!std::filesystem::exists(dir_->Path("long-out.nc")));
        QVERIFY(program.Button("startButton")->isEnabled());
        QVERIFY(!program.Button("abortButton")->isEnabled());
    }

    void closingTheWindowDuringARunEndsTheRunAndTheWindow()
    {
        std::string source;
        // A million lines keep the run going while the window is closed under it.
        for (int i = 0; i < 1000000; ++i) {
            source += "X" + std::to_string(i) + "\r\n";
        }
        const std::string longPath = dir_->Write("long.nc", source);
        Program program(settings_);
        program.main->show();
        TypeRun(program, longPath, QStringLiteral("long-out"));
        bool viewerShown = false;
        // Remembers whether the viewer ever came up, since by the end of the test it could be
        // hidden again.
        ModalAnswerer answerer([&](QWidget* widget) {
            viewerShown = viewerShown || widget == program.result.get();
            return SaveAndGoBack(widget);
        });
        // Set up before the start, so that the end of the run can't be missed.
        QSignalSpy ended(program.main.get(), &MainWindow::RunEnded);
        // Clicked directly, as the test has to go on while the run converts.
        QTest::mouseClick(program.Button("startButton"), Qt::LeftButton);
        // Waits with the event loop turning until the first lines are converted, so the close
        // below falls in the middle of the run.
        QTRY_VERIFY(program.main->SourceDocument().ReplacedCount() > 0);
        // The close box, as the window manager sends it.
        QCloseEvent close;
        // sendEvent delivers at once, so the event already holds the window's answer on the next
        // line. Accepted means that the window closes without waiting for the run.
        QApplication::sendEvent(program.main.get(), &close);
        QVERIFY(close.isAccepted());
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);  // the run stops, without a word
        // Gives a viewer that might still follow the end of the run time to appear before its
        // absence is checked.
        QTest::qWait(200);
        QVERIFY(!viewerShown);
        QVERIFY(!std::filesystem::exists(dir_->Path("long-out.NC1")));
    }

    void whatArrivesDuringARunIsTakenAfterIt()
    {
        // A long run; meanwhile a later start hands over a file, another is dropped on the
        // window and a third is picked from the recent files. The run converts and offers its
        // own file; the three are taken after it, in the order they came.
        std::string source;
        for (int i = 0; i < 1000000; ++i) {
            source += "X" + std::to_string(i) + "\r\n";
        }
        const std::string longPath = dir_->Write("long.nc", source);
        const std::string handed = dir_->Write("handed.nc", "X1\r\n");
        const std::string dropped = dir_->Write("dropped.nc", "X2\r\n");
        const std::string recent = dir_->Write("recent.nc", "X3\r\n");
        Program program(settings_);
        // A name of its own for this test, apart from the one a running program would use.
        platform::SingleInstance instance(QStringLiteral("dotshift-mid-run-test"));
        OpenRequests requests(instance, *program.main);
        // Puts recent.nc on the recent list before the run. It also fills the path fields, which
        // is why TypeRun comes after it.
        program.main->TakeDroppedFile(QString::fromStdString(recent));
        TypeRun(program, longPath, QStringLiteral("long-out"));

        // Catches the output path shown in the viewer, to prove that the run offers its own file
        // and not one that arrived meanwhile.
        std::string offeredPath;
        ModalAnswerer answerer([&](QWidget* widget) {
            if (widget == program.result.get()) {
                offeredPath = program.result->findChild<QLabel*>(QStringLiteral("outputPathLabel"))
                                  ->text()
                                  .toStdString();
            }
            return SaveAndGoBack(widget);
        });
        auto* status = program.Find<QLabel>(QStringLiteral("statusLabel"));
        // True while the fields still hold what the run was started with: a file that arrives must
        // not change them before the run ends.
        auto runFields = [&] {
            return program.Edit(PathField::Source)->text() == QString::fromStdString(longPath) &&
                   program.Edit(PathField::OutputName)->text() == QStringLiteral("long-out") &&
                   program.Edit(PathField::OutputFolder)->text() ==
                       QString::fromStdString(dir_->Folder());
        };
        QTest::mouseClick(program.Button("startButton"), Qt::LeftButton);
        QTRY_VERIFY(program.main->SourceDocument().ReplacedCount() > 0);

        // Raised by hand in place of a second start of the program, which would hand over its file
        // by this signal.
        emit instance.OpenRequested(QString::fromStdString(handed), {});
        // One waiting file is named without a number; from the second on the status line also
        // counts them, as checked below.
        QTRY_VERIFY(status->text().contains(QStringLiteral("変換後に開きます: handed.nc")));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
        // A drop is preceded by an enter event, in which the window says whether it takes the
        // data.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(program.main.get(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(program.main.get(), &drop);
        QVERIFY2(status->text().contains(QStringLiteral("(2件): dropped.nc")),
                 qPrintable(status->text()));
        // The run's source took the first place and pushed recent.nc to the second. The dropped
        // file isn't on the list yet, so it is indeed still waiting.
        QCOMPARE(program.main->Settings().recentFiles[1], recent);
        // Menu items count from 1, the list from 0: action 2 opens recentFiles[1].
        program.Action("recentFileAction2")->trigger();
        // All three arrivals must fall within the run, otherwise the checks around this line would
        // prove nothing about waiting.
        QVERIFY(program.main->RunActive());
        QVERIFY(runFields());
        QVERIFY(program.Edit(PathField::Source)->isReadOnly());
        QVERIFY2(status->text().contains(QStringLiteral("変換後に開きます(3件): recent.nc")),
                 qPrintable(status->text()));

        QVERIFY(program.WaitForRunEnd());
        QCOMPARE(offeredPath, dir_->Path("long-out.nc"));
        const std::string saved = dir_->Read("long-out.nc");
        // One decimal, the default: X1 becomes X0.1 and the last line, X999999, becomes X99999.9.
        QVERIFY(saved.starts_with("X0.0\r\nX0.1\r\nX0.2\r\n"));
        QVERIFY(saved.ends_with("X99999.9\r\n"));
        // Taken in order: the last one stands in the fields, all of them in the recent files.
        QCOMPARE(program.Edit(PathField::Source)->text(), QString::fromStdString(recent));
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QStringLiteral("recent"));
        QVERIFY(!program.Edit(PathField::Source)->isReadOnly());
        const auto& files = program.main->Settings().recentFiles;
        // Newest first. The list was long, recent; taking handed, dropped and recent in turn and
        // putting each in front leaves recent, dropped, handed, long.
        QCOMPARE(files[0], recent);
        QCOMPARE(files[1], dropped);
        QCOMPARE(files[2], handed);
        QCOMPARE(files[3], longPath);
        QCOMPARE(status->text(),
                 QStringLiteral("変換中に届いた3件のﾌｧｲﾙを順に開きました: recent.nc"));
        // Waiting files are announced in the status line alone, without a message box.
        QCOMPARE(answerer.boxes.size(), std::size_t{0});
    }

    void dropTakesOneFileAndRefusesSeveral()
    {
        const std::string first = dir_->Write("drop.nc", "X1");
        const std::string second = dir_->Write("other.nc", "X1");
        Program program(settings_);

        // A file manager proposes the move for a drag within one disk (Shift here): the window
        // answers with the copy, so the dropped file stays where it is.
        auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data,
                                  Qt::LeftButton, Qt::ShiftModifier);
            QCOMPARE(enter.proposedAction(), Qt::MoveAction);
            QApplication::sendEvent(program.main.get(), &enter);
            QVERIFY(enter.isAccepted());
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QDropEvent event(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &data,
                             Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(program.main.get(), &event);
            QVERIFY(event.isAccepted());
            QCOMPARE(event.dropAction(), Qt::CopyAction);
        };
        {
            // A source that only lets go by moving is refused.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(second))});
            // Only the move is on offer here, so there is no copy to answer with.
            QDragEnterEvent enter(QPoint(100, 100), Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(program.main.get(), &enter);
            QVERIFY(!enter.isAccepted());
        }
        drop({QUrl::fromLocalFile(QString::fromStdString(first))});
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                 QString::fromStdString(first));
        // The output name follows from the source: the file name without its extension.
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("outputNameEdit"))->text(),
                 QStringLiteral("drop"));
        QCOMPARE(program.main->Settings().recentFiles[0], first);
        // The "&" makes the number the item's shortcut key in the menu.
        QCOMPARE(program.main->findChild<QAction*>(QStringLiteral("recentFileAction1"))->text(),
                 QStringLiteral("&1 ") + QString::fromStdString(first));

        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        drop({QUrl::fromLocalFile(QString::fromStdString(first)),
              QUrl::fromLocalFile(QString::fromStdString(second))});
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("複数は不可です。"));
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("確認"));
        // Refusing several files changes nothing: the first drop's path stays, and no second entry
        // joins the recent files.
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                 QString::fromStdString(first));
        // The list has fixed places; an unused one holds an empty string.
        QCOMPARE(program.main->Settings().recentFiles[1], std::string());
    }

    void aFileDroppedOnAFieldOrPaneIsADroppedFile()
    {
        // The blank in the name has to survive the way from path to URL and back.
        const std::string file = dir_->Write("part one.nc", "X1");
        Program program(settings_);
        program.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.main.get()));
        // Sent to the widget under the pointer: Qt hands a drag on to the parent that takes it.
        for (const char* name : {"sourcePathEdit", "outputFolderEdit", "outputNameEdit",
                                 "outputExtensionEdit", "logPane", "sourcePane"}) {
            QWidget* target = program.main->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(target != nullptr, name);
            // A scroll area takes its mouse and drag events through its viewport, so that is the
            // widget under the pointer.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
                target = area->viewport();
            }
            // Emptied for each target, or the path left by the round before would satisfy the
            // check.
            program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->clear();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
            // File managers offer the URL as text as well. A field that took the drop itself would
            // insert this text, and the search for "file:" below would find it.
            data.setText(QUrl::fromLocalFile(QString::fromStdString(file)).toString());
            const QPoint at = target->rect().center();
            // Enter, move and drop, in the order of a real drag.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QCOMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                     QString::fromStdString(file));
            // Every field is searched, not just the target, as the text could have landed in any
            // of them.
            for (const QLineEdit* field : program.main->findChildren<QLineEdit*>()) {
                QVERIFY2(!field->text().contains(QStringLiteral("file:")), name);
            }
            QVERIFY2(program.main->LogText().find("file:") == std::string::npos, name);
        }
        auto* log = program.Find<QPlainTextEdit>(QStringLiteral("logPane"));
        // The log must take dropped files without becoming editable.
        QVERIFY(log->isReadOnly());
    }

    void sourcePaneShowsTheStartOfAHugeLineAndCopiesItWhole()
    {
        // One line of megabytes (blocks ending in ";"): laid out whole, every paint took seconds.
        std::string line;
        while (line.size() < (4u << 20)) {
            // 15 characters at a time up to 4 MiB, with no line break, so the document has a
            // single line.
            line += "G01X1000Y-2500;";
        }
        Program program(settings_);
        // Loads the document directly, without a run. The window is told of the new text after the
        // load, and only then is the start shown.
        program.main->SourceDocument().Load(ProgramText::FromBytes(line));
        program.main->DocumentReplaced();
        program.main->ShowDocumentStart();
        auto* pane = program.Find<DocumentView>(QStringLiteral("sourcePane"));
        // repaint() paints at once instead of queueing an update, so the line is laid out before
        // the scroll range is read.
        pane->viewport()->repaint();
        const QFontMetrics metrics(pane->font());
        // The range may be no wider than kShownCharacters zeros in the pane's font, however long
        // the line is.
        QVERIFY(
            pane->horizontalScrollBar()->maximum() <=
            metrics.horizontalAdvance(QString(DocumentView::kShownCharacters, QLatin1Char('0'))));
        pane->SelectAll();
        // Only the drawing is cut short; the selection covers the whole line.
        QCOMPARE(pane->SelectedText().size(), static_cast<qsizetype>(line.size()));
    }

    void sourcePaneSelectsAndCopies()
    {
        Program program(settings_);
        // The four bytes in the comment are half-width kana, one byte each in CP932, and read ｺﾒﾝﾄ
        // once decoded.
        program.main->SourceDocument().Load(
            ProgramText::FromBytes("G01 X1000\r\nG02 Y-25\r\n(\xBA\xD2\xDD\xC4)X5"));
        program.main->DocumentReplaced();
        program.main->ShowDocumentStart();
        auto* pane = program.Find<DocumentView>(QStringLiteral("sourcePane"));
        QWidget* viewport = pane->viewport();
        const QFontMetrics metrics(pane->font());
        auto at = [&](int line, const QString& before) {
            return QPoint(2 + metrics.horizontalAdvance(before),
                          line * metrics.lineSpacing() + metrics.lineSpacing() / 2);
        };
        // Emptied so that text left from elsewhere can't pass for the copy.
        QApplication::clipboard()->clear();

        // Drag from after "G01 " to after "G02", then Ctrl+C.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at(0, QStringLiteral("G01 ")));
        QTest::mouseMove(viewport, at(1, QStringLiteral("G0")));
        QTest::mouseMove(viewport, at(1, QStringLiteral("G02")));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at(1, QStringLiteral("G02")));
        // The mouse press must have given the pane the focus, because the key strokes below go to
        // whichever widget has it.
        QCOMPARE(QApplication::focusWidget(), pane);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // Copied lines are joined by a plain line feed, though the source has CR LF.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("X1000\nG02"));

        // Shift+click extends the selection; the comment is copied as it reads.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier,
                          at(2, QStringLiteral("(ｺﾒﾝﾄ)")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("X1000\nG02 Y-25\n(ｺﾒﾝﾄ)"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("G01 X1000\nG02 Y-25\n(ｺﾒﾝﾄ)X5"));
    }

    void optionsAndPlacesPersistThroughARestart()
    {
        // Each value tests a rule of reading: a lower-case "y" isn't on, Style 2 is the direction
        // without a point, Reng 4 the fourth increment, and 9 lies outside the digits the menu
        // offers. The [Other] section is foreign to the program and has to survive.
        dir_->Write(
            "dotshift.INI",
            "[Options]\r\nChgPath_Flg=y\r\nStyle=2\r\nReng=4\r\nketa=9\r\n[Other]\r\nmine=1\r\n");
        {
            Program program(settings_);
            auto* followsSource = program.main->findChild<QAction*>(
                QStringLiteral("outputFolderFollowsSourceAction"));
            auto* noTrailingZeros =
                program.main->findChild<QAction*>(QStringLiteral("noTrailingZerosAction"));
            QVERIFY(!followsSource->isChecked());  // only "Y" is on
            QVERIFY(program.Find<QRadioButton>(QStringLiteral("withoutPointRadio"))->isChecked());
            QVERIFY(program.Find<QRadioButton>(QStringLiteral("incrementRadio4"))->isChecked());
            // With keta=9 none of the items 0 to 5 may be checked.
            for (int digits = 0; digits < 6; ++digits) {
                QVERIFY(
                    !program.main
                         ->findChild<QAction*>(QStringLiteral("alignDigitsAction%1").arg(digits))
                         ->isChecked());
            }
            followsSource->trigger();
            // Three triggers take the item from off to on, off and on again, so it must end
            // checked and be saved as "Y".
            noTrailingZeros->trigger();
            noTrailingZeros->trigger();
            noTrailingZeros->trigger();
            program.main->findChild<QAction*>(QStringLiteral("alignDigitsAction3"))->trigger();
            program.main->move(123, 45);
            // Closing writes the settings, which are read back from the file below.
            program.main->close();
        }
        const std::string saved = dir_->Read("dotshift.INI");
        QVERIFY(saved.find("[Other]\r\nmine=1\r\n") != std::string::npos);
        QVERIFY(saved.find("ChgPath_Flg=Y\r\n") != std::string::npos);
        QVERIFY(saved.find("keta=3\r\n") != std::string::npos);

        // A second program on the same file stands for the restart; the first is gone by now, as
        // its block has ended.
        Program again(settings_);
        QVERIFY(again.main->findChild<QAction*>(QStringLiteral("outputFolderFollowsSourceAction"))
                    ->isChecked());
        QVERIFY(
            again.main->findChild<QAction*>(QStringLiteral("noTrailingZerosAction"))->isChecked());
        QVERIFY(again.main->findChild<QAction*>(QStringLiteral("alignDigitsAction3"))->isChecked());
        QCOMPARE(again.main->Settings().noTrailingZeros, std::string("Y"));
        QCOMPARE(again.main->Settings().increment, 4);
    }

    void machineKindMenuChoosesTheReviewOfTheNextRunAndPersists()
    {
        dir_->Write("dotshift.INI",
                    "[Options]\r\nStyle=1\r\nReng=3\r\n[Review]\r\nMachine=turret\r\n");
        // Q of G70 is a lathe's sequence number; a machining centre has no such cycle.
        const std::string sourcePath = dir_->Write("part.nc", "G70P10Q20\r\n");
        auto item = [](Program& program, const char* kind) {
            return program.main->findChild<QAction*>(QStringLiteral("%1MachineAction").arg(kind));
        };
        // Collects all the checked kinds, so comparing with a list of one also proves that the
        // others are unchecked.
        auto checked = [&item](Program& program) {
            QStringList kinds;
            for (const char* kind : {"generic", "mill", "lathe"}) {
                if (item(program, kind)->isChecked()) {
                    kinds << QString::fromLatin1(kind);
                }
            }
            return kinds;
        };
        // The last two lines of the result window's log, then back to the main window.
        QString logLine;
        auto readLogAndGoBack = [&logLine](QWidget* widget) {
            auto* view = qobject_cast<ResultWindow*>(widget);
            if (view == nullptr) {
                return false;
            }
            const QString log = view->findChild<QsciScintilla*>(QStringLiteral("logPane"))->text();
            // Drops the first two lines of the log and joins the rest with "|", so a run without
            // warnings gives two parts and one with a kind of warning a third.
            logLine = log.trimmed().split(QStringLiteral("\r\n")).mid(2).join(QLatin1Char('|'));
            QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("backButton")),
                              Qt::LeftButton);
            return true;
        };
        {
            Program program(settings_);
            QCOMPARE(checked(program), QStringList{"generic"});  // an unknown name reads so
            TypeRun(program, sourcePath, QStringLiteral("out"));
            item(program, "lathe")->trigger();
            QCOMPARE(checked(program), QStringList{"lathe"});
            {
                // A block for each run, so the first answerer is gone before the next one is made.
                ModalAnswerer answerer(readLogAndGoBack);
                program.Click("startButton");
                // The answerer has to live until the run is over, which the start button shows by
                // being enabled again.
                QTRY_VERIFY(program.Button("startButton")->isEnabled());
            }
            // For a lathe the Q word is a sequence number: one word is changed, and one warning
            // names sequence numbers.
            QCOMPARE(logLine,
                     QStringLiteral("機械の種類: 旋盤|変更 1 語、警告 1 件|  シーケンス番号 1"));

            item(program, "mill")->trigger();
            item(program, "mill")->trigger();  // a click on the checked item keeps it
            QCOMPARE(checked(program), QStringList{"mill"});
            program.Type(PathField::OutputName, QStringLiteral("out2"));
            {
                ModalAnswerer answerer(readLogAndGoBack);
                program.Click("startButton");
                QTRY_VERIFY(program.Button("startButton")->isEnabled());
            }
            // The same source for a machining centre: the change stays, but there is no warning
            // and so no third part.
            QCOMPARE(logLine, QStringLiteral("機械の種類: ﾏｼﾆﾝｸﾞｾﾝﾀ|変更 1 語、警告 0 件"));
            program.main->close();
        }
        const std::string saved = dir_->Read("dotshift.INI");
        // The file is updated in place: the options keep their order and values, and only the
        // machine's name is replaced.
        QVERIFY2(saved.starts_with("[Options]\r\nStyle=1\r\nReng=3\r\n"), saved.c_str());
        QVERIFY2(saved.find("[Review]\r\nMachine=mill\r\n") != std::string::npos, saved.c_str());

        Program again(settings_);
        QCOMPARE(checked(again), QStringList{"mill"});
    }

    void refusedSettingsFileIsSaidAndNeverWrittenBack_data()
    {
        // "kind" tells the test what to put in the settings file's place, "why" is the reason the
        // message must give.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("FIFO") << "fifo"
                              << "は通常のファイルではありません (FIFO)";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "は通常のファイルではありません (デバイス)";
        QTest::newRow("megabytes") << "large"
                                   << "は大きすぎます";
    }

    void refusedSettingsFileIsSaidAndNeverWrittenBack()
    {
        // Once hung the start forever (a FIFO) or read until memory ran out (/dev/zero).
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const std::string path = settings_.toStdString();
        // The two header lines are 16 bytes and 2 << 20 is 2,097,152, together the 2,097,168 bytes
        // named in the message, twice the limit of 1,048,576 and a little more.
        const std::string large = "[Main]\r\nReng=4\r\n" + std::string(2 << 20, ';');
        if (kind == "fifo") {
            // Opening a FIFO to read waits for a writer, and here none ever comes.
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else if (kind == "zero") {
            std::filesystem::create_symlink("/dev/zero", path);
        } else {
            dir_->Write("dotshift.INI", large);
        }
        // Made before the program, since the message belongs to its start.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        {
            Program program(settings_);
            // Waits for the box while the event loop turns, as it need not be up when the
            // constructor returns.
            QTRY_COMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].caption, QStringLiteral("確認"));
            // Only the file that is too large has its size and the limit added to the reason.
            QCOMPARE(answerer.boxes[0].text,
                     QStringLiteral("設定ファイル ") + settings_ + ' ' + why +
                         (kind == "large" ? QStringLiteral(" (2,097,168 バイト、設定ファイルは "
                                                           "1,048,576 バイトまで)")
                                          : QString()) +
                         QStringLiteral("\n既定の設定で起動します。終了時にもこのファイルには書き込"
                                        "みません。"));
            // The default isn't written as a number but taken from an empty settings file, so the
            // test follows if it changes.
            QCOMPARE(program.main->Settings().increment,
                     LoadSettings(SettingsFile::FromBytes("")).settings.increment);
            // Closing is the moment at which settings are normally written; the checks below show
            // that the refused file was left alone.
            program.main->close();
        }
        QCOMPARE(answerer.boxes.size(), std::size_t{1});  // nothing more said at the close
        struct stat info {};
        // lstat describes the path itself and doesn't follow a link.
        QCOMPARE(::lstat(path.c_str(), &info), 0);
        if (kind == "fifo") {
            QVERIFY(S_ISFIFO(info.st_mode));
        } else if (kind == "zero") {
            // Still the same link: neither replaced by a file nor pointing elsewhere.
            QCOMPARE(std::filesystem::read_symlink(path).string(), std::string("/dev/zero"));
        } else {
            QVERIFY(dir_->Read("dotshift.INI") == large);
        }
        QVERIFY(!std::filesystem::exists(dir_->Path("cfg")));
    }

    void commandLineTakesTheFirstArgumentWithASeparator()
    {
        // The first entry is the program's name. "-x" has no separator and is passed over, part.nc
        // is taken, and second.nc comes too late.
        Program program(settings_, {"dotshift", "-x", "/nc/part.nc", "/nc/second.nc"});
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                 QStringLiteral("/nc/part.nc"));
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("outputNameEdit"))->text(),
                 QStringLiteral("part"));
        // With no settings file the output extension is NC1.
        QCOMPARE(program.Find<QLineEdit>(QStringLiteral("outputExtensionEdit"))->text(),
                 QStringLiteral("NC1"));
        // A file from the command line fills the fields but doesn't enter the recent files.
        QCOMPARE(program.main->Settings().recentFiles[0], std::string());
        QCOMPARE(program.main->windowTitle(), QStringLiteral("ドットシフト Ver1.17"));
    }

    void commandLineTakesAFileNamedWithoutAFolder()
    {
        // As typed in a terminal: "dotshift part.nc" in the file's folder.
        const std::string source = dir_->Write("part.nc", "X1\r\n");
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir_->Folder()));
        {
            // missing.nc doesn't exist in this folder and is passed over; part.nc does, and
            // appears in the field with its full path.
            Program program(settings_, {"dotshift", "missing.nc", "part.nc"});
            QCOMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                     QString::fromStdString(source));
        }
        QDir::setCurrent(previous);
    }

    void terminationSignalsCloseAsTheExitCommandDoes()
    {
        // The started programs get a runtime directory of their own, apart from the user's. Such a
        // directory must be open to its owner only, hence mode 0700.
        TempDir runtime;
        ::chmod(runtime.Folder().c_str(), 0700);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            // A copy of the program keeps its settings file beside itself, in the test's folder.
            const std::string program = dir_->Path("dotshift");
            // The copy from the round before is still there, so overwriting has to be allowed.
            std::filesystem::copy_file(DOTSHIFT_APP, program,
                                       std::filesystem::copy_options::overwrite_existing);
            // Removed each round, so the file found at the end was written by this round's
            // program.
            std::filesystem::remove(dir_->Path("dotshift.INI"));
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                               QString::fromStdString(runtime.Folder()));
            process.setProcessEnvironment(environment);
            process.start(QString::fromStdString(program), {});
            QVERIFY(process.waitForStarted(10000));
            // Leaves the program time to come up: before it handles these signals their default
            // action would simply end it.
            QTest::qWait(1500);
            ::kill(static_cast<pid_t>(process.processId()), number);
            QVERIFY(process.waitForFinished(10000));
            // A process killed by the signal would be reported as CrashExit; a normal exit with
            // code 0 means that it closed by itself.
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
            // The recent files section shows that the settings were written on the way out.
            QVERIFY2(dir_->Read("dotshift.INI").find("[Recent File List]") != std::string::npos,
                     "the settings were not written");
        }
    }

private:
    // The source, and an output of that name with extension "nc" in the test's folder.
    void TypeRun(Program& program, const std::string& sourcePath, const QString& outputName)
    {
        program.Type(PathField::Source, QString::fromStdString(sourcePath));
        // The output fields are typed after the source, so the values given here are the ones that
        // stand when the run starts.
        program.Type(PathField::OutputFolder, QString::fromStdString(dir_->Folder()));
        program.Type(PathField::OutputName, outputName);
        program.Type(PathField::OutputExtension, QStringLiteral("nc"));
    }

    // Replaced before each test and each data row, and deleted after it, so no file carries over.
    std::unique_ptr<TempDir> dir_;
    // The path of the settings file inside dir_. A test that needs contents there writes the file
    // before it builds the Program.
    QString settings_;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
