// The windows driven with the keyboard: every key goes to whatever widget has the focus, as
// the keyboard's keys do.
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <deque>
#include <memory>
#include <set>

#include "gui/DocumentView.h"
#include "gui/FileTypesWindow.h"
#include "gui/KeepLettersWindow.h"
#include "gui/ResultWindow.h"
#include "support/Keyboard.h"
#include "support/ModalAnswerer.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using namespace dotshift::testing;
using Program = dotshift::testing::TestProgram;

namespace {

// Decodes the bytes as UTF-8, so paths and texts from the std::string helpers compare correctly
// with what the widgets hold.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Answers message boxes with these buttons, one after the other.
std::function<bool(QWidget*)> AnswerInTurn(std::deque<QString>& answers)
{
    // The lambda holds the caller's deque by reference. A test can therefore refill the queue
    // between steps, but the deque must outlive the answerer that runs this function.
    return [&answers](QWidget* widget) {
        // An empty queue or a click that didn't succeed gives false, and the queue stays as it is.
        if (answers.empty() || !ModalAnswerer::ClickInBoxes(answers.front())(widget)) {
            return false;
        }
        // An answer is used up only after its click worked, so a failed attempt leaves the same
        // answer in front for the next call.
        answers.pop_front();
        return true;
    };
}

}  // namespace

