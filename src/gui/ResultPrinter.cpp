#include "gui/ResultPrinter.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTextLayout>

#include "app/PrintCopy.h"
#include "app/PrintPagination.h"
#include "gui/Controls.h"
#include "gui/JapaneseFonts.h"
#include "gui/KeyFilter.h"
#include "gui/TextPane.h"
#include "platform/PrintSpoolerAnswer.h"

namespace dotshift {

namespace {

// The print copy is a text control 768 pixels wide; its border takes two pixels each side.
constexpr double kPrintCopyWidth = 764;

// How often, in printed lines, the progress window is brought up to date.
constexpr std::size_t kProgressStep = 200;

// The height in pixels (at 96 per inch) that the page division is measured in.
int PixelHeight(const QFont& font)
{
    if (font.pointSize() > 0) {
        return FontPixelHeight(font.pointSize());
    }
    return font.pixelSize();
}

// A font given in pixels means pixels of a 96-per-inch screen; on paper it keeps its size.
QFont PaperFont(QFont font)
{
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    }
    return font;
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ResultPrinter::ResultPrinter(QWidget* window)
    : window_(window), pageFont_(JapaneseFonts::Proportional())
{
}

QPrinter& ResultPrinter::Printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

ResultPrinter::PrintCopy ResultPrinter::TakeDocument(const QsciScintilla* pane)
{
    PrintCopy copy;
    // Paper has no bitmap strikes: IPA Gothic's outlines print a round point, and its half and
    // full widths are what the pages are counted in. The pane's size is kept.
    copy.font = pane->font();
    copy.font.setFamily(QStringLiteral("IPAGothic"));
    const int height = PixelHeight(copy.font);
    copy.linesPerPage = LinesPerPage(height);

    // Lines wrap where they would on a 96-per-inch screen, in the pane's font.
    QFont measured = copy.font;
    measured.setPixelSize(std::max(std::abs(height), 1));
    const QFontMetricsF metrics(measured);
    // Asking the font is slow; a program uses few distinct characters.
    std::array<double, 128> ascii{};
    for (char32_t c = 0; c < ascii.size(); ++c) {
        ascii[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    }
    std::unordered_map<char32_t, double> others;
    const CharAdvance advance = [&](char32_t c) {
        if (c < ascii.size()) {
            return ascii[c];
        }
        auto known = others.find(c);
        if (known == others.end()) {
            known = others.emplace(c, metrics.horizontalAdvance(QString::fromUcs4(&c, 1))).first;
        }
        return known->second;
    };
    copy.lines = WrapText(TextPane::Text(pane), kPrintCopyWidth, advance);
    copy.pageCount = PageCount(copy.lines.size(), copy.linesPerPage);
    return copy;
}

void ResultPrinter::Print(QsciScintilla* pane)
{
    if (printing_) {
        return;
    }
    // Wrapping a long program takes a moment (about a second for a million lines).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintCopy copy = TakeDocument(pane);
    QApplication::restoreOverrideCursor();
    // The dialog keeps the kind of range in the printer; the page numbers start afresh.
    QPrintDialog dialog(&Printer(), window_);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintSelection |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, copy.pageCount);
    dialog.setFromTo(1, copy.pageCount);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    Range range = Range::AllPages;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        range = Range::Pages;
    } else if (dialog.printRange() == QAbstractPrintDialog::Selection) {
        range = Range::Selection;
    }
    PrintCopyAs(pane, copy, range, dialog.fromPage(), dialog.toPage());
}

void ResultPrinter::Print(QsciScintilla* pane, Range range, int fromPage, int toPage)
{
    if (printing_) {
        return;
    }
    const PrintCopy copy = TakeDocument(pane);
    QPrinter& printer = Printer();
    switch (range) {
        case Range::AllPages:
            printer.setPrintRange(QPrinter::AllPages);
            break;
        case Range::Pages:
            printer.setPrintRange(QPrinter::PageRange);
            if (fromPage >= 1 && fromPage <= toPage) {
                printer.setFromTo(fromPage, toPage);
            }
            break;
        case Range::Selection:
            printer.setPrintRange(QPrinter::Selection);
            break;
    }
    PrintCopyAs(pane, copy, range, fromPage, toPage);
}

void ResultPrinter::PageSetup()
{
    QPageSetupDialog dialog(&Printer(), window_);
    dialog.exec();
}

void ResultPrinter::PrintCopyAs(QsciScintilla* pane, const PrintCopy& copy, Range range,
                                int fromPage, int toPage)
{
    std::vector<Job> jobs;
    switch (range) {
        case Range::AllPages:
            jobs.push_back({QString(), 0, copy.lines, copy.font});
            break;
        case Range::Pages:
            // A range that starts above its end prints nothing.
            for (int page = std::max(fromPage, 1); page <= toPage; ++page) {
                const LineRange lines = PageLines(page, copy.linesPerPage, copy.lines.size());
                jobs.push_back({FromUtf8(PageJobTitle(page)), page,
                                std::vector<std::string>(copy.lines.begin() + lines.first,
                                                         copy.lines.begin() + lines.end),
                                pageFont_});
            }
            break;
        case Range::Selection: {
            if (!pane->hasSelectedText()) {
                KeyFilter::ShowNotice(window_,
                                      QStringLiteral("印刷する文字列が選択されていません。"));
                return;
            }
            // Through the clipboard, which keeps the selection for the user afterwards.
            pane->copy();
            const QString selected = QApplication::clipboard()->text();
            pageFont_ = copy.font;
            jobs.push_back(
                {FromUtf8(PageJobTitle(1)), 0, SplitTextLines(selected.toStdString()), pageFont_});
            break;
        }
    }
    RunJobs(jobs);
}

bool ResultPrinter::MayWritePageFiles(const std::vector<Job>& jobs, const QString& chosenFile)
{
    // Each page of a range goes to a file of its own, named after the chosen one, which itself
    // is never written: the print dialog asked about that one, not about these.
    constexpr int kMostListed = 10;
    QStringList listed;
    int pages = 0;
    bool replaces = false;
    for (const Job& job : jobs) {
        if (job.page <= 0) {
            continue;
        }
        const QString path = FromUtf8(PageOutputPath(chosenFile.toStdString(), job.page));
        const bool exists = QFileInfo::exists(path);
        replaces = replaces || exists;
        if (++pages <= kMostListed) {
            listed << (exists ? path + QStringLiteral(" (上書き)") : path);
        }
    }
    if (!replaces) {
        return true;
    }
    if (pages > kMostListed) {
        listed << QStringLiteral("ほか %1 個").arg(pages - kMostListed);
    }
    return AskYesNoWarning(
        window_,
        QStringLiteral("ページごとに次のファイルに書き出します。すでにあるファイル"
                       "は置き換えられます。よろしいですか？\n\n") +
            listed.join(QLatin1Char('\n')),
        QStringLiteral("pageFilesQuestion"));
}

void ResultPrinter::RunJobs(const std::vector<Job>& jobs)
{
    if (jobs.empty()) {
        return;
    }
    QPrinter& printer = Printer();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString chosenFile = printer.outputFileName();
    if (toFile && !MayWritePageFiles(jobs, chosenFile)) {
        return;  // nothing written
    }
    printing_ = true;

    std::size_t total = 0;
    for (const Job& job : jobs) {
        total += job.lines.size() + 1;
    }
    QProgressDialog progress(QStringLiteral("印刷しています..."), QStringLiteral("中止"), 0,
                             static_cast<int>(std::min<std::size_t>(total, INT_MAX)), window_);
    progress.setWindowTitle(QStringLiteral("印刷"));
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelay_);
    if (jobs.size() == 1) {
        // A job is handed over whole or not at all; only the jobs of a range can be stopped.
        progress.setCancelButton(nullptr);
    }
    progress.setValue(0);

