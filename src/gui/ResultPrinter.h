#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QPrinter>
#include <QString>

class QProgressDialog;
class QWidget;
class QsciScintilla;

namespace dotshift {

// Prints the result window's converted text: all of it as one job, a range of the program's own
// pages as one job per page titled "[p]", or the selection as one job. One printer, with what
// the user chose in the print and page set-up dialogs, serves the whole session. The pane is
// never changed: printing works on copies of its text.
class ResultPrinter {
public:
    enum class Range { AllPages, Pages, Selection };

    // Dialogs, message boxes and the progress window open over `window`.
    explicit ResultPrinter(QWidget* window);

    // "印刷": offers all pages, a page range and the selection, then prints what was chosen.
    void Print(QsciScintilla* pane);
    // Prints as the print dialog would after this answer, on the printer as it is set.
    void Print(QsciScintilla* pane, Range range, int fromPage, int toPage);
    // "ﾌﾟﾘﾝﾀ設定": paper, orientation and margins; cancelling changes nothing.
    void PageSetup();

    // The session's printer, made at the first use (asking the print system for its printers
    // may take a while).
    QPrinter& Printer();

    // How long printing runs before the progress window shows (tests show it at once).
    void SetProgressDelay(int milliseconds) { progressDelay_ = milliseconds; }

private:
    // One print job: its title, its lines and the font they print in.
    struct Job {
        QString title;
        int page = 0;  // 0: the job has no page of its own
        std::vector<std::string> lines;
        QFont font;
    };
    // The document as printed: wrapped at the print copy's width, divided into pages.
    struct PrintCopy {
        std::vector<std::string> lines;
        QFont font;
        int linesPerPage = 1;
        int pageCount = 1;
    };

    static PrintCopy TakeDocument(const QsciScintilla* pane);
    void PrintCopyAs(QsciScintilla* pane, const PrintCopy& copy, Range range, int fromPage,
                     int toPage);
    void RunJobs(const std::vector<Job>& jobs);
    // Asks before the files of a range's pages replace files that exist; false: write none.
    bool MayWritePageFiles(const std::vector<Job>& jobs, const QString& chosenFile);
    bool PrintJob(const Job& job, QProgressDialog& progress, std::size_t& linesDone);
    void ShowFailure(const Job& job, const QString& reason);

    QWidget* window_;
    std::unique_ptr<QPrinter> printer_;
    // The font of page jobs: the window font until a selection print hands on the pane's font.
    QFont pageFont_;
    bool printing_ = false;
    int progressDelay_ = 500;
};

}  // namespace dotshift