// Each slot builds its own window or whole program, brings it to the front, sends keys and then
// checks focus, texts, settings or saved files. Keys reach a widget only while its window is
// active, so WaitUntilActive or Reactivate comes before the keys, and again after a message box or
// menu has taken the activation. Modal windows are driven from ModalAnswerer functions, which have
// to be set up before the key or action that opens the window.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every slot, so no test sees the files, settings or flag of the one
    // before. The folder is created first because settingsPath_ is built from it. No settings file
    // exists at that path unless a test writes one.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settingsPath_ = Q(dir_->Path("dotshift.INI"));
        // Only the tests that build a ResultWindow directly use settings_. Those that build a
        // Program give it settingsPath_ instead.
        settings_ = AppSettings{};
        settings_.resultLeft = 40;
        settings_.resultTop = 30;
        settings_.resultWidth = 500;
        settings_.resultHeight = 480;
        settings_.resultFontSize = 10;
        logCleared_ = false;
    }
    // Runs after every slot, a failed one included, so the folder object never outlives its test.
    void cleanup() { dir_.reset(); }

    void tabPassesThroughTheResultPanesAndNeverReachesTheFile()
    {
        const std::string bytes = "%\r\nO100\r\nX1.000\r\n%";
        // The callback only records that it was called. What counts here is the window's own
        // handling of keys.
        ResultWindow view(settings_, [this] { logCleared_ = true; });
        view.HandOver(ProgramText::FromBytes(bytes), "ログ\r\n", dir_->Path("out.nc"));
        view.show();
        QVERIFY(WaitUntilActive(&view));
        auto* save = view.findChild<QPushButton*>(QStringLiteral("saveButton"));
        QCOMPARE(QApplication::focusWidget(), save);
        QVERIFY(FocusFrameShown(save));

        // Round and round, both ways, through both panes.
        std::set<QWidget*> reached;
        // The set keeps each stop once, however many laps twelve presses make. Both loops fill the
        // same set, so a widget counts as reached whichever direction found it.
        for (int i = 0; i < 12; ++i) {
            Press(Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.count(view.ConvertedPane()) == 1);
        // The log pane can take the focus only while its tab is in front, so the keyboard has to
        // switch tabs before the second round.
        QVERIFY(TabTo(view.findChild<QTabBar*>()));
        Press(Qt::Key_Right);  // the log's tab
        for (int i = 0; i < 12; ++i) {
            PressBacktab();
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.count(view.LogPane()) == 1);
        QVERIFY(reached.count(save) == 1);

        // A pane that took Tab as text would now be marked as modified, even if the focus had
        // moved on as well.
        QVERIFY(!view.ConvertedPane()->isModified());
        QVERIFY(!view.LogPane()->isModified());
        QVERIFY(TabTo(save));
        Press(Qt::Key_Return);
        // Compared byte for byte: the CR LF pairs stay, and no line end is added after the closing
        // "%".
        QCOMPARE(dir_->Read("out.nc"), bytes);
    }

    void menusOpenFromTheKeyboard()
    {
        Program program(settingsPath_);
        program.main->show();
        QVERIFY(WaitUntilActive(program.main.get()));
        // Gives null when no popup is open and also when the popup is not a menu, so one test
        // against null serves for both opening and closing.
        auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
        struct Row {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* menu;
        };
        // The menu name is both the expected object name and the message shown on failure, which
        // tells which row failed. F10 has to open the same menu as Alt+F.
        for (const Row& row : {Row{Qt::Key_F, Qt::AltModifier, "fileMenu"},
                               Row{Qt::Key_O, Qt::AltModifier, "optionsMenu"},
                               Row{Qt::Key_S, Qt::AltModifier, "settingsMenu"},
                               Row{Qt::Key_H, Qt::AltModifier, "helpMenu"},
                               Row{Qt::Key_F10, Qt::NoModifier, "fileMenu"}}) {
            Press(row.key, row.modifiers);
            // Polls, since the menu need not be open yet when the key press returns.
            QTRY_VERIFY2(openMenu() != nullptr, row.menu);
            QCOMPARE(openMenu()->objectName(), QString::fromLatin1(row.menu));
            // As opened from the keyboard: its first item is chosen, so that Enter runs it.
            QAction* chosen = openMenu()->activeAction();
            QVERIFY2(chosen != nullptr && chosen->isEnabled(), row.menu);
            // value(0) gives null for an empty list instead of asserting. As chosen is already
            // known not to be null, an empty menu would fail here.
            QCOMPARE(chosen, openMenu()->actions().value(0));
            // Sent straight to the popup, which takes the keyboard while it is open.
            QTest::keyClick(openMenu(), Qt::Key_Escape);
            QTRY_VERIFY(openMenu() == nullptr);
            // The next row's shortcut works only if the main window is active again after the menu
            // has closed.
            QVERIFY(WaitUntilActive(program.main.get()));
        }
        // Alt alone, pressed and let go, shows the first menu; Alt with a key does not.
        QWidget* focus = QApplication::focusWidget();
        // Press and release are sent apart, because the menu depends on what happens between them.
        // The release carries no modifier, as Alt is then no longer down.
        QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(focus, Qt::Key_Alt, Qt::NoModifier);
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(openMenu()->objectName(), QStringLiteral("fileMenu"));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QTRY_VERIFY(openMenu() == nullptr);
        QVERIFY(WaitUntilActive(program.main.get()));
        // Fetched again, since opening and closing the menu may have moved the focus.
        focus = QApplication::focusWidget();
        QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
        // The X falls between Alt's press and release, so the release that follows must not count
        // as Alt alone.
        QTest::keyClick(focus, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(focus, Qt::Key_Alt, Qt::NoModifier);
        // That a menu stays away can't be polled for: the check would pass at once. The wait gives
        // a late menu time to appear first.
        QTest::qWait(50);
        QVERIFY(openMenu() == nullptr);
        // The captions keep their text: no "&" letter was added.
        QCOMPARE(program.main->findChild<QMenu*>(QStringLiteral("fileMenu"))->title(),
                 QStringLiteral("ファイル"));
    }

    void escapeAsksBeforeUnsavedEditsAreDropped()
    {
        ResultWindow view(settings_, [this] { logCleared_ = true; });
        // Declared before the answerer, which keeps a reference to it through AnswerInTurn.
        std::deque<QString> answers;
        ModalAnswerer answerer(AnswerInTurn(answers));
        // Hands over the text afresh each time, so every stage starts with "X1.000" unedited,
        // whatever the stage before typed or dropped.
        auto showAndActivate = [&] {
            view.HandOver(ProgramText::FromBytes("X1.000\r\n"), "log\r\n", dir_->Path("out.nc"));
            view.show();
            QVERIFY(WaitUntilActive(&view));
        };

        // Nothing edited: Escape closes at once.
        showAndActivate();
        Press(Qt::Key_Escape);
        QVERIFY(!view.isVisible());
        // The answerer's list of boxes grows through the whole test. The expected sizes run 0, 1,
        // 2, 3 and stay at 3, so each check also shows that no extra box appeared in between.
        QCOMPARE(answerer.boxes.size(), std::size_t{0});

        // Edited: Escape asks; "いいえ" keeps the window and the edit, "はい" drops them.
        showAndActivate();
        QVERIFY(TabTo(view.ConvertedPane()));
        Type(QStringLiteral("G"));
        answers = {QStringLiteral("いいえ(&N)")};
        Press(Qt::Key_Escape);
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("変更を破棄しますか？"));
        QVERIFY(view.isVisible());
        QVERIFY(view.HasUnsavedEdits());
        // The closed box had the activation. Without this the next keys would not reach the
        // window.
        QVERIFY(Reactivate(&view));
        answers = {QStringLiteral("いいえ(&N)")};
        QVERIFY(TabTo(view.findChild<QPushButton*>(QStringLiteral("backButton"))));
        Press(Qt::Key_Return);  // "戻る" asks too, and empties the main log only when it closes
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        QVERIFY(view.isVisible());
        // The callback must not have run, because "いいえ" kept the window open.
        QVERIFY(!logCleared_);
        QVERIFY(Reactivate(&view));
        answers = {QStringLiteral("はい(&Y)")};
        Press(Qt::Key_Escape);
        QVERIFY(!view.isVisible());
        QCOMPARE(answerer.boxes.size(), std::size_t{3});

        // Edited and saved: nothing is lost, nothing is asked.
        showAndActivate();
        QVERIFY(TabTo(view.ConvertedPane()));
        Type(QStringLiteral("G"));
        QVERIFY(TabTo(view.findChild<QPushButton*>(QStringLiteral("saveButton"))));
        Press(Qt::Key_Return);
        // The "G" stands in front of "X1.000", as the caret was at the start of the text when the
        // pane got the focus.
        QCOMPARE(dir_->Read("out.nc"), std::string("GX1.000\r\n"));
        Press(Qt::Key_Escape);
        QVERIFY(!view.isVisible());
        // Still 3: saving ended the unsaved state, so this Escape closed the window without a
        // fourth box.
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
    }

    void enterPressesTheFocusedButtonOfTheMainWindow()
    {
        Program program(settingsPath_);
        QVERIFY(WaitUntilActive(program.main.get()));
        QCOMPARE(QApplication::focusWidget(), program.Edit(PathField::Source));
        // "開始" with empty fields: the run puts the focus on the last empty one, visibly.
        QVERIFY(TabTo(program.Button("startButton")));
        Press(Qt::Key_Return);
        // All four fields are empty, so the focus has to end on the extension, not on the source
        // field where it began.
        QCOMPARE(QApplication::focusWidget(), program.Edit(PathField::OutputExtension));
        QVERIFY(FocusFrameShown(program.Edit(PathField::OutputExtension)));
        // "中止" is off, so the next stop after "開始" is "終了".
        QVERIFY(TabTo(program.Button("startButton")));
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), program.Button("exitButton"));
        Press(Qt::Key_Enter);  // the keypad's Enter
        QVERIFY(!program.main->isVisible());
    }

    void backFromTheResultLeavesTheFocusOnTheSourcePane()
    {
        // The source is "part.nc" and the fields below give "out" and "nc" in the same folder, so
        // the run does not write over its own input.
        const std::string source = dir_->Write("part.nc", "X1000\r\n");
        Program program(settingsPath_);
        program.Edit(PathField::Source)->setText(Q(source));
        program.Edit(PathField::OutputFolder)->setText(Q(dir_->Folder()));
        program.Edit(PathField::OutputName)->setText(QStringLiteral("out"));
        program.Edit(PathField::OutputExtension)->setText(QStringLiteral("nc"));
        program.main->ShowDirection(ConversionDirection::WithPoint);
        program.main->ShowIncrement(Increment::Thousandth);
        QVERIFY(WaitUntilActive(program.main.get()));

        bool wentBack = false;
        // Set up before "開始" is pressed, because the result window opens during the run. Any other
        // window, or a result window that can't be activated, is declined with false.
        ModalAnswerer answerer([&](QWidget* widget) {
            if (widget != program.result.get() || !Reactivate(widget)) {
                return false;
            }
            // 保存 has the focus; 印刷 and ﾌﾟﾘﾝﾀ設定 may be off: Tab on to 戻る.
            wentBack = TabTo(program.result->findChild<QPushButton*>(QStringLiteral("backButton")));
            Press(Qt::Key_Return);
            return true;
        });
        QVERIFY(TabTo(program.Button("startButton")));
        Press(Qt::Key_Return);
        // The focus and the windows are checked only once the run is over, since the run itself
        // still moves them.
        QVERIFY(program.WaitForRunEnd());
        QVERIFY(wentBack);
        QVERIFY(!program.result->isVisible());
        Reactivate(program.main.get());
        auto* pane = program.Find<DocumentView>(QStringLiteral("sourcePane"));
        QCOMPARE(QApplication::focusWidget(), pane);
        QVERIFY(FocusFrameShown(pane));
        Press(Qt::Key_Space);  // a stray key ends nothing
        QVERIFY(program.main->isVisible());
    }

    void tabIntoARadioGroupLandsOnTheCheckedButton()
    {
        // Written before the Program is built, so that it starts with these choices. Style=2 shows
        // up below as withoutPointRadio checked, and Reng=4 as incrementRadio4.
        dir_->Write("dotshift.INI", "[Options]\r\nStyle=2\r\nReng=4\r\n");
        Program program(settingsPath_);
        QVERIFY(WaitUntilActive(program.main.get()));
        auto radio = [&](const char* name) {
            return program.Find<QRadioButton>(QString::fromLatin1(name));
        };
        QVERIFY(TabTo(program.Button("exitButton")));
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("withoutPointRadio"));
        Press(Qt::Key_Space);  // the checked one: nothing flips
        QVERIFY(radio("withoutPointRadio")->isChecked());
        // One Tab leaves the whole direction group and lands on the checked button of the next. A
        // group is a single stop, not one per button.
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("incrementRadio4"));
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), program.Find<QWidget>(QStringLiteral("sourcePane")));
        // Going backwards must land on the checked button too, not on the last one of the group.
        PressBacktab();
        QCOMPARE(QApplication::focusWidget(), radio("incrementRadio4"));
        // The arrows choose from where the choice stands.
        Press(Qt::Key_Down);
        QVERIFY(radio("incrementRadio5")->isChecked());
        // From 5, two presses go to 4 and then 3, and button 3 stands for Thousandth.
        Press(Qt::Key_Up);
        Press(Qt::Key_Up);
        QVERIFY(radio("incrementRadio3")->isChecked());
        QCOMPARE(program.main->ChosenIncrement(), Increment::Thousandth);
        PressBacktab();
        QCOMPARE(QApplication::focusWidget(), radio("withoutPointRadio"));
        // In this group an arrow also moves the choice itself, not just the focus: one step up
        // from withoutPointRadio chooses WithPoint.
        Press(Qt::Key_Up);
        QCOMPARE(program.main->ChosenDirection(), ConversionDirection::WithPoint);

        // Nothing chosen: the group is still reached, at its first button.
        program.main->ShowIncrement(std::nullopt);
        QVERIFY(TabTo(radio("incrementRadio1")));
        // Reaching the first button with Tab must not check it. The group stays without a choice
        // until a key makes one.
        QVERIFY(!radio("incrementRadio1")->isChecked());
    }

    void tabLeavesTheLogPaneUntouched()
    {
        Program program(settingsPath_);
        QVERIFY(WaitUntilActive(program.main.get()));
        auto* log = program.Find<QPlainTextEdit>(QStringLiteral("logPane"));
        QVERIFY(TabTo(log));
        Press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != log);
        // The Tab above moved the focus away, so the pane has to be reached again before the way
        // back is tried.
        QVERIFY(TabTo(log));
        PressBacktab();
        QCOMPARE(QApplication::focusWidget(), program.Find<QWidget>(QStringLiteral("sourcePane")));
        // Only the heading is there. A Tab taken as text would have changed it.
        QCOMPARE(log->toPlainText(), QStringLiteral("----- ﾛｸﾞ -----"));
    }

    void keepLettersWindowTestsPrintableCharactersFromEverySource()
    {
        Program program(settingsPath_);
        // Emptied through the program's own settings, so the field starts blank and the texts
        // below come from the keys alone.
        program.main->Settings().keepLetters = "";
        auto* window = program.keepLetters.get();
        QStringList seen;
        bool startedInTheField = false;
        bool tabReachedChange = false;
        bool openAfterEnterInField = false;
        bool changedWithEnter = false;
        // Two answerers are needed: a refusal box opens while the driver is still in the middle of
        // its keys, and this one has to close it for the driver to go on.
        ModalAnswerer boxes(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer driver([&](QWidget* widget) {
            if (widget != window || !Reactivate(window)) {
                return false;
            }
            auto* edit = window->findChild<QLineEdit*>(QStringLiteral("keepLettersEdit"));
            startedInTheField = QApplication::focusWidget() == edit;
            // Traced: "fx" shows as "FX", Left puts the caret before the "X", and Delete removes
            // it, leaving "F". The field turns small letters into capitals.
            Type(QStringLiteral("fx"));
            Press(Qt::Key_Left);
            Press(Qt::Key_Delete);  // X11 gives Delete the text 0x7F: a key, not a character
            seen << edit->text();
            Press(Qt::Key_Tab);  // 0x09 likewise: the focus moves on
            tabReachedChange = QApplication::focusWidget() ==
                               window->findChild<QPushButton*>(QStringLiteral("changeButton"));
            PressBacktab();
            Press(Qt::Key_End);                           // Tab selects the whole text
            CommitFromInputMethod(QStringLiteral("g1"));  // refused whole
            // Still "F": the "1" spoils the whole commit, so the "g" in front of it is not kept
            // either.
            seen << edit->text();
            Reactivate(window);
            CommitFromInputMethod(QStringLiteral("gh"));
            QApplication::clipboard()->setText(QStringLiteral("m-n"));
            Press(Qt::Key_V, Qt::ControlModifier);  // refused whole
            // "gh" made it "FGH", and the paste of "m-n" was refused because of the hyphen, so
            // neither of its letters was added.
            seen << edit->text();
            Reactivate(window);
            QApplication::clipboard()->setText(QStringLiteral("mn"));
            Press(Qt::Key_V, Qt::ControlModifier);
            seen << edit->text();
            Press(Qt::Key_Return);  // a filled field: nothing happens
            openAfterEnterInField = window->isVisible();
            Press(Qt::Key_Tab);
            Press(Qt::Key_Return);  // "変更"
            changedWithEnter = !window->isVisible();
            return true;
        });
        // The driver runs while this call has the window open. The checks come after it and read
        // what the driver noted down.
        program.Action("editKeepLettersAction")->trigger();
        QCOMPARE(seen, (QStringList{QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("FGH"),
                                    QStringLiteral("FGHMN")}));
        QVERIFY(startedInTheField);
        QVERIFY(tabReachedChange);
        QVERIFY(openAfterEnterInField);
        // One box for "g1" and one for "m-n". Delete and Tab must not have raised any.
        QCOMPARE(boxes.boxes.size(), std::size_t{2});
        for (const auto& box : boxes.boxes) {
            QCOMPARE(box.text, QStringLiteral("英文字しか入力できません。"));
        }
        QVERIFY(changedWithEnter);
        QCOMPARE(program.main->Settings().keepLetters, std::string("FGHMN"));
    }

    void fileTypesWindowSecondEnterStoresAndCloses()
    {
        Program program(settingsPath_);
        auto* window = program.fileTypes.get();
        bool frameOnChange = false;
        bool closedBySecondEnter = false;
        ModalAnswerer boxes(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer driver([&](QWidget* widget) {
            if (widget != window || !Reactivate(window)) {
                return false;
            }
            auto* pattern = window->findChild<QLineEdit*>(QStringLiteral("type1PatternsEdit"));
            TabTo(pattern);
            // Clears the field directly, not by keys, so the stored pattern can come only from the
            // letters typed below.
            pattern->clear();
            QApplication::clipboard()->setText(QStringLiteral("a/b"));
            Press(Qt::Key_V, Qt::ControlModifier);  // refused whole
            Reactivate(window);
            Type(QStringLiteral("abc"));
            // The first Return does not store. It moves the focus to the change button, with the
            // focus frame showing, and the second Return presses that button.
            Press(Qt::Key_Return);
            auto* change = window->findChild<QPushButton*>(QStringLiteral("changeButton"));
            frameOnChange = FocusFrameShown(change);
            Press(Qt::Key_Return);
            closedBySecondEnter = !window->isVisible();
            return true;
        });
        program.Action("editFileTypesAction")->trigger();
        QVERIFY(frameOnChange);
        QVERIFY(closedBySecondEnter);
        // The typed "abc" is stored with "*." put in front.
        QCOMPARE(program.main->Settings().userType1Patterns, std::string("*.abc"));
        // The only box is the one for "a/b", refused for its slash.
        QCOMPARE(boxes.boxes.size(), std::size_t{1});
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|"));

        // "中止" by the keyboard: nothing stored.
        ModalAnswerer cancel([&](QWidget* widget) {
            if (widget != window || !Reactivate(window)) {
                return false;
            }
            // Typed without moving first, so it goes to the field that has the focus when the
            // window opens.
            Type(QStringLiteral("x"));
            TabTo(window->findChild<QPushButton*>(QStringLiteral("cancelButton")));
            Press(Qt::Key_Return);
            return true;
        });
        program.Action("editFileTypesAction")->trigger();
        QVERIFY(!window->isVisible());
        // The name is still the one from before the "x" was typed, so leaving with the cancel
        // button stored nothing.
        QCOMPARE(program.main->Settings().userType1Name, std::string("ﾕｰｻﾞ1"));
    }

    void pathFieldsTestWhatAnInputMethodTypes()
    {
        Program program(settingsPath_);
        QVERIFY(WaitUntilActive(program.main.get()));
        ModalAnswerer boxes(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        QVERIFY(TabTo(program.Edit(PathField::OutputName)));
        CommitFromInputMethod(QStringLiteral("部品.1"));
        // Refused whole, so even the two characters before the dot are missing. The same two are
        // accepted when committed alone below.
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QString());
        QCOMPARE(boxes.boxes.size(), std::size_t{1});
        Reactivate(program.main.get());
        CommitFromInputMethod(QStringLiteral("部品"));
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QStringLiteral("部品"));
        // Pasted text is not typed: the path fields take it as it is.
        QApplication::clipboard()->setText(QStringLiteral(".old"));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QStringLiteral("部品.old"));
        // The count is still 1, so the pasted dot raised no box, although a typed one did.
        QCOMPARE(boxes.boxes.size(), std::size_t{1});
    }

private:
    // Made anew by init and dropped by cleanup. The paths built from it, settingsPath_ among them,
    // are of use only while it exists.
    std::unique_ptr<TempDir> dir_;
    QString settingsPath_;
    AppSettings settings_;
    // Set by the callback given to ResultWindow, and put back to false by init before each test.
    bool logCleared_ = false;
};

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
