#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "app/AppSettings.h"
#include "app/MainView.h"
#include "app/ProgramText.h"
#include "gui/PaneDocumentBuilder.h"
#include "gui/ResultPrinter.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QsciScintilla;
class QStatusBar;

namespace dotshift {

class ChangeMarker;
class PaneEditTracker;
class ReviewPanel;

// The result window: the converted text and the run's log on two tabs, and the only place where
// the output file is written.
class ResultWindow : public QDialog {
    Q_OBJECT

public:
    // clearMainLog empties the main window's log ("戻る" does that).
    ResultWindow(AppSettings& settings, std::function<void()> clearMainLog,
                 QWidget* parent = nullptr);

    // Converted texts from this size on are built into their pane off the window's thread.
    static constexpr std::size_t kTextAsideBytes = 4 << 20;

    // Starts building the converted pane's next document from the start of a converted text
    // (its bytes, lines joined with CR LF), while the run is still converting: `expectedBytes`
    // is about how long it will be. The builder goes to HandOver with the rest.
    std::unique_ptr<PaneDocumentBuilder> BeginConvertedText(std::size_t expectedBytes,
                                                            TextEncoding encoding);

    // Takes a run's result: the converted text, the log text, the output path and what the
    // review of the run found; `begun`, when given, holds the text's start already. A text of
    // many megabytes is put into its pane off the window's thread. With `ready`, this returns at
    // once, the window goes on meanwhile, and `ready` runs when everything is in place; without,
    // this returns then.
    void HandOver(ProgramText converted, const std::string& logUtf8, const std::string& outputPath,
                  ConversionReview review = {},
                  std::unique_ptr<PaneDocumentBuilder> begun = nullptr,
                  std::function<void()> ready = nullptr);

    // Shows the viewer modally; returns when it closes.
    void ShowModal();

    QsciScintilla* ConvertedPane() const { return convertedPane_; }
    QsciScintilla* LogPane() const { return logPane_; }
    // The word before conversion at a byte position of the converted pane (for its tooltip).
    QString WordBeforeAt(int position) const;

    // Writes the converted text, as edited, to the output path.
    void Save();

    // Whether the converted text holds edits that are not in the output file.
    bool HasUnsavedEdits() const;

    ResultPrinter& Printing() { return printing_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

public slots:
    void done(int result) override;
    void reject() override;

private:
    void RestoreGeometry();
    // Selects a warning's word in the converted pane and shows its line (line and column from 1,
    // the line in the converted text as it was put in, the column and length in bytes of the
    // converted line); in the text as edited since, where that line stands now.
    void ShowWord(int line, int column, int length);
    void StoreGeometry();
    void PlaceControls();
    // Asks before edits are dropped; true: drop them.
    bool ConfirmDiscard();
    // The rest of a hand-over, once the converted pane holds its text or not (`built`).
    void TakeOver(bool built, const std::string& logUtf8, const std::string& outputPath,
                  ChangeMarks marks);

    AppSettings& settings_;
    std::function<void()> clearMainLog_;
    ProgramText document_;
    std::string joinedText_;  // the text's bytes when they had to be joined for the pane
    std::unique_ptr<PaneDocumentBuilder> builder_;  // the last hand-over's
    std::string outputPath_;
    std::optional<ProofFailure> proofFailure_;
    bool nothingToSave_ = false;  // a verified file's

    QLabel* outputPathLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QsciScintilla* convertedPane_ = nullptr;
    QsciScintilla* logPane_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    bool savedOnce_ = false;  // since the hand-over: the pane's save point is then the saved text
    ReviewPanel* reviewPanel_ = nullptr;
    PaneEditTracker* editTracker_ = nullptr;
    ChangeMarker* changeMarker_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* printerSetupButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    ResultPrinter printing_{this};
};

}  // namespace dotshift
