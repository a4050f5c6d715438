// Choosing files and the small windows, driven through their widgets offscreen.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "app/MainUnit.h"
#include "dialogs/COpenTextDialog.h"
#include "support/ModalAnswerer.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"
#include "windows/SetUnit.h"
#include "windows/UserForm.h"
#include "windows/ViewUnit.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;
using Program = dotshift::testing::TestProgram;

namespace {


// Qt reads the std::string as UTF-8, so paths and program text with Japanese characters survive
// the step into a QString that can be compared with what a widget shows.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// Drives the file dialogs and the small settings windows by clicks and key presses, then checks
// the fields, the stored settings and, at the end, a converted file. A modal window blocks the
// click that opens it, so a ModalAnswerer must exist before that click; its callback acts on the
// window it knows and returns false for others. Callbacks copy what they see into locals, and the
// test compares these once the click has returned, because a failing QCOMPARE leaves its function
// with a bare return, which a callback returning bool can't hold.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again for each data row. The settings path
    // lies in the new folder and no file is written there, so nothing stored by one test reaches
    // the next.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settings_ = Q(dir_->Path("dotshift.INI"));
    }
    // Runs after each test, even a failed one. The Program and the dialogs are locals of the test
    // function, so they are already gone when the folder object is released.
    void cleanup() { dir_.reset(); }

    // One answerer serves three openings. It captures pick and pickIndex by reference, so changing
    // them between clicks decides what the next opening does: choose a file, choose a file with
    // another type, or cancel.
    void openDialogListsTheTypesAndFillsTheFields()
    {
        std::filesystem::create_directories(dir_->Path("work"));
        const std::string first = dir_->Write("work/abc.nc1", "X1");
        const std::string second = dir_->Write("work/def.nc", "X1");
        Program program(settings_);

        QStringList filters;
        QString title;
        int shownIndex = 0;
        std::string pick = first;
        int pickIndex = 0;
        ModalAnswerer answerer([&](QWidget* widget) {
            // The cast gives null for a widget of another class, which is then left unanswered by
            // this callback.
            auto* dialog = qobject_cast<COpenTextDialog*>(widget);
            if (dialog == nullptr) {
                return false;
            }
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            shownIndex = dialog->FilterIndex();
            // pickIndex counts from 1, as FilterIndex and Mask_No do, and 0 leaves the type alone.
            // A value of 3 therefore selects filters[2], the first user type.
            if (pickIndex > 0) {
                // As the user does it: the file type box changes.
                dialog->selectNameFilter(filters[pickIndex - 1]);
                // selectNameFilter changes the box without sending this signal, so it is sent by
                // hand for whatever listens to it.
                emit dialog->filterSelected(filters[pickIndex - 1]);
            }
            if (pick.empty()) {
                dialog->reject();
            } else {
                dialog->selectFile(Q(pick));
                // accept is protected in QFileDialog but public and virtual in QDialog. The cast
                // makes the call possible and still runs the dialog's own override.
                static_cast<QDialog*>(dialog)->accept();
            }
            return true;
        });

        QTest::mouseClick(program.Button("Button1"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("ﾌｧｲﾙ選択"));
        // Qt takes the last parentheses of a name filter as its pattern. With "(*)" at the end
        // every type lets all names through in Qt's eyes, and the masks before it are label text.
        QCOMPARE(filters, (QStringList{
                              QStringLiteral("ＮＣ文章(*.nc;*.nc1;*.nc0) (*)"),
                              QStringLiteral("テキスト(*.txt) (*)"), QStringLiteral("ﾕｰｻﾞ1(*.*) (*)"),
                              QStringLiteral("ﾕｰｻﾞ2(*.*) (*)"), QStringLiteral("すべて表示(*.*) (*)"),
                              QStringLiteral("拡張子無し (*)")}));
        QCOMPARE(shownIndex, 1);
        QCOMPARE(program.Edit(1)->text(), Q(first));
        QCOMPARE(program.Edit(2)->text(), Q(dir_->Path("work/")));  // DirPath was ChgPath
        QCOMPARE(program.Edit(3)->text(), QStringLiteral("abc"));
        QCOMPARE(program.Edit(4)->text(), QStringLiteral("NC1"));
        // DirPath is kept without the closing slash that field 2 shows. It has now moved to the
        // picked folder and so differs from ChgPath, which is why the next pick fills field 2
        // differently.
        QCOMPARE(program.main->Settings().DirPath, dir_->Path("work"));

        pick = second;
        pickIndex = 3;
        QTest::mouseClick(program.Button("Button1"), Qt::LeftButton);
        QCOMPARE(program.Edit(3)->text(), QStringLiteral("def"));
        QCOMPARE(program.Edit(2)->text(), QStringLiteral("/"));  // ChgPath, no longer DirPath
        QCOMPARE(program.main->Settings().Mask_No, 3);

        // Cancelled: nothing changes, the file type neither.
        pick.clear();
        pickIndex = 5;
        QTest::mouseClick(program.Button("Button1"), Qt::LeftButton);
        // shownIndex is read before the callback switches the type, so 3 is what the previous,
        // accepted opening left behind. The switch to 5 is dropped with the cancel.
        QCOMPARE(shownIndex, 3);
        QCOMPARE(program.main->Settings().Mask_No, 3);
        QCOMPARE(program.Edit(1)->text(), Q(second));
    }

    // Calls DoSelectionChange directly on a dialog that is never shown, so the preview is tested
    // without a file list or a click.
    void previewShowsTextWarnsOtherwiseAndEmptiesForFolders()
    {
        // The 500 lines come to 2890 bytes, well over the 1023 that the preview is expected to
        // show.
        std::string text;
        for (int i = 0; i < 500; ++i) {
            text += "X" + std::to_string(i) + "\r\n";
        }
        const std::string textFile = dir_->Write("long.nc", text);
        std::string binary(200, 'x');
        // The place of the zero byte decides the outcome: at offset 50 the file is refused with a
        // warning, at offset 150 it is shown as text up to the zero. The limit lies somewhere
        // between the two.
        binary[50] = '\0';
        const std::string binaryFile = dir_->Write("binary.nc", binary);
        std::string lateZero(200, 'y');
        lateZero[150] = '\0';
        const std::string lateZeroFile = dir_->Write("late.nc", lateZero);

        COpenTextDialog dialog(nullptr, "a|*.*|", 1);
        QVERIFY(dialog.PreviewCheckBox()->isChecked());
        QCOMPARE(dialog.PreviewCheckBox()->text(), QStringLiteral("内容をﾌﾟﾚﾋﾞｭｰする。"));
        dialog.DoSelectionChange(Q(textFile));
        QString expected = Q(text.substr(0, 1023));  // cut inside a line
        // The cut falls between CR and LF: lines X0 to X187 take 40 + 450 + 528 = 1018 bytes, and
        // the remaining 5 are "X188" and a CR. The first replace misses that lone CR, so the
        // second turns it into a line break too.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QCOMPARE(dialog.PreviewMemo()->toPlainText(), expected);

        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        dialog.DoSelectionChange(Q(binaryFile));
        // The count is checked first because a failed QCOMPARE ends the test, so boxes[0] is not
        // read from an empty vector.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("ファイルのプレビューが出来ません。\n(ファイルタイプが違います。)"));
        QCOMPARE(dialog.PreviewMemo()->toPlainText(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ不可"));

        dialog.DoSelectionChange(Q(lateZeroFile));
        QCOMPARE(dialog.PreviewMemo()->toPlainText(), QString(150, QLatin1Char('y')));

        dialog.DoSelectionChange(Q(dir_->Folder()));
        QCOMPARE(dialog.PreviewMemo()->toPlainText(), QString());

        dialog.DoSelectionChange(Q(textFile));
        dialog.PreviewCheckBox()->setChecked(false);
        dialog.DoSelectionChange(Q(binaryFile));
        QCOMPARE(dialog.PreviewMemo()->toPlainText(), QString());
        // Still the one box from the first binary file: the late zero, the folder and the binary
        // file chosen with the preview switched off brought no further warning.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
    }

    void folderBrowserSetsChgPathAndTheField()
    {
        std::filesystem::create_directories(dir_->Path("out"));
        Program program(settings_);
        // Set by hand so that the folder named in the dialog's title is known beforehand.
        program.main->Settings().ChgPath = dir_->Folder();
        QString title;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr) {
                return false;
            }
            title = dialog->windowTitle();
            // The folder list fills in the background: go into the folder rather than pick it.
            dialog->setDirectory(Q(dir_->Path("out")));
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        QTest::mouseClick(program.Button("Button2"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ ") + Q(dir_->Folder()));
        QCOMPARE(program.main->Settings().ChgPath, dir_->Path("out"));
        // Here field 2 takes the folder without a closing slash, unlike after opening a file.
        QCOMPARE(program.Edit(2)->text(), Q(dir_->Path("out")));
    }

    // Each row gives the field number, the keys typed, the text that should remain and the message
    // expected. An empty message means that no box may appear. Fields 2, 3 and 4 are folder, name
    // and extension.
    void pathFieldsRefuseTheirCharacters_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString sentence = QStringLiteral("この文字は拡張子に使えません。\n");
        QTest::newRow("folder takes separators and names") << 2 << "/nc/a-b_1 \\:" << "/nc/a-b_1 \\:" << "";
        QTest::newRow("folder refuses a full stop") << 2 << "a." << "a" << sentence + ",;*?<>|.";
        QTest::newRow("folder refuses a comma") << 2 << "a," << "a" << sentence + ",;*?<>|.";
        QTest::newRow("name takes plain characters") << 3 << "part-1_A " << "part-1_A " << "";
        QTest::newRow("name refuses a backslash") << 3 << "a\\" << "a" << sentence + "\\/:,;*?<>|.";
        QTest::newRow("name refuses a colon") << 3 << "a:" << "a" << sentence + "\\/:,;*?<>|.";
        QTest::newRow("extension takes letters") << 4 << "NC1" << "NC1" << "";
        // The asterisk is refused in the extension field although the list in its message leaves
        // it out, so the message can't be used as the full set of refused characters.
        QTest::newRow("extension refuses an asterisk unlisted") << 4 << "n*" << "n"
                                                                << sentence + "\\/:,;?<>|.";
        QTest::newRow("extension refuses a full stop") << 4 << "." << "" << sentence + "\\/:,;?<>|.";
    }

    void pathFieldsRefuseTheirCharacters()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        Program program(settings_);
        QLineEdit* edit = program.Edit(field);
        // Removes the text the program put there at the start, so that only the typed keys count.
        edit->clear();
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        // Keys go in one at a time. A refused one opens its box while the key is still being
        // handled, and the answerer closes it so that typing can go on.
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);  // Enter never brings a message
        QCOMPARE(edit->text(), kept);
        if (message.isEmpty()) {
            QCOMPARE(answerer.boxes.size(), std::size_t{0});
        } else {
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].text, message);
            QCOMPARE(answerer.boxes[0].caption, QStringLiteral("確認"));
            QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        }
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Backspace must pass the character test. In the row where nothing was kept, left(-1)
        // returns the whole string, which is empty, so the comparison still holds.
        QCOMPARE(edit->text(), kept.left(kept.size() - 1));
        // Text the program writes is not tested.
        program.main->SetEditText(field, "part.old");
        QCOMPARE(edit->text(), QStringLiteral("part.old"));
    }

    // Opens the window twice, once to store and once to give up. The callbacks recognise it by its
    // address, which works because program.user stays the same object across openings.
    void userTypesWindowStoresPatternsAndRebuildsTheFilter()
    {
        Program program(settings_);
        // An unusual position, so that the later comparison shows the window opening at the main
        // window's corner and not at a default place.
        program.main->move(120, 90);
        auto* user = program.user.get();
        QPoint userPos;
        QString shownMask;
        // Boxes come up while the window's handler still runs: a second answerer takes them.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer window([&](QWidget* widget) {
            if (widget != user) {
                return false;
            }
            userPos = user->pos();
            shownMask = user->Edit(2)->text();
            user->Edit(1)->clear();
            user->Edit(2)->clear();
            // The slash is refused with one box and "abc" stays, which is stored as "*.abc". The
            // Return after it adds no box.
            QTest::keyClicks(user->Edit(2), QStringLiteral("a/bc"));
            QTest::keyClick(user->Edit(2), Qt::Key_Return);
            user->Edit(3)->setText(QStringLiteral("CAM"));
            // setText sends no key presses. The leading full stop is not doubled: ".tap" is stored
            // as "*.tap", just as "abc" without one becomes "*.abc".
            user->Edit(4)->setText(QStringLiteral(".tap"));
            QTest::mouseClick(user->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("User_op")->trigger();
        QCOMPARE(userPos, QPoint(120, 90));
        QCOMPARE(shownMask, QStringLiteral("*.*"));
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|"));
        const AppSettings& s = program.main->Settings();
        // Field 1 was cleared before storing, so this name is what an empty one is replaced by.
        QCOMPARE(s.User1_Name, std::string("ﾕｰｻﾞ定義1"));
        QCOMPARE(s.User1_Mask, std::string("*.abc"));
        QCOMPARE(s.User2_Name, std::string("CAM"));
        QCOMPARE(s.User2_Mask, std::string("*.tap"));
        // Each type adds a label with its mask in parentheses and then the mask again, separated
        // by bars. Both user types must stand next to each other in this order.
        QVERIFY(program.main->OpenFilter().find("|ﾕｰｻﾞ定義1(*.abc)|*.abc|CAM(*.tap)|*.tap|") !=
                std::string::npos);

        // "中止" stores nothing and the next opening shows the stored values.
        ModalAnswerer cancel([&](QWidget* widget) {
            if (widget != user) {
                return false;
            }
            user->Edit(1)->setText(QStringLiteral("abandoned"));
            QTest::mouseClick(user->findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("User_op")->trigger();
        QCOMPARE(program.main->Settings().User1_Name, std::string("ﾕｰｻﾞ定義1"));
        // Read after the window has closed and without a third opening, so the abandoned text has
        // already been replaced by then.
        QCOMPARE(user->Edit(1)->text(), QStringLiteral("ﾕｰｻﾞ定義1"));
    }

    // Follows the letters from typing to their effect: the window stores them, then a whole
    // conversion leaves numbers after those letters unchanged.
    void noConvertLettersWindowTakesLettersOnlyAndTheRunUsesThem()
    {
        const std::string source = dir_->Write("part.nc", "F300 X1000\r\n");
        Program program(settings_);
        program.main->move(60, 70);
        auto* setd = program.setd.get();
        std::vector<QString> seen;
        QPoint setdPos;
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer window([&](QWidget* widget) {
            if (widget != setd) {
                return false;
            }
            setdPos = setd->pos();
            QLineEdit* edit = setd->Edit();
            // The first entry is the text at opening, the second the text after all the keys.
            seen.push_back(edit->text());
            edit->clear();
            QTest::keyClick(edit, Qt::Key_Return);         // empty: refused
            QTest::keyClicks(edit, QStringLiteral("f1 -"));  // digit, blank, hyphen refused
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Return);         // filled: nothing happens
            seen.push_back(edit->text());
            QTest::mouseClick(setd->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("op2")->trigger();
        QCOMPARE(setdPos, QPoint(60, 70));
        QCOMPARE(seen, (std::vector<QString>{QStringLiteral("ONGMSDHTP"), QStringLiteral("F")}));
        // One box for Return on the empty field, three for the digit, blank and hyphen, and one
        // for Ctrl+V make five. The letter f is accepted as a capital F, and Return on the filled
        // field adds none.
        QCOMPARE(answerer.boxes.size(), std::size_t{5});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("英文字しか入力できません。"));
        QCOMPARE(program.main->Settings().NoChgChar, std::string("F"));

        // Field 1 is the source; fields 2 to 4 together name the target, here out.nc in the test's
        // folder.
        program.Edit(1)->setText(Q(source));
        program.Edit(2)->setText(Q(dir_->Folder()));
        program.Edit(3)->setText(QStringLiteral("out"));
        program.Edit(4)->setText(QStringLiteral("nc"));
        program.main->SetFormatIndex(2);
        program.main->SetRadioChecked(1, true);
        // The view window is modal too, so the click on Button3 returns only after reject has
        // closed it. Button1Click has to come first, as the file is read straight afterwards.
        ModalAnswerer save([&](QWidget* widget) {
            if (widget != program.view.get()) {
                return false;
            }
            program.view->Button1Click();
            program.view->reject();
            return true;
        });
        QTest::mouseClick(program.Button("Button3"), Qt::LeftButton);
        // F is now the only letter left out, so F300 stays as it is while X1000 becomes X1.000.
        // The CR LF line end is kept.
        QCOMPARE(dir_->Read("out.nc"), std::string("F300 X1.000\r\n"));
    }

private:
    std::unique_ptr<TempDir> dir_;
    QString settings_;
};

// Creates the application object that widgets need and runs the private slots as tests. The moc
// file is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
