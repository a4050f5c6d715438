// Printing from the result window into PDF files: the pages offered, one job per page, the
// selection through the clipboard, the fonts, the page set-up and failures.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "engine/Cp932.h"
#include "gui/ResultWindow.h"
#include "support/ModalAnswerer.h"
#include "support/NumberedProgram.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;
using dotshift::testing::TempDir;

namespace {

// The numbered program as CP932, with one more line if asked.
std::string Program(int lines, const std::string& extraLineUtf8 = {})
{
    // The text is put together in UTF-8 and converted as a whole at the end, so the extra line
    // must be passed in UTF-8 too. It adds one line to the count: 78 lines and an extra one make
    // 79.
    std::string text = dotshift::testing::NumberedProgram(lines);
    if (!extraLineUtf8.empty()) {
        text += extraLineUtf8 + "\r\n";
    }
    return Utf8ToCp932(text).bytes;
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot be started, runs longer than 30 seconds or returns an error gives an
    // empty string and a warning. Callers cannot tell this from empty output, so a check for
    // emptiness needs another check beside it that the file was readable.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString& path, const QString& field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    // With the multiline option, ^ and $ match at each line. From "Pages:      3" the spaces are
    // skipped and "3" is captured; a field that is not listed gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1: *(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QString PdfText(const QString& path)
{
    // The dash makes pdftotext write to its standard output instead of a file beside the PDF.
    return Run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

// The line numbers printed in a PDF, in the order they appear.
QList<int> PrintedLines(const QString& path)
{
    QList<int> numbers;
    // Exactly four digits must stand between N and " G01": "N0080 G01" gives 80. The pattern is
    // not tied to the start of a line, so a line with text typed in front of its number still
    // counts.
    static const QRegularExpression number(QStringLiteral("N(\\d{4}) G01"));
    for (const auto& match : number.globalMatch(PdfText(path))) {
        numbers.append(match.captured(1).toInt());
    }
    return numbers;
}

// Both ends are included; the list is empty if last is below first.
QList<int> Numbers(int first, int last)
{
    QList<int> numbers;
    for (int i = first; i <= last; ++i) {
        numbers.append(i);
    }
    return numbers;
}

// The families embedded in a PDF, as pdffonts lists them.
QString PdfFonts(const QString& path)
{
    return Run(QStringLiteral("pdffonts"), {path});
}

// What the print dialog offered when it opened.
struct Offered {
    // Compared with 1 in the tests, since the other fields keep their defaults if no dialog came
    // up.
    int opened = 0;
    QString range;  // the checked range button
    int from = 0;
    int to = 0;
    // The highest page the "to" box accepts, which is how the tests see the number of pages
    // offered.
    int maximum = 0;
};

enum class PrintAnswer { AllPages, Range, Selection, Cancel };

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        settings_ = AppSettings{};
        // Fixed geometry and font size, so that the results do not hang on the program's defaults.
        settings_.resultLeft = 40;
        settings_.resultTop = 30;
        settings_.resultWidth = 500;
        settings_.resultHeight = 480;
        settings_.resultFontSize = 10;
        view_ = std::make_unique<ResultWindow>(settings_, [] {});
        offered_ = Offered{};
    }
    void cleanup()
    {
        // The window, whose printer writes into the folder, goes before the folder is removed.
        view_.reset();
        dir_.reset();
    }

    void offersJustEnoughPages_data()
    {
        QTest::addColumn<int>("fontSize");
        // The text travels as a QByteArray because it is CP932 and a QString column would need it
        // decoded first.
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty: one page") << 10 << QByteArray() << 1;
        // The text ends with a line break, after which an editor shows an empty 80th line. That
        // line must not open a second page.
        QTest::newRow("79 lines at 10 pt: one full page, no empty one")
            << 10 << QByteArray::fromStdString(Program(79)) << 1;
        // One line more than the 79 that fit.
        QTest::newRow("80 lines at 10 pt") << 10 << QByteArray::fromStdString(Program(80)) << 2;
        // 79 + 79 + 42 lines, so three pages.
        QTest::newRow("200 lines at 10 pt") << 10 << QByteArray::fromStdString(Program(200)) << 3;
        // Four pages hold 4 x 48 = 192 lines; the remaining 8 need a fifth.
        QTest::newRow("200 lines at 16 pt, 48 a page")
            << 16 << QByteArray::fromStdString(Program(200)) << 5;
        // The line of 200 letters wraps into two printed ones. 78 + 2 = 80 is one over a full
        // page, although the text itself has 79 lines.
        QTest::newRow("78 lines and one wider than the print copy: 80 lines")
            << 10 << QByteArray::fromStdString(Program(78, std::string(200, 'X'))) << 2;
    }
    void offersJustEnoughPages()
    {
        QFETCH(int, fontSize);
        QFETCH(QByteArray, program);
        QFETCH(int, pages);
        // The window already exists here, so it has to pick up the size from the settings after
        // its construction for the 16 pt row to give five pages.
        settings_.resultFontSize = fontSize;
        Show(program.toStdString());
        // The answerer must be in place before the click, because the click does not return until
        // the dialog has been closed.
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::Cancel));
        Click("printButton");
        QCOMPARE(offered_.opened, 1);
        QCOMPARE(offered_.from, 1);
        QCOMPARE(offered_.to, pages);
        QCOMPARE(offered_.maximum, pages);
        // Cancelled: nothing printed.
        QVERIFY(QDir(Folder()).entryList(QDir::Files).isEmpty());
    }

    void printsAllPagesAsOneUntitledJobAsEdited()
    {
        Show(Program(200));
        QsciScintilla* pane = view_->ConvertedPane();
        // The typed text goes in front of the first line number, which is where the check on the
        // PDF text looks for it.
        pane->setCursorPosition(0, 0);
        QTest::keyClicks(pane, QStringLiteral("EDITED "));
        const QString shown = pane->text();
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::AllPages));
        // By keyboard: the button takes the focus with Tab and prints with Space.
        Button("printButton")->setFocus();
        QTest::keyClick(Button("printButton"), Qt::Key_Space);
        QCOMPARE(offered_.opened, 1);
        QCOMPARE(offered_.range, QStringLiteral("printAll"));

        // All pages go out as one job under the plain file name; a page number in brackets would
        // mean one job per page.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("prog.pdf")});
        const QString pdf = File("prog.pdf");
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Title")), QString());
        // This also shows that pdfinfo could read the file, since an empty title alone would
        // result from a failed run too.
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
        // The full sequence in order: no line is lost or printed twice where one page ends and the
        // next begins.
        QCOMPARE(PrintedLines(pdf), Numbers(1, 200));
        QVERIFY(PdfText(pdf).contains(QStringLiteral("EDITED N0001 G01 X1.000 Y-1.500 (穴)")));
        QVERIFY(PdfFonts(pdf).contains(QStringLiteral("IPAGothic")));
        // Printing works on copies: the pane, its edit and 保存 are as they were.
        QCOMPARE(pane->text(), shown);
        // Still marked as changed: printing must not count as saving.
        QVERIFY(pane->isModified());
        QVERIFY(Button("saveButton")->isEnabled());
    }

    void printsARangeAsOneJobPerPageAndKeepsTheRangeKind()
    {
        Show(Program(200));
        {
            // The block ends this answerer before another one, with a different answer, is set up
            // for the next print.
            ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::Range, 2, 3));
            Click("printButton");
        }
        QCOMPARE(QDir(Folder()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("prog[2].pdf"), QStringLiteral("prog[3].pdf")}));
        QCOMPARE(PdfInfo(File("prog[2].pdf"), QStringLiteral("Title")), QStringLiteral("[2]"));
        QCOMPARE(PdfInfo(File("prog[3].pdf"), QStringLiteral("Title")), QStringLiteral("[3]"));
        // Page 2 starts after the first 79 lines and ends at 2 x 79 = 158. Page 3 holds the
        // remaining 42 lines, 159 to 200.
        QCOMPARE(PrintedLines(File("prog[2].pdf")), Numbers(80, 158));
        QCOMPARE(PrintedLines(File("prog[3].pdf")), Numbers(159, 200));
        QCOMPARE(PdfInfo(File("prog[2].pdf"), QStringLiteral("Pages")), QStringLiteral("1"));
        // Before any selection print, pages print in the window's proportional font.
        QVERIFY(PdfFonts(File("prog[2].pdf")).contains(QStringLiteral("IPAPGothic")));

        // The next print offers a range again, over all pages.
        offered_ = Offered{};
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::Cancel));
        Click("printButton");
        QCOMPARE(offered_.opened, 1);
        // The kind of range is remembered from the last print, but its numbers are not: the boxes
        // go back from 2 and 3 to 1 and 3.
        QCOMPARE(offered_.range, QStringLiteral("printRange"));
        QCOMPARE(offered_.from, 1);
        QCOMPARE(offered_.to, 3);
        // Each page job printed to a name with its number in it; afterwards the printer must have
        // its own name back, or the next job would build on "prog[3].pdf".
        QCOMPARE(view_->Printing().Printer().outputFileName(), File("prog.pdf"));
    }

    void asksBeforePageFilesReplaceFilesAndWritesNoneWhenTold()
    {
        Show(Program(200));
        QFile old(File("prog[3].pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        // "No" has to come first. It writes nothing, so the second round meets the same files and
        // the same question; after a "yes", page 2 would exist and be marked for overwriting as
        // well.
        for (const QString& answer : {QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}) {
            ModalAnswerer answerer([&](QWidget* modal) {
                // The print dialog is answered first; any other modal window falls through to the
                // message box handler.
                if (Answered(modal, PrintAnswer::Range, 2, 3)) {
                    return true;
                }
                return ModalAnswerer::ClickInBoxes(answer)(modal);
            });
            Click("printButton");
            // One question covers both pages, before either is printed.
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            const QString question = answerer.boxes[0].text;
            // The line break right after the name shows that this file, which does not exist yet,
            // carries no overwrite mark.
            QVERIFY2(question.contains(File("prog[2].pdf") + QStringLiteral("\n")),
                     qPrintable(question));
            QVERIFY2(question.contains(File("prog[3].pdf") + QStringLiteral(" (上書き)")),
                     qPrintable(question));
            QCOMPARE(answerer.boxes[0].caption, QStringLiteral("警告"));
            if (answer.startsWith(QStringLiteral("いいえ"))) {
                // Nothing at all: not the other page either.
                QCOMPARE(QDir(Folder()).entryList(QDir::Files),
                         QStringList{QStringLiteral("prog[3].pdf")});
                QCOMPARE(dir_->Read("prog[3].pdf"), std::string("keep me"));
            } else {
                QCOMPARE(PrintedLines(File("prog[3].pdf")), Numbers(159, 200));
                QCOMPARE(PrintedLines(File("prog[2].pdf")), Numbers(80, 158));
            }
        }
        // The plain name is just the pattern for the page files and is not written itself.
        QVERIFY(!QFile::exists(File("prog.pdf")));
    }

    void printsTheSelectionThroughTheClipboard()
    {
        Show(Program(200));
        QsciScintilla* pane = view_->ConvertedPane();
        {
            // Nothing selected: nothing printed, and the user is told.
            ModalAnswerer answerer([this](QWidget* modal) {
                if (Answered(modal, PrintAnswer::Selection)) {
                    return true;
                }
                return ModalAnswerer::ClickInBoxes(QStringLiteral("OK"))(modal);
            });
            Click("printButton");
            // Waits for the message, which need not be there yet when the click returns.
            QTRY_COMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].caption, QStringLiteral("確認"));
            QCOMPARE(answerer.boxes[0].text,
                     QStringLiteral("印刷する文字列が選択されていません。"));
            QVERIFY(QDir(Folder()).entryList(QDir::Files).isEmpty());
        }

        // Lines and columns count from 0, and the end is exclusive: from the start of the fifth
        // line to the start of the eighth, line breaks included.
        pane->setSelection(4, 0, 7, 0);  // lines 5 to 7
        const QString selected = pane->selectedText();
        {
            ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::Selection));
            Click("printButton");
        }
        QCOMPARE(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("prog.pdf")});
        // The selection's job is titled "[1]" yet goes to the plain file name, unlike page 1 of a
        // range, which goes to "prog[1].pdf".
        QCOMPARE(PdfInfo(File("prog.pdf"), QStringLiteral("Title")), QStringLiteral("[1]"));
        QCOMPARE(PrintedLines(File("prog.pdf")), Numbers(5, 7));
        QVERIFY(PdfFonts(File("prog.pdf")).contains(QStringLiteral("IPAGothic")));
        // Neither font name contains the other, so this check and the one before it are
        // independent.
        QVERIFY(!PdfFonts(File("prog.pdf")).contains(QStringLiteral("IPAPGothic")));
        // The selected text stays on the clipboard after printing and replaces what was there.
        QCOMPARE(QApplication::clipboard()->text(), selected);

        // From now on pages print in the pane's font.
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::Range, 1, 1));
        Click("printButton");
        // Still 79 lines on the page: the change of font does not move the page breaks.
        QCOMPARE(PrintedLines(File("prog[1].pdf")), Numbers(1, 79));
        QVERIFY(!PdfFonts(File("prog[1].pdf")).contains(QStringLiteral("IPAPGothic")));
        QVERIFY(PdfFonts(File("prog[1].pdf")).contains(QStringLiteral("IPAGothic")));
    }

    void showsProgressAndStopsBetweenPagesWhenCancelled()
    {
        // 126 full pages hold 9954 lines and the last 46 need one more, hence the 127 pages asked
        // for below.
        Show(Program(10000));
        // With no delay the progress window comes up at once. Otherwise the printing could be over
        // before it appeared, and there would be nothing to cancel.
        view_->Printing().SetProgressDelay(0);
        bool progressShown = false;
        ModalAnswerer answerer([this, &progressShown](QWidget* modal) {
            if (Answered(modal, PrintAnswer::Range, 1, 127)) {
                return true;
            }
            auto* progress = qobject_cast<QProgressDialog*>(modal);
            if (progress == nullptr) {
                return false;
            }
            // The window answers while the jobs are handed over.
            progressShown = true;
            progress->cancel();
            return true;
        });
        Click("printButton");
        QVERIFY(progressShown);
        const QStringList printed = QDir(Folder()).entryList(QDir::Files);
        // Where it stops depends on timing, so the test asks only for some pages but not all 127.
        QVERIFY2(!printed.isEmpty() && printed.size() < 127, qPrintable(printed.join(' ')));
        QVERIFY(printed.contains(QStringLiteral("prog[1].pdf")));
        // Stopping is the user's choice and not a failure, so no message follows.
        QVERIFY(answerer.boxes.empty());
    }

    void printsAnEmptyDocumentAsOneEmptyPage()
    {
        Show("");
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::AllPages));
        Click("printButton");
        QCOMPARE(PdfInfo(File("prog.pdf"), QStringLiteral("Pages")), QStringLiteral("1"));
        // pdftotext ends a page with a form feed, which trimmed() removes as white space. The page
        // count above proves that there was a readable file.
        QCOMPARE(PdfText(File("prog.pdf")).trimmed(), QString());
    }

    void pageSetupChangesThePrinterOnlyWhenConfirmed()
    {
        Show(Program(10));
        // Landscape is clicked in both cases, so accepting or rejecting the dialog is all that
        // differs. The answerer lives just as long as one call.
        auto setUp = [this](bool confirm) {
            ModalAnswerer answerer([confirm](QWidget* modal) {
                auto* dialog = qobject_cast<QPageSetupDialog*>(modal);
                if (dialog == nullptr) {
                    return false;
                }
                // The button is found by the object name it has inside Qt's own dialog, so this
                // depends on that dialog being used and not a native one.
                dialog->findChild<QAbstractButton*>(QStringLiteral("landscape"))->click();
                confirm ? dialog->accept() : dialog->reject();
                return true;
            });
            Click("printerSetupButton");
        };
        setUp(false);
        QCOMPARE(view_->Printing().Printer().pageLayout().orientation(), QPageLayout::Portrait);
        setUp(true);
        QCOMPARE(view_->Printing().Printer().pageLayout().orientation(), QPageLayout::Landscape);
        ModalAnswerer answerer(AnswerPrintDialog(PrintAnswer::AllPages));
        Click("printButton");
        // A4 is 210 x 297 mm, or about 595 x 842 points; the width comes first and is now the
        // longer side.
        QCOMPARE(PdfInfo(File("prog.pdf"), QStringLiteral("Page size")),
                 QStringLiteral("842 x 595 pts (A4)"));
    }

    void reportsAFileThatCannotBeWritten()
    {
        Show(Program(200));
        const QString missing = File("no/such/folder/prog.pdf");
        // Set after Show, which would put its own file name back.
        view_->Printing().Printer().setOutputFileName(missing);
        ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
        // Called directly, without the dialog. Pages 2 and 3 could both fail, so a second message
        // would show that printing had gone on after the first failure.
        view_->Printing().Print(view_->ConvertedPane(), ResultPrinter::Range::Pages, 2, 3);
        // The first failure ends the command.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("[2] を印刷できませんでした。\nファイル %1 を作成できません")
                     .arg(File("no/such/folder/prog[2].pdf")));
        // The printer's file name is put back after a failure too.
        QCOMPARE(view_->Printing().Printer().outputFileName(), missing);
    }

