#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <deque>
#include <functional>

#include <QFuture>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include "ProgramInfo.h"
#include "app/AppSettings.h"
#include "app/MainView.h"
#include "app/RunDocument.h"
#include "platform/ScreenSaver.h"

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace dotshift {

class DocumentView;
class PaneDocumentBuilder;
class FileTypesWindow;
class KeepLettersWindow;
class ResultWindow;

// The main window: source and output fields, direction and increment, the run with its source
// pane, log pane, status text and progress bar, and the menus.
class MainWindow : public QMainWindow, public MainView {
    Q_OBJECT

public:
    static constexpr const char* kVersion = kProgramVersion;

    // settingsPath: the settings file; arguments: the command line, program name first.
    MainWindow(QString settingsPath, const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other windows, created after this one.
    void SetWindows(ResultWindow* result, FileTypesWindow* fileTypes,
                    KeepLettersWindow* keepLetters)
    {
        resultWindow_ = result;
        fileTypesWindow_ = fileTypes;
        keepLettersWindow_ = keepLetters;
    }

    // The open dialog's file types, rebuilt after the file types window closes.
    const std::string& FileTypeList() const { return fileTypeList_; }

    bool RunActive() const { return runActive_; }

    // A file dropped on the window, or handed over by a later start: the source, after the
    // checks, and the first of the recent files. During a run, after it.
    void TakeDroppedFile(const QString& path);

signals:
    // A run started by "開始" is over, however it ended.
    void RunEnded();

public:
    // MainView
    AppSettings& Settings() override { return settings_; }
    std::string OutputPath() const override { return outputPath_; }
    void SetOutputPath(const std::string& path) override { outputPath_ = path; }
    bool AbortRequested() const override { return abortRequested_; }
    void SetAbortRequested(bool requested) override { abortRequested_ = requested; }
    std::string FieldText(PathField field) const override;
    void SetFieldText(PathField field, const std::string& text) override;
    void FocusField(PathField field) override;
    void SetButtonEnabled(RunButton button, bool enabled) override;
    std::optional<ConversionDirection> ChosenDirection() const override;
    void ShowDirection(std::optional<ConversionDirection> direction) override;
    std::optional<Increment> ChosenIncrement() const override;
    void ShowIncrement(std::optional<Increment> increment) override;
    int WindowLeft() const override;
    int WindowTop() const override;
    Answer AskYesNo(const std::string& text, int left, int top) override;
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    void SetOutputCaption(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressMinimum(int value) override;
    void SetProgressMaximum(int value) override;
    void SetProgressPosition(int value) override;
    RunDocument& SourceDocument() override { return document_; }
    void DocumentReplaced() override;
    void LineConverted(std::size_t index) override;
    void ShowDocumentStart() override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override;
    std::string LogText() const override;
    void RunInBackground(std::uint64_t total, std::function<void(BackgroundWork&)> work,
                         std::function<void()> then) override;
    bool Closing() const override { return closing_; }
    void HandOverResult(ProgramText converted, const std::string& log,
                        const std::string& outputPath, ConversionReview review,
                        std::function<void()> then) override;
    void ShowResultModal() override;
    void SetScreenSaverActive(bool active) override;
    void ShowRecentItem(int index, const std::string& caption) override;
    void ShowRecentSeparator() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    // Places the controls for the window's font.
    void PlaceControls();
    void BuildMenus();
    void LoadSettingsAndArguments(const QStringList& arguments);
    void ShowStoredChoices();
    void SaveSettingsFile();
    void StartClicked();
    void RunOver();
    // Something that would change a run's inputs (a source chosen by a drop, a later start, the
    // recent files): done now, or queued during a run and done after it, in order. `file` names
    // it in the status bar.
    void WhenIdle(const QString& file, std::function<void()> action);
    // Locks the fields and the choosers that feed a run, or frees them.
    void LockRunInputs(bool locked);
    // Stops the background work in progress at its next test.
    void CancelWork();
    // The work has ended: its continuation, on the window's thread.
    void WorkEnded();
    QLineEdit* Field(PathField field) const;
    // Brings the widgets up to the model: status text, progress, the source pane.
    void FlushToWidgets();
    // Hands the lines converted since the last yield on to the result window's pane, which
    // builds its next document from them meanwhile (for programs of many megabytes).
    void FeedResultPane();

    QString settingsPath_;
    // Why the settings file was not read; such a file is never written.
    std::optional<std::string> settingsRefused_;
    AppSettings settings_;
    std::string outputPath_;
    bool abortRequested_ = false;
    RunDocument document_;
    ResultWindow* resultWindow_ = nullptr;
    FileTypesWindow* fileTypesWindow_ = nullptr;
    KeepLettersWindow* keepLettersWindow_ = nullptr;
    std::string fileTypeList_;
    platform::ScreenSaver screenSaver_;
    bool shownOnce_ = false;
    bool closing_ = false;
    bool runActive_ = false;

    // What the widgets are to show at the next flush.
    std::string statusText_;
    int progressMin_ = 0;
    int progressMax_ = 100;
    int progressPos_ = 0;
    bool paneReset_ = false;
    long lastConverted_ = -1;
    std::unique_ptr<PaneDocumentBuilder> resultPaneBuilder_;

    // The run's background work: one at a time.
    struct Work;
    std::shared_ptr<Work> work_;
    std::function<void()> workThen_;
    QFuture<void> workFuture_;
    QFutureWatcher<void> workWatcher_;
    QTimer workProgress_;  // moves the bar while the work tells how far it got
    // What arrived during the run, to be done after it.
    std::deque<std::function<void()>> afterRun_;
    QString queuedNote_;  // what the status bar says of it
    QString lastQueuedName_;

    QWidget* central_ = nullptr;
    QFrame* pathPanel_ = nullptr;
    QLineEdit* sourcePathEdit_ = nullptr;
    QLineEdit* outputFolderEdit_ = nullptr;
    QLineEdit* outputNameEdit_ = nullptr;
    QLineEdit* outputExtensionEdit_ = nullptr;
    QPushButton* browseSourceButton_ = nullptr;
    QPushButton* browseFolderButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* abortButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QRadioButton* withPointRadio_ = nullptr;
    QRadioButton* withoutPointRadio_ = nullptr;
    QButtonGroup* directionGroup_ = nullptr;
    QGroupBox* incrementBox_ = nullptr;
    QButtonGroup* incrementGroup_ = nullptr;
    QLabel* outputCaption_ = nullptr;
    DocumentView* sourcePane_ = nullptr;
    QPlainTextEdit* logPane_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* encodingLabel_ = nullptr;  // the loaded source's encoding
    QAction* outputFolderFollowsSourceItem_ = nullptr;
    QAction* noTrailingZerosItem_ = nullptr;
    std::array<QAction*, 6> alignItems_{};
    std::array<QAction*, 3> machineItems_{};  // by MachineKind
    std::array<QAction*, 5> recentFileItems_{};
    QAction* recentFilesSeparator_ = nullptr;
};

}  // namespace dotshift
