// The result viewer: saving byte for byte, edited text, failures, tabs and its place.
#include <Qsci/qsciscintilla.h>

#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QApplication>
#include <QTableView>
#include <QTabWidget>
#include <QLabel>
#include <QMenu>
#include <QAction>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/Cp932.h"
#include "engine/TextEncoding.h"
#include "gui/ResultWindow.h"
#include "gui/TextPane.h"
#include "support/ModalAnswerer.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;

// Drives a real result window through its buttons, keys and panes, and compares what lands on
// disk, in the pane and in the review list with exact expected values. Each test begins with a new
// window, folder and settings, hands over a converted text with an optional review, then acts as a
// user would. Hand-over replaces text, save path and review together, so several tests call it
// again to check that no state of the former text is left. The window writes its place back into
// the settings object held here, which therefore has to outlive it.
class ResultWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so no test sees files, settings or a window
    // left by another. The settings are filled in before the window is built on them.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settings_ = AppSettings{};
        settings_.resultLeft = 40;
        settings_.resultTop = 30;
        settings_.resultWidth = 500;
        settings_.resultHeight = 480;
        settings_.resultFontSize = 10;
        logCleared_ = false;
        // The window keeps working on this very settings object: later tests change the font size
        // in it between showings and read the moved position from it. The callback stands in for
        // the main window's log and just records that clearing was asked for.
        view_ = std::make_unique<ResultWindow>(settings_, [this] { logCleared_ = true; });
    }
    void cleanup()
    {
        // The window goes first, while the folder its save path points into still exists.
        view_.reset();
        dir_.reset();
    }

    void savesTheConvertedBytesUnlessEdited()
    {
        // 0xFF is no CP932 code and ED 40 a duplicate one: both must reach the file unchanged.
        const std::string bytes = "X1.000\xFF\r\n(\xED\x40)Y2";
        // The first half saves without touching the text, so the original bytes are written and
        // not a re-encoding of the pane. The last line has no break, and none may be added.
        view_->HandOver(ProgramText::FromBytes(bytes), "log\r\n", dir_->Path("out.nc"));
        view_->show();
        Button("saveButton")->click();
        QCOMPARE(dir_->Read("out.nc"), bytes);
        QVERIFY(!Button("saveButton")->isEnabled());

        // A new hand-over enables the button again, although the save just before had disabled it.
        view_->HandOver(ProgramText::FromBytes(bytes), "log\r\n", dir_->Path("edited.nc"));
        QVERIFY(Button("saveButton")->isEnabled());
        QsciScintilla* pane = view_->ConvertedPane();
        pane->setCursorPosition(1, 0);
        QTest::keyClicks(pane, QStringLiteral("G"));
        Button("saveButton")->click();
        // After an edit the file is encoded from the pane's text. The stray 0xFF still comes
        // through, but the duplicate code ED 40 turns into FA 5C, the code the encoder picks for
        // the same character. This is why an unedited text has to take the other way.
        QCOMPARE(dir_->Read("edited.nc"), std::string("X1.000\xFF\r\nG(\xFA\x5C)Y2"));
    }

    void editsAfterASaveCanBeSavedAgain()
    {
        view_->HandOver(ProgramText::FromBytes("X1.000\r\nY2.000\r\n"), "", dir_->Path("out.nc"));
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        auto* status = view_->findChild<QStatusBar*>(QStringLiteral("resultStatusBar"));
        QVERIFY(status != nullptr);
        QsciScintilla* pane = view_->ConvertedPane();
        // Types at the very start of the text, so successive edits stack up in front: "A" gives
        // AX1.000, then "B" gives BAX1.000. The focus is set each time because clicking the save
        // button may have moved it.
        auto type = [&](const QString& text) {
            pane->setFocus();
            pane->setCursorPosition(0, 0);
            QTest::keyClicks(pane, text);
        };
        type(QStringLiteral("A"));
        QVERIFY(view_->isWindowModified());
        Button("saveButton")->click();
        QCOMPARE(dir_->Read("out.nc"), std::string("AX1.000\r\nY2.000\r\n"));
        QVERIFY(!Button("saveButton")->isEnabled());
        QVERIFY(!view_->isWindowModified());
        QCOMPARE(status->currentMessage(), QStringLiteral("保存しました"));

        // A new edit: the button comes back, the title says so, and the edit reaches the file.
        type(QStringLiteral("B"));
        QVERIFY(Button("saveButton")->isEnabled());
        QVERIFY(view_->isWindowModified());
        // The "saved" message has to vanish with the first new edit, or it would vouch for text
        // that is not on disk.
        QVERIFY(status->currentMessage().isEmpty());
        Button("saveButton")->click();
        QCOMPARE(dir_->Read("out.nc"), std::string("BAX1.000\r\nY2.000\r\n"));
        QVERIFY(!Button("saveButton")->isEnabled());

        // Undone back to what was saved: nothing to save, and closing asks nothing.
        type(QStringLiteral("C"));
        // The undo takes back just the "C", which leads to the state of the second save and not to
        // the text first handed over. The modified state is thus measured from the last save.
        pane->undo();
        QVERIFY(!view_->isWindowModified());
        QVERIFY(!Button("saveButton")->isEnabled());
        // Qt returns the title with its [*] placeholder whether or not the star is displayed, so
        // this checks the base title; the modified flag above carries the state.
        QCOMPARE(view_->windowTitle(), QStringLiteral("ViewForm[*]"));
    }

    void lineNumbersOfAMillionLinesShowEveryDigit()
    {
        std::string bytes;
        // 1,000,001 lines of 4 bytes make 4,000,004 bytes, so the reserved room spares the loop
        // any reallocation.
        bytes.reserve(4'000'010);
        for (int i = 0; i < 1'000'001; ++i) {
            bytes += "X1\r\n";
        }
        view_->HandOver(ProgramText::FromBytes(bytes), "", dir_->Path("out.nc"));
        QsciScintilla* pane = view_->ConvertedPane();
        // The width is measured in the pane's own font and asked for eight digits where the
        // numbers have seven, which leaves one digit's width as the margin's slack.
        const QFontMetrics digits(pane->font());
        // Room for "1000001" and some on either side: the first digit is not cut.
        QVERIFY2(pane->marginWidth(0) >= digits.horizontalAdvance(QStringLiteral("10000010")),
                 qPrintable(QString::number(pane->marginWidth(0))));
    }

    void decimalPointAndCommaLookPlainlyDifferent()
    {
        // As the pane draws them, at the sizes a user chooses: a point keeps above the baseline,
        // a comma's tail goes below it.
        for (const int pointSize : {8, 9, 10, 11, 12, 14}) {
            // The new size is set while the window is hidden and takes effect at the next show,
            // which is why each round ends with hide().
            settings_.resultFontSize = pointSize;
            view_->show();
            const QFont font = view_->ConvertedPane()->font();
            // Returns the largest y holding ink, or -1 if nothing was drawn. Rows are scanned from
            // top to bottom, so the last hit wins. The threshold of 192 counts the grey edges of
            // smoothed glyphs as ink but passes over very faint ones.
            auto lowestInk = [&](QChar character) {
                QImage image(64, 64, QImage::Format_RGB32);
                // A new QImage holds undefined pixels; without the fill, leftovers could count as
                // ink.
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The y given to drawText is the baseline, here row 40. The check below therefore
                // accepts a point ending at row 40 or above and wants the comma at least one row
                // lower: 39 and 42 pass, 41 and 43 do not. A point of -1, an empty glyph, fails
                // too.
                painter.drawText(QPoint(16, 40), QString(character));
                painter.end();
                int lowest = -1;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (qGray(image.pixel(x, y)) < 192) {
                            lowest = y;
                        }
                    }
                }
                return lowest;
            };
            const int point = lowestInk(QLatin1Char('.'));
            const int comma = lowestInk(QLatin1Char(','));
            QVERIFY2(point >= 0 && point <= 40 && comma > point,
                     qPrintable(QStringLiteral("%1 pt %2: point ends at %3, comma at %4")
                                    .arg(pointSize)
                                    .arg(font.family())
                                    .arg(point)
                                    .arg(comma)));
            view_->hide();
        }
    }

    void refusesWhatCannotBeSaved()
    {
        view_->HandOver(ProgramText::FromBytes("X1\r\n"), "", dir_->Path("no/such/folder/out.nc"));
        view_->show();
        // Has to exist before the click: the message box opens and is answered while click() is
        // still running, and the box count is compared right after it. The boxes pile up in one
        // list, so the second failure below is found at index 1.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        Button("saveButton")->click();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("ファイル %1 を作成できません\n(%2)")
                     .arg(QString::fromStdString(dir_->Path("no/such/folder/out.nc")),
                          QString::fromLocal8Bit(std::strerror(ENOENT))));
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Dotshift"));
        // A failed save leaves the text unsaved, so the button stays enabled for another try.
        QVERIFY(Button("saveButton")->isEnabled());

        // This path can be written, so the only thing left to fail is the encoding of the inserted
        // character.
        view_->HandOver(ProgramText::FromBytes("X1\r\n"), "", dir_->Path("out.nc"));
        view_->ConvertedPane()->setCursorPosition(0, 0);
        view_->ConvertedPane()->insert(QStringLiteral("€"));
        Button("saveButton")->click();
        QTRY_COMPARE(answerer.boxes.size(), std::size_t{2});
        // The message counts lines from 1, while the pane's cursor position above counts from 0.
        QCOMPARE(answerer.boxes[1].text,
                 QStringLiteral("1行目の文字「€」は Shift-JIS (CP932) で保存できません。"));
        // The refusal leaves no file behind, not even an empty or partly written one.
        QVERIFY(!QFile::exists(QString::fromStdString(dir_->Path("out.nc"))));
        QVERIFY(Button("saveButton")->isEnabled());
    }

    void opensOnTheFirstTabAtItsPlaceAndRemembersIt()
    {
        view_->HandOver(ProgramText::FromBytes("X1"), "log", dir_->Path("out.nc"));
        view_->show();
        // The stored place and size are the client area's.
        QCOMPARE(view_->geometry(), QRect(40, 30, 500, 480));
        auto* tabs = view_->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("変換データ"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("ログデータ"));
        tabs->setCurrentIndex(1);
        // Moves the window without resizing it, so that after closing only the left and top
        // settings differ from those set in init().
        view_->setGeometry(QRect(QPoint(70, 80), view_->size()));
        view_->reject();  // the close box
        QVERIFY(!logCleared_);
        // Only the next run's result shows here again: the text is let go.
        QCOMPARE(TextPane::Text(view_->ConvertedPane()), std::string());
        QCOMPARE(settings_.resultLeft, 70);
        QCOMPARE(settings_.resultTop, 80);

        // Shown again without a new hand-over: the tab goes back to the first one, though the log
        // tab was open at closing, and the place comes from the settings just written.
        view_->show();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(view_->geometry(), QRect(70, 80, 500, 480));
        // Both ways out hide the window, but just this one calls the log callback; the close box
        // above had to leave the flag false.
        Button("backButton")->click();  // "戻る" empties the main window's log
        QVERIFY(logCleared_);
        QVERIFY(!view_->isVisible());
    }

    void reviewTabListsWarningsAndF8StepsThroughThem()
    {
        ConversionReview review;
        WarningDetail rounding;
        rounding.ja = rounding.en = "0.00044";
        review.warnings.Add(2, 1, "X1.23456", WarningKind::Rounded, rounding);
        WarningDetail perRevolution;
        perRevolution.ja = "G95 (毎回転送り)";
        perRevolution.en = "G95 (feed per revolution)";
        review.warnings.Add(3, 5, "F0.2", WarningKind::FeedMode, perRevolution);
        view_->HandOver(ProgramText::FromBytes("G95\r\nX1235\r\nG01 F200\r\n"), "log",
                        dir_->Path("out.nc"), review);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        auto* tabs = view_->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("確認"));
        auto* list = view_->findChild<QTableView*>(QStringLiteral("reviewList"));
        // Each kind under its head, with its count.
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("▼ 丸め (1)"));
        QCOMPARE(list->model()->index(2, 0).data().toString(), QStringLiteral("▼ 送りモード (1)"));
        // The user role carries a language-neutral key for the kind, next to the Japanese text
        // that is displayed.
        QCOMPARE(list->model()->index(3, 0).data(Qt::UserRole).toString(),
                 QStringLiteral("feed-mode"));
        QCOMPARE(list->model()->index(3, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(list->model()->index(3, 1).data().toString(), QStringLiteral("F0.2"));
        // The message is made as the row is shown, from the word and its detail.
        QCOMPARE(list->model()->index(3, 2).data().toString(),
                 QString::fromStdString(review.warnings[1].MessageJa()));
        QVERIFY(list->model()->index(3, 2).data().toString().contains(QStringLiteral("F0.2")));

        int line = -1;
        int index = -1;
        // The key goes to whichever widget has the focus, as it would for a user, so F8 has to
        // work without the pane or the list being focused first. Waiting for the window to be
        // exposed comes before this for the same reason.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        view_->ConvertedPane()->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        // The jump leads to the converted text, so its tab has to be the one in front.
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        view_->ConvertedPane()->getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        QCOMPARE(index, 4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ShiftModifier);
        view_->ConvertedPane()->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        // The list follows the jump: row 1 is the rounding warning, just below its head at row 0.
        QCOMPARE(list->currentIndex().row(), 1);
    }

    void reviewTabFoldsAndLeavesOutKindsAndF8FollowsTheText()
    {
        // Many "mixed" warnings (one per line), a few of two other kinds between them.
        constexpr int kLines = 1500;
        std::string text;
        ConversionReview review;
        for (int line = 1; line <= kLines; ++line) {
            text += "X1.0\r\n";
            if (line == 10 || line == 700) {
                review.warnings.Add(static_cast<std::size_t>(line), 1, "X1.0", WarningKind::Feed);
            }
            if (line == 500) {
                review.warnings.Add(500, 1, "X1.0", WarningKind::Rounded);
            }
            review.warnings.Add(static_cast<std::size_t>(line), 2, "X1.0", WarningKind::Mixed);
        }
        view_->HandOver(ProgramText::FromBytes(text), "log", dir_->Path("out.nc"), review);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        auto* tabs = view_->findChild<QTabWidget*>(QStringLiteral("tabs"));
        auto* list = view_->findChild<QTableView*>(QStringLiteral("reviewList"));
        QAbstractItemModel* rows = list->model();
        auto rowText = [&](int row) { return rows->index(row, 0).data().toString(); };
        // Kinds in their order; the large kind starts folded, so that the few are in sight.
        QCOMPARE(rows->rowCount(), 6);
        QCOMPARE(rowText(0), QStringLiteral("▼ 丸め (1)"));
        QCOMPARE(rowText(2), QStringLiteral("▶ 表記混在 (1,500)"));
        QCOMPARE(rowText(3), QStringLiteral("▼ 送り (2)"));
        QCOMPARE(rowText(5), QStringLiteral("700"));
        // A head fills all three columns through a span. Spans belong to row numbers, so they have
        // to be set anew whenever folding or filtering shifts the heads; the later checks at other
        // rows watch for this.
        QCOMPARE(list->columnSpan(2, 0), 3);

        // Enter on a head unfolds it; the heads after it keep their whole width.
        tabs->setCurrentIndex(2);
        list->setFocus();
        list->setCurrentIndex(rows->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(rows->rowCount(), 6 + kLines);
        QCOMPARE(rowText(2), QStringLiteral("▼ 表記混在 (1,500)"));
        QCOMPARE(rowText(3), QStringLiteral("1"));
        // The mixed warnings now occupy rows 3 to 1502, which moves the next head from row 3 to
        // row 1503.
        QCOMPARE(rowText(3 + kLines), QStringLiteral("▼ 送り (2)"));
        QCOMPARE(list->columnSpan(3 + kLines, 0), 3);
        QTest::keyClick(list, Qt::Key_Left);  // folds it again
        QCOMPARE(rows->rowCount(), 6);

        // F8 goes in the text's order through every kind shown, folded ones too.
        auto press = [&](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, modifiers);
            int line = -1;
            int index = -1;
            view_->ConvertedPane()->getCursorPosition(&line, &index);
            return line + 1;
        };
        QCOMPARE(press(), 1);  // mixed, line 1: its kind unfolds
        QCOMPARE(rowText(2), QStringLiteral("▼ 表記混在 (1,500)"));
        QCOMPARE(list->currentIndex().row(), 3);
        QCOMPARE(press(Qt::ShiftModifier), kLines);  // wraps around backwards
        // The last mixed warning stands at row 1502: head at row 2, then 1,500 rows.
        QCOMPARE(list->currentIndex().row(), 2 + kLines);

        // A kind left out (the 表示する種類 menu) is neither listed nor visited.
        auto* kinds = view_->findChild<QPushButton*>(QStringLiteral("kindFilterButton"));
        QAction* mixed = nullptr;
        // The menu entry is looked up by its text, count included, so changing the number of mixed
        // warnings above means changing this text too.
        for (QAction* item : kinds->menu()->actions()) {
            if (item->text() == QStringLiteral("表記混在 (1,500)")) {
                mixed = item;
            }
        }
        QVERIFY(mixed != nullptr && mixed->isChecked());
        mixed->trigger();
        // Two heads and three warnings are left. The feed head moves up to row 2, which was the
        // mixed head's place.
        QCOMPARE(rows->rowCount(), 5);
        QCOMPARE(rowText(2), QStringLiteral("▼ 送り (2)"));
        QCOMPARE(list->columnSpan(2, 0), 3);
        auto* summary = view_->findChild<QLabel*>(QStringLiteral("reviewSummary"));
        QCOMPARE(summary->text(), QStringLiteral("表示 3 / 1,503 件"));
        QCOMPARE(press(), 10);  // from line 1500, around to the first shown
        QCOMPARE(press(), 500);
        QCOMPARE(press(), 700);
        QCOMPARE(press(Qt::ShiftModifier), 500);
        QCOMPARE(list->currentIndex().row(), 1);
        mixed->trigger();
        QCOMPARE(rows->rowCount(), 6 + kLines);  // back as it was: unfolded
        QCOMPARE(list->columnSpan(2, 0), 3);
        QCOMPARE(press(), 500);  // mixed, line 500, column 2
    }

    void warningsAndChangeMarksFollowEdits()
    {
        // A warning and a changed word far down; lines are inserted and deleted above them, and
        // the warning's own line is edited.
        std::string text;
        for (int line = 1; line <= 300; ++line) {
            // In bytes this line has G01 at 0, the kana comment at 3 to 6, X1.000 at 7 to 12 and
            // Y2.0 from 13 on. The places recorded below follow from that.
            text += line == 200 ? "G01(\x83\x4C)X1.000Y2.0\r\n" : "G04P1\r\n";
        }
        ConversionReview review;
        review.warnings.Add(200, 12, "Y2.0", WarningKind::Mixed);
        review.warnings.SetConvertedPlace(0, 14, 4);
        review.marks.Add(199, 7, 6, 'X', "1000");
        view_->HandOver(ProgramText::FromBytes(text), "log", dir_->Path("out.nc"),
                        std::move(review));
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        QsciScintilla* pane = view_->ConvertedPane();
        auto* list = view_->findChild<QTableView*>(QStringLiteral("reviewList"));
        auto f8Line = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            int line = -1;
            int index = -1;
            pane->getCursorPosition(&line, &index);
            return line + 1;
        };
        // Takes the keystrokes as a callable so that focus and caret are in place before the first
        // key is sent.
        auto typeAt = [&](int line, int index, auto keys) {
            pane->setFocus();
            pane->setCursorPosition(line, index);
            keys();
        };

        // Two lines in above (Enter at a line's start, Enter at a line's end), one out.
        typeAt(0, 0, [&] { QTest::keyClick(pane, Qt::Key_Return); });
        typeAt(50, 5, [&] {
            QTest::keyClick(pane, Qt::Key_Return);
            QTest::keyClicks(pane, QStringLiteral("M01"));
        });
        // Shift+End selects the line's text and Shift+Right its break, so Delete removes the whole
        // line and not just its contents.
        typeAt(100, 0, [&] {
            QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(pane, Qt::Key_Delete);
        });
        // 200 plus two inserted lines minus one deleted gives 201. The list has to show the
        // shifted number as well, not the one recorded.
        QCOMPARE(f8Line(), 201);
        QCOMPARE(pane->selectedText(), QStringLiteral("Y2.0"));
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("201"));
        // The changed word, scrolled into sight only now, is marked where it stands.
        const int wordAt = pane->positionFromLineIndex(200, 8);
        // Polled, because the mark may appear only after the pane has dealt with the scrolling.
        QTRY_COMPARE(view_->WordBeforeAt(wordAt), QStringLiteral("X1000"));

        // Its own line edited: the caret goes to that line, the word may be elsewhere.
        typeAt(200, 0, [&] { QTest::keyClicks(pane, QStringLiteral("N10")); });
        // Sends no keys and just puts the caret back to the top, so that the next F8 has to travel
        // to the line.
        typeAt(0, 0, [] {});
        QCOMPARE(f8Line(), 201);
        // After an edit on the line the recorded column may point at other text, so nothing is
        // selected rather than a wrong word.
        QVERIFY(pane->selectedText().isEmpty());

        // A new text is unedited again.
        view_->HandOver(ProgramText::FromBytes("X1.0\r\nY2.0\r\n"), "log", dir_->Path("out.nc"),
                        [] {
                            ConversionReview next;
                            next.warnings.Add(2, 1, "Y2.0", WarningKind::Mixed);
                            next.warnings.SetConvertedPlace(0, 1, 4);
                            return next;
                        }());
        QCOMPARE(f8Line(), 2);
        QCOMPARE(pane->selectedText(), QStringLiteral("Y2.0"));
    }

    void f8SelectsTheWordAfterJapaneseText()
    {
        // The warning's place counts the converted line's bytes; the pane holds UTF-8. In both
        // encodings F8 selects the word itself, not a neighbour.
        for (const TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            const std::string line = "(ワーク座標系の原点)X10.0Y1.250Z-0.500";
            std::string bytes = encoding == TextEncoding::Utf8 ? line : Utf8ToCp932(line).bytes;
            // Searching bytes works here because none of the comment's characters has the code of
            // 'X' or 'Y' as its second CP932 byte, which is possible in that encoding. Keep this
            // in mind when changing the comment's text.
            const std::size_t y = bytes.find('Y');
            const std::size_t x = bytes.find('X');
            ProgramText text = ProgramText::FromBytes("G90\r\n" + bytes + "\r\n");
            // Has to be set before the hand-over, since it decides how the bytes are decoded for
            // the pane.
            text.SetEncoding(encoding);
            ConversionReview review;
            review.warnings.Add(2, 1, "Y1250", WarningKind::Feed);
            // The nine characters of the comment take 18 bytes in CP932 and 27 in UTF-8, so Y
            // stands at offset 25 in one and 34 in the other. The same word has to be selected
            // from either. The added 1 turns the offset into a column.
            review.warnings.SetConvertedPlace(0, y + 1, 6);
            review.warnings.Add(2, 2, "X10.0", WarningKind::Mixed);
            review.warnings.SetConvertedPlace(1, x + 1, 5);
            view_->HandOver(std::move(text), "log", dir_->Path("out.nc"), review);
            view_->show();
            QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
            // The Y warning is recorded first and with the lower column, so it is visited first,
            // although X stands further left in the converted line.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            QCOMPARE(view_->ConvertedPane()->selectedText(), QStringLiteral("Y1.250"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            QCOMPARE(view_->ConvertedPane()->selectedText(), QStringLiteral("X10.0"));
            int lineShown = -1;
            int index = -1;
            view_->ConvertedPane()->getCursorPosition(&lineShown, &index);
            QCOMPARE(lineShown, 1);
            view_->hide();
        }
    }

    void changedWordsShowTheirFormerSelves()
    {
        // "(キ)" is two bytes in CP932 and three in the pane's UTF-8: marks must follow.
        ConversionReview review;
        // Line and offset count from 0 and the offset is in CP932 bytes: "(", two bytes of kana
        // and ")" put X at 4. The letter and the former digits are kept apart and joined again for
        // display as "X1000".
        review.marks.Add(0, 4, 6, 'X', "1000");
        review.marks.Add(1, 0, 7, 'Y', "-2500");
        // Several words on a line between kana, one of them recorded out of order.
        review.marks.Add(2, 4, 6, 'X', "1000");
        review.marks.Add(2, 24, 6, 'Z', "3000");
        review.marks.Add(2, 14, 6, 'Y', "2000");
        view_->HandOver(
            ProgramText::FromBytes("(\x83\x4C)X1.000\r\nY-2.500\r\n"
                                   "(\x83\x4C)X1.000(\x83\x4C)Y2.000(\x83\x4C)Z3.000\r\n"),
            "log", dir_->Path("out.nc"), std::move(review));
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        QsciScintilla* pane = view_->ConvertedPane();
        const int secondLine = pane->positionFromLineIndex(1, 0);
        // In the pane X1.000 covers bytes 5 to 10, one further than in CP932. Both ends are
        // probed, and position 2, inside the kana, has to give nothing.
        QCOMPARE(view_->WordBeforeAt(5), QStringLiteral("X1000"));
        QCOMPARE(view_->WordBeforeAt(10), QStringLiteral("X1000"));
        QCOMPARE(view_->WordBeforeAt(2), QString());
        QCOMPARE(view_->WordBeforeAt(secondLine + 3), QStringLiteral("Y-2500"));
        const int thirdLine = pane->positionFromLineIndex(2, 0);
        QCOMPARE(view_->WordBeforeAt(thirdLine + 5), QStringLiteral("X1000"));
        // Each kana before a word adds one byte: Y moves from 14 to 16 and Z from 24 to 27.
        // Position 23 lies in the third comment, between the two words.
        QCOMPARE(view_->WordBeforeAt(thirdLine + 16), QStringLiteral("Y2000"));
        QCOMPARE(view_->WordBeforeAt(thirdLine + 27), QStringLiteral("Z3000"));
        QCOMPARE(view_->WordBeforeAt(thirdLine + 23), QString());
    }

    void largeTextsReachThePaneWhole()
    {
        // From a few megabytes on, the pane's document is built on another thread and put in at
        // once: the same text, unmodified, marked, saved byte for byte, editable, and the pane
        // goes on taking texts. One CP932 text with kana (decoded), one plain ASCII (as it is).
        std::string kana;
        std::string ascii;
        int lines = 0;
        // Grows until the kana text reaches 5 MiB (5 << 20 bytes). The ASCII text gets the same
        // number of lines with slightly shorter ones.
        for (; kana.size() < (5u << 20); ++lines) {
            const std::string number = std::to_string(lines);
            kana += "N" + number + " X" + number + ".000 (\x83\x4C)\r\n";
            ascii += "N" + number + " Y-" + number + ".500\r\n";
        }
        QsciScintilla* pane = view_->ConvertedPane();
        for (const bool withKana : {true, false}) {
            const std::string& bytes = withKana ? kana : ascii;
            ConversionReview review;
            review.marks.Add(1, 3, withKana ? 6 : 7, withKana ? 'X' : 'Y',
                             withKana ? "1000" : "-1500");
            view_->HandOver(ProgramText::FromBytes(bytes), "log", dir_->Path("big.nc"),
                            std::move(review));
            QCOMPARE(TextPane::Text(pane), DecodeToUtf8(bytes, TextEncoding::Cp932));
            // The text ends with a break, after which the pane counts one more, empty line.
            QCOMPARE(pane->lines(), lines + 1);
            QVERIFY(!pane->isModified());
            view_->show();
            QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
            QCOMPARE(view_->WordBeforeAt(pane->positionFromLineIndex(1, 4)),
                     withKana ? QStringLiteral("X1000") : QStringLiteral("Y-1500"));
            Button("saveButton")->click();
            QCOMPARE(dir_->Read("big.nc"), bytes);
        }
        // The loop ended with the ASCII text, so that is what the edit and the save below apply
        // to.
        pane->setCursorPosition(0, 0);
        QTest::keyClicks(pane, QStringLiteral("G"));
        QVERIFY(pane->isModified());
        view_->Save();
        QCOMPARE(dir_->Read("big.nc"), "G" + ascii);

        // After two large texts a small one has to replace the whole document, leaving no
        // remainder and no modified state.
        view_->HandOver(ProgramText::FromBytes("X1\r\n"), "log", dir_->Path("small.nc"));
        QCOMPARE(TextPane::Text(pane), std::string("X1\r\n"));
        QVERIFY(!pane->isModified());
    }

    void takesTheTextBegunDuringTheRun()
    {
        // The start of a text handed to the pane while the run converted, the rest at the
        // hand-over. A start that went past the end (a break the last line does not have) is
        // not taken.
        std::string text;
        for (int i = 0; text.size() < (5u << 20); ++i) {
            text += "N" + std::to_string(i) + " X1.000\r\n";
        }
        text += "M30";
        QsciScintilla* pane = view_->ConvertedPane();
        // The first start ends at half the bytes, possibly in the middle of a line, so the rest
        // has to join at that exact byte. The second is two bytes longer than the final text.
        for (const std::string& start : {text.substr(0, text.size() / 2), text + "\r\n"}) {
            // The expected size and the encoding are given up front, before the text itself is
            // known. The begun text is then moved into the hand-over and is not to be used
            // afterwards.
            auto begun = view_->BeginConvertedText(text.size(), TextEncoding::Cp932);
            begun->Add(start);
            view_->HandOver(ProgramText::FromBytes(text), "log", dir_->Path("out.nc"), {},
                            std::move(begun));
            QVERIFY(TextPane::Text(pane) == text);
            QVERIFY(!pane->isModified());
        }
    }

    void numberThatFailedItsProofIsNeverSaved()
    {
        ConversionReview review;
        review.failure = ProofFailure{7, 1, "X1.5", "X1400"};
        view_->HandOver(ProgramText::FromBytes("X1400\r\n"), "log", dir_->Path("out.nc"), review);
        view_->show();
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        Button("saveButton")->click();
        // The button can be clicked, but the click ends in one message box and no file, even
        // though the path could be written.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(answerer.boxes[0].text.startsWith(QStringLiteral("7行目の X1.5")));
        QVERIFY(!std::filesystem::exists(dir_->Path("out.nc")));
    }

    void aVerifiedFileIsShownAsItStands()
    {
        ConversionReview review;
        review.nothingToSave = true;
        view_->HandOver(ProgramText::FromBytes("X1.205\r\n"), "log", dir_->Path("result.nc"),
                        review);
        view_->show();
        QsciScintilla* pane = view_->ConvertedPane();
        QVERIFY(!Button("saveButton")->isEnabled());
        pane->setCursorPosition(0, 0);
        // Keys sent to the pane must change nothing while there is nothing to save; the comparison
        // with the unchanged text proves it.
        QTest::keyClicks(pane, QStringLiteral("G"));
        QCOMPARE(pane->text(), QStringLiteral("X1.205\r\n"));
        QVERIFY(!std::filesystem::exists(dir_->Path("result.nc")));

        // The next conversion's text reaches the pane, which can be edited and saved again.
        view_->HandOver(ProgramText::FromBytes("X1.250\r\n"), "log", dir_->Path("out.nc"));
        QCOMPARE(pane->text(), QStringLiteral("X1.250\r\n"));
        QVERIFY(Button("saveButton")->isEnabled());
        pane->setCursorPosition(0, 0);
        QTest::keyClicks(pane, QStringLiteral("G"));
        QCOMPARE(pane->text(), QStringLiteral("GX1.250\r\n"));
    }

private:
    // Looks the button up by object name at any depth of the window. An unknown name gives null,
    // and the tests use the result unchecked, so renaming a button in the window means renaming it
    // here as well.
    QPushButton* Button(const char* name) const
    {
        return view_->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<TempDir> dir_;
    AppSettings settings_;
    bool logCleared_ = false;
    // Declared last and therefore destroyed first, before the settings and the flag that the
    // window and its callback refer to.
    std::unique_ptr<ResultWindow> view_;
};

// Generates a main() that creates the application object and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(ResultWindowTest)
#include "ResultWindowTest.moc"