private:
    // Shows the result window with this converted text, printing into prog.pdf.
    void Show(const std::string& converted)
    {
        view_->HandOver(ProgramText::FromBytes(converted), "log\r\n", dir_->Path("out.nc"));
        view_->show();
        // Mouse and key events sent by the tests need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        QPrinter& printer = view_->Printing().Printer();
        // PDF output keeps the jobs away from any real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(File("prog.pdf"));
        // The expected numbers of lines per page hold for A4, so the size must not come from the
        // system's default printer.
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    QString Folder() const { return QString::fromStdString(dir_->Folder()); }
    QString File(const QString& name) const { return Folder() + QLatin1Char('/') + name; }

    QPushButton* Button(const char* name) const
    {
        // Gives null for an unknown name, and callers use the result unchecked, so the name must
        // be the object name of an existing button.
        return view_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Notes what the print dialog offers, then answers it.
    bool Answered(QWidget* modal, PrintAnswer answer, int from = 0, int to = 0)
    {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        // False tells the answerer that this window was not handled, which lets callers try
        // another handler on it.
        if (dialog == nullptr) {
            return false;
        }
        auto* fromBox = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* toBox = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        ++offered_.opened;
        // Read before anything is clicked, so that the notes show the dialog's own offer and not
        // the test's answer.
        for (const char* name : {"printAll", "printRange", "printSelection"}) {
            if (dialog->findChild<QAbstractButton*>(QString::fromLatin1(name))->isChecked()) {
                offered_.range = QString::fromLatin1(name);
            }
        }
        offered_.from = fromBox->value();
        offered_.to = toBox->value();
        offered_.maximum = toBox->maximum();
        // Cancel has no button of its own here: it clicks "printAll" and then rejects the dialog,
        // so a cancelled dialog has also had its choice changed.
        const char* button = answer == PrintAnswer::Range       ? "printRange"
                             : answer == PrintAnswer::Selection ? "printSelection"
                                                                : "printAll";
        dialog->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        // The page numbers are set once the range button is chosen; for the other answers, from
        // and to are ignored.
        if (answer == PrintAnswer::Range) {
            fromBox->setValue(from);
            toBox->setValue(to);
        }
        // The dialog must be closed whatever the answer, or the click that opened it would not
        // return.
        answer == PrintAnswer::Cancel ? dialog->reject() : dialog->accept();
        return true;
    }
    std::function<bool(QWidget*)> AnswerPrintDialog(PrintAnswer answer, int from = 0, int to = 0)
    {
        // The answer and the pages are captured by value, because the function is called after
        // this one has returned.
        return
            [this, answer, from, to](QWidget* modal) { return Answered(modal, answer, from, to); };
    }

    std::unique_ptr<TempDir> dir_;
    // Declared before the window that is built from it, so that it also outlives the window.
    AppSettings settings_;
    std::unique_ptr<ResultWindow> view_;
    // Filled by Answered and cleared before each test; a test that looks at a second dialog has to
    // clear it itself.
    Offered offered_;
};

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
