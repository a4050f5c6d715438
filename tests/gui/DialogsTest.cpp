// Choosing files and the small windows, driven through their widgets offscreen.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QtTest>

#include <memory>

#include "gui/MainWindow.h"
#include "gui/PreviewOpenDialog.h"
#include "gui/QtTranslation.h"
#include "app/FileTypeList.h"
#include "support/Keyboard.h"
#include "support/ModalAnswerer.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"
#include "gui/KeepLettersWindow.h"
#include "gui/FileTypesWindow.h"
#include "gui/ResultWindow.h"

using namespace dotshift;
using namespace dotshift::testing;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;
using Program = dotshift::testing::TestProgram;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// Each test builds a TestProgram on an INI file in a temporary folder, or a dialog by itself, and
// works it through clicks and keys. Modal windows block the click that opens them, so a
// ModalAnswerer is set up beforehand: its callback inspects the window, acts in it and closes it.
// Results are stored in local variables and compared after the click has returned.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Just names the settings file. A test that wants stored settings writes the file before it
    // creates its Program.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settings_ = Q(dir_->Path("dotshift.INI"));
    }
    void cleanup() { dir_.reset(); }

    void openDialogListsTheTypesAndFillsTheFields()
    {
        std::filesystem::create_directories(dir_->Path("work"));
        const std::string first = dir_->Write("work/abc.nc1", "X1");
        const std::string second = dir_->Write("work/def.nc", "X1");
        Program program(settings_);

        QStringList filters;
        QString title;
        int shownIndex = 0;
        // The callback captures these variables by reference, so changing them steers the next
        // dialog. An empty pick cancels it.
        std::string pick = first;
        // Counted from 1, like FileTypeIndex(); 0 leaves the file type box alone. With 3 the
        // callback takes filters[2], the first user type.
        int pickIndex = 0;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<PreviewOpenDialog*>(widget);
            if (dialog == nullptr) {
                return false;
            }
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            shownIndex = dialog->FileTypeIndex();
            if (pickIndex > 0) {
                // As the user does it: the file type box changes.
                dialog->selectNameFilter(filters[pickIndex - 1]);
                // selectNameFilter() called from code does not emit this signal, so the test sends
                // it as a change made by the user would.
                emit dialog->filterSelected(filters[pickIndex - 1]);
            }
            if (pick.empty()) {
                dialog->reject();
            } else {
                dialog->selectFile(Q(pick));
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            }
            return true;
        });

        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("ﾌｧｲﾙ選択"));
        // Qt takes the pattern from the last pair of parentheses, which is (*) in every entry, so
        // its own filter lets all files through. The masks in front are text for the user; that
        // the list is still narrowed is checked in fileTypeBoxListsAndStoresTheEntryChosen.
        QCOMPARE(
            filters,
            (QStringList{QStringLiteral("ＮＣ文章(*.nc;*.nc1;*.nc0) (*)"),
                         QStringLiteral("テキスト(*.txt) (*)"), QStringLiteral("ﾕｰｻﾞ1(*.*) (*)"),
                         QStringLiteral("ﾕｰｻﾞ2(*.*) (*)"), QStringLiteral("すべて表示(*.*) (*)"),
                         QStringLiteral("拡張子無し (*)")}));
        QCOMPARE(shownIndex, 1);
        QCOMPARE(program.Edit(PathField::Source)->text(), Q(first));
        QCOMPARE(program.Edit(PathField::OutputFolder)->text(),
                 Q(dir_->Path("work/")));  // the last source folder was the output folder
        // The source's name is split at its extension, and the extension is put in capitals:
        // abc.nc1 gives "abc" and "NC1".
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QStringLiteral("abc"));
        QCOMPARE(program.Edit(PathField::OutputExtension)->text(), QStringLiteral("NC1"));
        QCOMPARE(program.main->Settings().lastSourceFolder, dir_->Path("work"));

        pick = second;
        pickIndex = 3;
        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        QCOMPARE(program.Edit(PathField::OutputName)->text(), QStringLiteral("def"));
        // The output folder (the home folder by default), no longer the source folder.
        QCOMPARE(program.Edit(PathField::OutputFolder)->text(), QDir::homePath());
        QCOMPARE(program.main->Settings().fileTypeIndex, 3);

        // Cancelled: nothing changes, the file type neither.
        pick.clear();
        // The type box is changed to entry 5 and the dialog is then rejected, which shows that the
        // choice is stored on acceptance, not when the box changes.
        pickIndex = 5;
        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        // Read before the callback touches the box, so this is the entry stored by the previous
        // round.
        QCOMPARE(shownIndex, 3);
        QCOMPARE(program.main->Settings().fileTypeIndex, 3);
        QCOMPARE(program.Edit(PathField::Source)->text(), Q(second));
    }

    // Goes through the six file types by keyboard, one dialog for each. The passes depend on each
    // other: every dialog must open on the type that the pass before it has stored.
    void fileTypeBoxListsAndStoresTheEntryChosen()
    {
        std::filesystem::create_directories(dir_->Path("nc"));
        // The names cover each type, a capital extension that must match a small-letter mask
        // (b.NC1), a file without extension, and g.dat, which belongs to no mask and so appears
        // just under "show all".
        for (const char* name :
             {"a.nc", "b.NC1", "c.nc0", "d.txt", "e.tap", "f.abc", "noext", "g.dat"}) {
            dir_->Write(std::string("nc/") + name, "X1");
        }
        // The same description twice: only the place tells the entries apart.
        dir_->Write("dotshift.INI", "[Main]\r\nDirPath=" + dir_->Path("nc") +
                                        "\r\n[Setting]\r\nUser1_Name=CAM\r\nUser1_Mask=*.tap\r\n"
                                        "User2_Name=CAM\r\nUser2_Mask=*.abc\r\n");
        Program program(settings_);
        // A reference, so the checks in the loop read the current settings and not a copy from the
        // start.
        const AppSettings& settings = program.main->Settings();
        QVERIFY(WaitUntilActive(program.main.get()));
        // Expected files for entry n at index n - 1, in the order that sort() gives them.
        const std::vector<QStringList> listed = {
            {"a.nc", "b.NC1", "c.nc0"},
            {"d.txt"},
            {"e.tap"},
            {"f.abc"},
            {"a.nc", "b.NC1", "c.nc0", "d.txt", "e.tap", "f.abc", "g.dat", "noext"},
            {"noext"}};

        for (int entry = 1; entry <= 6; ++entry) {
            QStringList names;
            int shownEntry = 0;
            QRect place;
            QString startFolder;
            ModalAnswerer answerer([&](QWidget* widget) {
                auto* dialog = qobject_cast<PreviewOpenDialog*>(widget);
                // Keys go to the active window, so the dialog has to be active before anything is
                // typed.
                if (dialog == nullptr || !Reactivate(dialog)) {
                    return false;
                }
                place = dialog->frameGeometry();
                startFolder = dialog->directory().absolutePath();
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                // The combo box counts from 0 and the settings from 1.
                shownEntry = types->currentIndex() + 1;
                // As a user does: Tab to the box, then the arrow keys.
                TabTo(types);
                // Home makes the key presses independent of the entry shown at first: entry 4 is
                // always Home and three times Down.
                Press(Qt::Key_Home);
                for (int i = 1; i < entry; ++i) {
                    Press(Qt::Key_Down);
                }
                auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
                auto listedNames = [list] {
                    QStringList found;
                    // Counting below rootIndex() limits the result to the folder shown; the model
                    // may hold other folders as well.
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                        found << list->model()->index(row, 0, list->rootIndex()).data().toString();
                    }
                    // The order in the view does not matter here, so both sides are compared
                    // sorted.
                    found.sort();
                    return found;
                };
                // The list fills in the background; the names are compared below.
                (void)QTest::qWaitFor([&] { return listedNames() == listed[entry - 1]; }, 10000);
                // Read again even if the wait ran out, so that a failing comparison shows what the
                // list really held.
                names = listedNames();
                TabTo(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
                // value(0) gives an empty string for an empty list, where operator[] would be out
                // of range.
                Type(names.value(0));
                Press(Qt::Key_Return);
                if (dialog->isVisible()) {
                    dialog->reject();  // Enter did not choose the file: fail, but do not hang
                }
                return true;
            });
            QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
            QCOMPARE(names, listed[entry - 1]);
            // The first listed file was typed by its bare name and must come back with its folder:
            // pass 3 ends with nc/e.tap in the source field.
            QCOMPARE(program.Edit(PathField::Source)->text(),
                     Q(dir_->Path("nc/")) + listed[entry - 1].value(0));
            QCOMPARE(settings.fileTypeIndex, entry);
            QCOMPARE(shownEntry, entry == 1 ? 1 : entry - 1);  // the one stored last time
            QCOMPARE(startFolder, Q(dir_->Path("nc")));
            // The dialog is centred on the screen, not over the main window.
            QCOMPARE(place.center(), program.main->screen()->geometry().center());
            // The closed dialog had the focus. The main window takes it back before the next pass
            // starts typing.
            QVERIFY(Reactivate(program.main.get()));
        }
    }

    void openDialogStartsAtHomeAndAddsTheExtensionToATypedName()
    {
        Program program(settings_);
        // The folder does not exist, which should make the dialog fall back to the home folder.
        program.main->Settings().lastSourceFolder = dir_->Path("gone");
        QString startFolder;
        // Captured by reference and filled in before the click.
        QString typed;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<PreviewOpenDialog*>(widget);
            if (dialog == nullptr || !Reactivate(dialog)) {
                return false;
            }
            startFolder = dialog->directory().absolutePath();
            TabTo(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
            Type(typed);
            Press(Qt::Key_Return);
            // Still visible means that Enter was not accepted. Rejecting lets the click return,
            // and the comparison of the source field then fails.
            if (dialog->isVisible()) {
                dialog->reject();
            }
            return true;
        });
        typed = Q(dir_->Path("newpart"));
        QTest::mouseClick(program.Button("browseSourceButton"), Qt::LeftButton);
        QCOMPARE(startFolder, QDir::homePath());
        // No such file exists, yet the name is accepted, and the missing extension is supplied:
        // newpart becomes newpart.nc.
        QCOMPARE(program.Edit(PathField::Source)->text(), Q(dir_->Path("newpart.nc")));
    }

    void previewShowsTextWarnsOtherwiseAndEmptiesForFolders()
    {
        std::string text;
        // The lines are 4, 5 or 6 bytes long with their line ends, 2890 bytes in all, well beyond
        // the 1023 that the preview shows.
        for (int i = 0; i < 500; ++i) {
            text += "X" + std::to_string(i) + "\r\n";
        }
        const std::string textFile = dir_->Write("long.nc", text);
        std::string binary(200, 'x');
        // The place of the zero byte decides the case. At index 50 the file is refused as not
        // being text; at 150 in the next file it merely ends the preview.
        binary[50] = '\0';
        const std::string binaryFile = dir_->Write("binary.nc", binary);
        std::string lateZero(200, 'y');
        lateZero[150] = '\0';
        const std::string lateZeroFile = dir_->Write("late.nc", lateZero);

        PreviewOpenDialog dialog(nullptr, "a|*.*|", 1);
        QVERIFY(dialog.PreviewCheckBox()->isChecked());
        QCOMPARE(dialog.PreviewCheckBox()->text(), QStringLiteral("内容をﾌﾟﾚﾋﾞｭｰする。"));
        dialog.ShowPreviewOf(Q(textFile));
        QString expected = Q(text.substr(0, 1023));  // cut inside a line
        // The first 100 lines take 490 bytes and the next 88 take 528, so byte 1023 is the
        // carriage return of "X188" and its line feed is cut off. The second replace turns that
        // lone return into a line break; without it the expected text would not match the pane's.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QCOMPARE(dialog.PreviewPane()->toPlainText(), expected);

        // Created after the text preview, which is not supposed to raise a box; the count below
        // starts with the binary file.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        dialog.ShowPreviewOf(Q(binaryFile));
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(
            answerer.boxes[0].text,
            QStringLiteral("ファイルのプレビューが出来ません。\n(ファイルタイプが違います。)"));
        QCOMPARE(dialog.PreviewPane()->toPlainText(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ不可"));

        dialog.ShowPreviewOf(Q(lateZeroFile));
        // The 150 characters before the zero byte are shown and the 49 after it are dropped,
        // without a warning.
        QCOMPARE(dialog.PreviewPane()->toPlainText(), QString(150, QLatin1Char('y')));

        dialog.ShowPreviewOf(Q(dir_->Folder()));
        QCOMPARE(dialog.PreviewPane()->toPlainText(), QString());

        // Fills the pane first, so that the empty pane below is the effect of switching the
        // preview off and not a leftover from the folder.
        dialog.ShowPreviewOf(Q(textFile));
        dialog.PreviewCheckBox()->setChecked(false);
        dialog.ShowPreviewOf(Q(binaryFile));
        QCOMPARE(dialog.PreviewPane()->toPlainText(), QString());
        // Still the one box from before: with the preview off, the binary file is not complained
        // about.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
    }

    void folderBrowserSetsTheOutputFolderAndTheField()
    {
        std::filesystem::create_directories(dir_->Path("out"));
        Program program(settings_);
        program.main->Settings().outputFolder = dir_->Folder();
        QString prompt;
        bool promptAboveTheList = false;
        QString startFolder;
        QRect place;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // The position checks below need a laid-out window, so the callback waits until the
            // dialog is on screen.
            if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) {
                return false;
            }
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("folderPromptLabel"));
            prompt = label != nullptr ? label->text() : QString();
            // The list lies inside nested widgets, so its top edge is mapped to the dialog's
            // coordinates before it is compared with the bottom edge of the label. The null test
            // comes first and makes a missing label a plain failure.
            promptAboveTheList = label != nullptr && label->isVisible() &&
                                 label->geometry().bottom() <
                                     dialog->findChild<QListView*>(QStringLiteral("listView"))
                                         ->mapTo(dialog, QPoint())
                                         .y();
            // Has to be read before setDirectory() below moves the dialog elsewhere.
            startFolder = dialog->directory().absolutePath();
            place = dialog->frameGeometry();
            // The folder list fills in the background: go into the folder rather than pick it.
            dialog->setDirectory(Q(dir_->Path("out")));
            // accept() is reachable through QDialog, as in the open dialog's test.
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        QTest::mouseClick(program.Button("browseFolderButton"), Qt::LeftButton);
        QCOMPARE(prompt, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ ") + Q(dir_->Folder()));
        QVERIFY(promptAboveTheList);
        QCOMPARE(startFolder, Q(dir_->Folder()));
        QCOMPARE(place.center(), program.main->screen()->geometry().center());
        // The folder is stored without a trailing slash, and the field shows the same text.
        QCOMPARE(program.main->Settings().outputFolder, dir_->Path("out"));
        QCOMPARE(program.Edit(PathField::OutputFolder)->text(), Q(dir_->Path("out")));

        // A folder that is gone: the prompt names none, the dialog starts at home.
        program.main->Settings().outputFolder = dir_->Path("gone");
        QTest::mouseClick(program.Button("browseFolderButton"), Qt::LeftButton);
        // The prompt still carries the stored path as it is, although the folder does not exist;
        // the fallback to the home folder concerns the start folder alone.
        QCOMPARE(prompt, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ ") + Q(dir_->Path("gone")));
        QCOMPARE(startFolder, QDir::homePath());
    }

    void pathFieldsRefuseTheirCharacters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        // All three fields use this same sentence; what differs is the list of characters after
        // it.
        const QString sentence = QStringLiteral("この文字は拡張子に使えません。\n");
        QTest::newRow("folder takes separators and names")
            << QStringLiteral("outputFolderEdit") << "/nc/a-b_1 \\:"
            << "/nc/a-b_1 \\:"
            << "";
        QTest::newRow("folder refuses a full stop") << QStringLiteral("outputFolderEdit") << "a."
                                                    << "a" << sentence + ",;*?<>|.";
        QTest::newRow("folder refuses a comma") << QStringLiteral("outputFolderEdit") << "a,"
                                                << "a" << sentence + ",;*?<>|.";
        QTest::newRow("name takes plain characters")
            << QStringLiteral("outputNameEdit") << "part-1_A "
            << "part-1_A "
            << "";
        QTest::newRow("name refuses a backslash") << QStringLiteral("outputNameEdit") << "a\\"
                                                  << "a" << sentence + "\\/:,;*?<>|.";
        QTest::newRow("name refuses a colon") << QStringLiteral("outputNameEdit") << "a:"
                                              << "a" << sentence + "\\/:,;*?<>|.";
        QTest::newRow("extension takes letters") << QStringLiteral("outputExtensionEdit") << "NC1"
                                                 << "NC1"
                                                 << "";
        // The asterisk is refused like the others, but the message does not list it, so this row
        // expects a list without it.
        QTest::newRow("extension refuses an asterisk unlisted")
            << QStringLiteral("outputExtensionEdit") << "n*"
            << "n" << sentence + "\\/:,;?<>|.";
        QTest::newRow("extension refuses a full stop")
            << QStringLiteral("outputExtensionEdit") << "."
            << "" << sentence + "\\/:,;?<>|.";
    }

    void pathFieldsRefuseTheirCharacters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        Program program(settings_);
        QLineEdit* edit = program.Find<QLineEdit>(field);
        // The field may come with a text from the settings, which would mix with the typed
        // characters.
        edit->clear();
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);  // Enter never brings a message
        QCOMPARE(edit->text(), kept);
        if (message.isEmpty()) {
            QCOMPARE(answerer.boxes.size(), std::size_t{0});
        } else {
            // A refused row has a single bad character at its end, so exactly one box is expected;
            // a second would mean that Enter was refused as well.
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].text, message);
            QCOMPARE(answerer.boxes[0].caption, QStringLiteral("確認"));
            QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        }
        // Backspace reaches the field as a key too and must not be taken for a forbidden
        // character.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // For the row that keeps nothing, left(-1) returns the whole, empty string, so the check
        // holds there as well.
        QCOMPARE(edit->text(), kept.left(kept.size() - 1));
        // Text the program writes is not tested.
        edit->setText(QStringLiteral("part.old"));
        QCOMPARE(edit->text(), QStringLiteral("part.old"));
    }

    // Covers what the window does to the input before storing it: refusing characters, filling in
    // an empty name and completing masks. It then checks that cancelling leaves the settings
    // alone.
    void userTypesWindowStoresPatternsAndRebuildsTheFilter()
    {
        Program program(settings_);
        // An unusual position, so that finding the window at the same place shows that it follows
        // the main window.
        program.main->move(120, 90);
        auto* fileTypes = program.fileTypes.get();
        QPoint userPos;
        QString shownMask;
        // Boxes come up while the window's handler still runs: a second answerer takes them.
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer window([&](QWidget* widget) {
            if (widget != fileTypes) {
                return false;
            }
            userPos = fileTypes->pos();
            // Read before the fields are cleared, to see the mask that was loaded on opening.
            shownMask =
                fileTypes->findChild<QLineEdit*>(QStringLiteral("type1PatternsEdit"))->text();
            fileTypes->findChild<QLineEdit*>(QStringLiteral("type1NameEdit"))->clear();
            fileTypes->findChild<QLineEdit*>(QStringLiteral("type1PatternsEdit"))->clear();
            // The slash is refused with a box and the other keys go in, which leaves "abc". The
            // Enter that follows must not bring another box.
            QTest::keyClicks(fileTypes->findChild<QLineEdit*>(QStringLiteral("type1PatternsEdit")),
                             QStringLiteral("a/bc"));
            QTest::keyClick(fileTypes->findChild<QLineEdit*>(QStringLiteral("type1PatternsEdit")),
                            Qt::Key_Return);
            fileTypes->findChild<QLineEdit*>(QStringLiteral("type2NameEdit"))
                ->setText(QStringLiteral("CAM"));
            // Lacks the asterisk on purpose: ".tap" has to be stored as "*.tap", just as the bare
            // "abc" becomes "*.abc".
            fileTypes->findChild<QLineEdit*>(QStringLiteral("type2PatternsEdit"))
                ->setText(QStringLiteral(".tap"));
            QTest::mouseClick(fileTypes->findChild<QPushButton*>(QStringLiteral("changeButton")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("editFileTypesAction")->trigger();
        QCOMPARE(userPos, QPoint(120, 90));
        QCOMPARE(shownMask, QStringLiteral("*.*"));
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|"));
        const AppSettings& s = program.main->Settings();
        // The name was cleared in the window, so this is the default that replaces an empty one.
        QCOMPARE(s.userType1Name, std::string("ﾕｰｻﾞ定義1"));
        QCOMPARE(s.userType1Patterns, std::string("*.abc"));
        QCOMPARE(s.userType2Name, std::string("CAM"));
        QCOMPARE(s.userType2Patterns, std::string("*.tap"));
        // The list holds pairs of description and mask separated by bars, with the mask repeated
        // in the description. Finding both user types here shows that it was rebuilt from the new
        // settings.
        QVERIFY(program.main->FileTypeList().find("|ﾕｰｻﾞ定義1(*.abc)|*.abc|CAM(*.tap)|*.tap|") !=
                std::string::npos);

        // "中止" stores nothing and the next opening shows the stored values.
        ModalAnswerer cancel([&](QWidget* widget) {
            if (widget != fileTypes) {
                return false;
            }
            // A text that differs from the stored name, so both checks below would reveal it if
            // cancelling had kept it.
            fileTypes->findChild<QLineEdit*>(QStringLiteral("type1NameEdit"))
                ->setText(QStringLiteral("abandoned"));
            QTest::mouseClick(fileTypes->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("editFileTypesAction")->trigger();
        QCOMPARE(program.main->Settings().userType1Name, std::string("ﾕｰｻﾞ定義1"));
        QCOMPARE(fileTypes->findChild<QLineEdit*>(QStringLiteral("type1NameEdit"))->text(),
                 QStringLiteral("ﾕｰｻﾞ定義1"));
    }

    // First tests what the letters window lets in, then runs a conversion to show that the stored
    // letters take effect.
    void noConvertLettersWindowTakesLettersOnlyAndTheRunUsesThem()
    {
        const std::string source = dir_->Write("part.nc", "F300 X1000\r\n");
        Program program(settings_);
        program.main->move(60, 70);
        auto* keepLetters = program.keepLetters.get();
        // Two entries: the text on opening, and the text after all the attempts at typing.
        std::vector<QString> seen;
        QPoint keepLettersPos;
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        ModalAnswerer window([&](QWidget* widget) {
            if (widget != keepLetters) {
                return false;
            }
            keepLettersPos = keepLetters->pos();
            // The window is open in this callback while refused input raises boxes of its own;
            // those are left to the other answerer.
            QLineEdit* edit = keepLetters->findChild<QLineEdit*>(QStringLiteral("keepLettersEdit"));
            seen.push_back(edit->text());
            edit->clear();
            QTest::keyClick(edit, Qt::Key_Return);           // empty: refused
            QTest::keyClicks(edit, QStringLiteral("f1 -"));  // digit, blank, hyphen refused
            QApplication::clipboard()->setText(QStringLiteral("x1"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);  // pasted: refused whole
            QTest::keyClick(edit, Qt::Key_Return);                  // filled: nothing happens
            seen.push_back(edit->text());
            QTest::mouseClick(keepLetters->findChild<QPushButton*>(QStringLiteral("changeButton")),
                              Qt::LeftButton);
            return true;
        });
        program.Action("editKeepLettersAction")->trigger();
        QCOMPARE(keepLettersPos, QPoint(60, 70));
        // The small f is stored as a capital, and neither the refused keys nor the pasted text
        // left anything behind.
        QCOMPARE(seen, (std::vector<QString>{QStringLiteral("ONGMSDHTP"), QStringLiteral("F")}));
        // One box for Enter on the empty field, three for the digit, the blank and the hyphen, and
        // one for the paste. The pasted x alone would have been allowed, but the text is refused
        // as a whole. Enter on the filled field adds none.
        QCOMPARE(answerer.boxes.size(), std::size_t{5});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("英文字しか入力できません。"));
        QCOMPARE(program.main->Settings().keepLetters, std::string("F"));

        program.Edit(PathField::Source)->setText(Q(source));
        program.Edit(PathField::OutputFolder)->setText(Q(dir_->Folder()));
        program.Edit(PathField::OutputName)->setText(QStringLiteral("out"));
        program.Edit(PathField::OutputExtension)->setText(QStringLiteral("nc"));
        program.main->ShowIncrement(Increment::Thousandth);
        program.main->ShowDirection(ConversionDirection::WithPoint);
        // The run ends in the result window, which has to be saved and closed from within for the
        // run to finish.
        ModalAnswerer save([&](QWidget* widget) {
            if (widget != program.result.get()) {
                return false;
            }
            program.result->Save();
            program.result->reject();
            return true;
        });
        QTest::mouseClick(program.Button("startButton"), Qt::LeftButton);
        // The output file must not be read before the run is over.
        QVERIFY(program.WaitForRunEnd());
        // X1000 counted in thousandths becomes X1.000, while F300 stays as it was. F is not among
        // the initial letters ONGMSDHTP, so this shows that the run uses the set just entered.
        QCOMPARE(dir_->Read("out.nc"), std::string("F300 X1.000\r\n"));
    }

    // Last: the translation stays loaded for the rest of the process.
    void standardDialogsSpeakJapanese()
    {
        QVERIFY(LoadQtJapanese());
        // Collects the tooltips too, because some of the dialog's buttons show just an icon and
        // have no other text to check.
        auto texts = [](const QWidget* dialog) {
            QStringList found;
            for (const auto* label : dialog->findChildren<QLabel*>()) {
                found << label->text();
            }
            for (const auto* button : dialog->findChildren<QAbstractButton*>()) {
                found << button->text() << button->toolTip();
            }
            return found;
        };
        // The dialog is examined without being shown; its labels and buttons exist once it has
        // been constructed.
        PreviewOpenDialog open(nullptr, BuildFileTypeList(AppSettings{}), 1);
        const QStringList openTexts = texts(&open);
        for (const QString& english : {QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                       QStringLiteral("Files of type:"), QStringLiteral("&Open"),
                                       QStringLiteral("Cancel")}) {
            // Looks for leftover English texts, so a label that the translation misses is named in
            // the failure.
            QVERIFY2(!openTexts.contains(english), qPrintable(english));
        }
        QVERIFY(openTexts.contains(QStringLiteral("ファイル名(&N):")));
        QVERIFY(openTexts.contains(QStringLiteral("キャンセル")));

        Program program(settings_);
        QStringList folderTexts;
        ModalAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr) {
                return false;
            }
            // Must be read inside the callback, while the dialog still exists.
            folderTexts = texts(dialog);
            dialog->reject();
            return true;
        });
        QTest::mouseClick(program.Button("browseFolderButton"), Qt::LeftButton);
        QVERIFY(folderTexts.contains(QStringLiteral("選択(&C)")));
        QVERIFY(!folderTexts.contains(QStringLiteral("&Choose")));

        QPrinter printer;
        // PDF output to a file frees the test from needing a printer; the dialog is built but not
        // run, so nothing is printed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Q(dir_->Path("x.pdf")));
        QPrintDialog print(&printer);
        QStringList printTexts = texts(&print);
        // Group titles are neither labels nor buttons, so the helper above does not collect them.
        for (const auto* group : print.findChildren<QGroupBox*>()) {
            printTexts << group->title();
        }
        QVERIFY(printTexts.contains(QStringLiteral("印刷(&P)")));
        // Texts that Qt's own translation lacks.
        for (const QString& english :
             {QStringLiteral("Pages"), QStringLiteral("Double Sided Printing"),
              QStringLiteral("Off"), QStringLiteral("Long side binding"),
              QStringLiteral("Short side binding")}) {
            QVERIFY2(!printTexts.contains(english), qPrintable(english));
        }
        QVERIFY(printTexts.contains(QStringLiteral("長辺綴じ")));
        // The folder's type name comes from the icon provider and not from a dialog, so it is a
        // text of its own to translate.
        QCOMPARE(QFileIconProvider().type(QFileInfo(Q(dir_->Folder()))),
                 QStringLiteral("フォルダ"));

        QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QStringList buttons;
        for (const auto* button : box.buttons()) {
            buttons << button->text();
        }
        // The order of the buttons depends on the platform's style. Sorted by character code, the
        // two hiragana texts come before the katakana one.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)"),
                                       QStringLiteral("キャンセル")}));
    }

private:
    // Made anew by init() and released by cleanup(), so no test finds the files of another.
    std::unique_ptr<TempDir> dir_;
    QString settings_;
};

// Supplies the QApplication and runs the slots in the order of their declaration, which the last
// test relies on. The .moc include belongs to the Q_OBJECT class defined in this source file.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
