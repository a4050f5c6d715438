#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/ProgramText.h"
#include "app/RunDocument.h"
#include "engine/ConversionOptions.h"
#include "engine/Review.h"

namespace dotshift {

enum class MessageIcon { Error, Warning, Information };

enum class Answer { Ok, Yes, No, Closed };

// The four path fields of the main window, in their order on the window.
enum class PathField { Source, OutputFolder, OutputName, OutputExtension };
inline constexpr PathField kPathFields[] = {PathField::Source, PathField::OutputFolder,
                                            PathField::OutputName, PathField::OutputExtension};

// The buttons a run enables and disables.
enum class RunButton { Start, Abort, Exit };

// Long work handed off the window's thread: it tells how far it got, stops when asked, and
// sends what the window is to show as calls that run on the window's thread.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    virtual void Progress(std::uint64_t done) = 0;
    virtual bool Cancelled() const = 0;
    // Asked after every step (a line): whether to report to the window now. How often is the
    // window's business; the screen needs a report only now and then.
    virtual bool ReportDue() = 0;
    // Runs the call on the window's thread, after the calls sent before it and before the
    // work's end is handled there.
    virtual void OnWindowThread(std::function<void()> call) = 0;
};

// What the review of a run found: the warnings, and a number that failed its proof.
struct ConversionReview {
    WarningList warnings;
    std::optional<ProofFailure> failure;
    ChangeMarks marks;  // where the converted words stand, and what they were
    // A verification's: the text is a file as it stands on disk, shown with its findings.
    bool nothingToSave = false;
};

// The main window as the run, source loading, the recent file list and the source selection see
// it. The desktop window implements it with widgets; tests implement it with a recording fake.
class MainView {
public:
    virtual ~MainView() = default;

    // State the main window owns.
    virtual AppSettings& Settings() = 0;
    // The path the last run composed, which the result window saves to.
    virtual std::string OutputPath() const = 0;
    virtual void SetOutputPath(const std::string& path) = 0;
    // Set by the abort button; the window also cancels the run's background work.
    virtual bool AbortRequested() const = 0;
    virtual void SetAbortRequested(bool requested) = 0;

    virtual std::string FieldText(PathField field) const = 0;
    virtual void SetFieldText(PathField field, const std::string& text) = 0;
    virtual void FocusField(PathField field) = 0;

    virtual void SetButtonEnabled(RunButton button, bool enabled) = 0;

    // The direction radio buttons; both may stand unchecked.
    virtual std::optional<ConversionDirection> ChosenDirection() const = 0;
    virtual void ShowDirection(std::optional<ConversionDirection> direction) = 0;
    // The increment radio group; none may be chosen.
    virtual std::optional<Increment> ChosenIncrement() const = 0;
    virtual void ShowIncrement(std::optional<Increment> increment) = 0;

    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;

    // A modal question with the warning icon, caption "警告" and the buttons "はい(&Y)" and
    // "いいえ(&N)", its top-left corner at the given screen point.
    virtual Answer AskYesNo(const std::string& text, int left, int top) = 0;
    // A modal message with one OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;

    // The line above the panes that names the output file.
    virtual void SetOutputCaption(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetProgressMinimum(int value) = 0;
    virtual void SetProgressMaximum(int value) = 0;
    virtual void SetProgressPosition(int value) = 0;

    // The source pane is a view of this document. The run changes the model on the window's
    // thread; the view follows when told.
    virtual RunDocument& SourceDocument() = 0;
    virtual void DocumentReplaced() = 0;                // cleared or loaded whole
    virtual void LineConverted(std::size_t index) = 0;  // keep that line at the pane's top
    virtual void ShowDocumentStart() = 0;               // caret to the start, scrolled into view

    // The log pane, the conversion log.
    virtual void ClearLog() = 0;
    virtual void AppendLog(const std::string& line) = 0;
    virtual std::string LogText() const = 0;

    // Runs the work off the window's thread and returns at once; `then` runs on the window's
    // thread once the work has ended, after every call the work sent there. Meanwhile the
    // window goes on, shows how far the work got (of `total`, when not 0), and cancels the work
    // on "中止" or when it closes. The work must not touch the window but through
    // BackgroundWork::OnWindowThread.
    virtual void RunInBackground(std::uint64_t total, std::function<void(BackgroundWork&)> work,
                                 std::function<void()> then) = 0;

    // True once the main window has been closed: a run then ends without a word.
    virtual bool Closing() const = 0;

    // Hands the converted text, the log and the output path to the result window; `then` runs
    // once the window holds them (a long text takes a while, and the window goes on meanwhile).
    virtual void HandOverResult(ProgramText converted, const std::string& log,
                                const std::string& outputPath, ConversionReview review,
                                std::function<void()> then) = 0;
    // Shows the result window modally; returns when it closes.
    virtual void ShowResultModal() = 0;

    virtual void SetScreenSaverActive(bool active) = 0;

    // The recent files at the file menu's positions 0..4, and the separator above them.
    virtual void ShowRecentItem(int index, const std::string& caption) = 0;
    virtual void ShowRecentSeparator() = 0;
};

}  // namespace dotshift