    std::size_t linesDone = 0;
    for (const Job& job : jobs) {
        // Jobs already handed over stay printed; a cancel stops before the next one.
        if (progress.wasCanceled()) {
            break;
        }
        if (toFile && job.page > 0) {
            printer.setOutputFileName(FromUtf8(PageOutputPath(chosenFile.toStdString(), job.page)));
        }
        progress.setLabelText(job.title.isEmpty()
                                  ? QStringLiteral("印刷しています...")
                                  : QStringLiteral("%1 を印刷しています...").arg(job.title));
        const bool printed = PrintJob(job, progress, linesDone);
        ++linesDone;
        if (!printed) {
            break;
        }
    }
    if (toFile) {
        printer.setOutputFileName(chosenFile);
    }
    progress.reset();
    printing_ = false;
}

bool ResultPrinter::PrintJob(const Job& job, QProgressDialog& progress, std::size_t& linesDone)
{
    QPrinter& printer = Printer();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    printer.setDocName(job.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (toFile) {
            ShowFailure(
                job, QStringLiteral("ファイル %1 を作成できません").arg(printer.outputFileName()));
        } else {
            ShowFailure(job,
                        platform::LastJobRefusal().value_or(
                            QStringLiteral("プリンタ %1 を使えません").arg(printer.printerName())));
        }
        return false;
    }
    const QFont font = PaperFont(job.font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const double pitch = metrics.height();

    // A printer that cannot make copies itself gets the job's sheets as often as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    double y = 0;
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) {
            printer.newPage();
            y = 0;
        }
        std::size_t sinceUpdate = 0;
        for (const std::string& line : job.lines) {
            // A line wider than the sheet goes on in the next line, as in a text control.
            QTextLayout layout(FromUtf8(line), font, &printer);
            layout.beginLayout();
            for (QTextLine textLine = layout.createLine(); textLine.isValid();
                 textLine = layout.createLine()) {
                textLine.setLineWidth(area.width());
            }
            layout.endLayout();
            const int rows = std::max(layout.lineCount(), 1);
            for (int row = 0; row < rows; ++row) {
                if (y > 0 && y + pitch > area.height()) {
                    printer.newPage();
                    y = 0;
                }
                if (row < layout.lineCount()) {
                    const QTextLine textLine = layout.lineAt(row);
                    textLine.draw(&painter, QPointF(0, y) - textLine.position());
                }
                y += pitch;
            }
            if (copy == 0) {
                ++linesDone;
                if (++sinceUpdate == kProgressStep) {
                    sinceUpdate = 0;
                    progress.setValue(static_cast<int>(std::min<std::size_t>(linesDone, INT_MAX)));
                }
            }
        }
    }
    painter.end();
    progress.setValue(static_cast<int>(std::min<std::size_t>(linesDone, INT_MAX)));
    if (!toFile) {
        if (std::optional<QString> refusal = platform::LastJobRefusal()) {
            ShowFailure(job, *refusal);
            return false;
        }
    }
    return true;
}

void ResultPrinter::ShowFailure(const Job& job, const QString& reason)
{
    const QString what = job.title.isEmpty() ? QStringLiteral("全ページ") : job.title;
    QMessageBox::critical(window_, QStringLiteral("Dotshift"),
                          QStringLiteral("%1 を印刷できませんでした。\n%2").arg(what, reason));
}

}  // namespace dotshift
