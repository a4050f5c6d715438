/*
 * Declares a window that is both a Qt widget and the MainWindowOps implementation through which
 * the conversion code reaches fields, messages, document and log. Settings, document and output
 * path are members handed out by reference, so callers change them in place. Status text and
 * progress are also kept as members, and FlushToWidgets carries them to the screen. Controls are
 * addressed by number, and the numbers are the indices of the pointer arrays at the end of the
 * class.
 */
#pragma once

#include <array>
#include <string>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

#include "app/AppSettings.h"
#include "engine/Document.h"
#include "engine/MainWindowOps.h"
#include "platform/ScreenSaver.h"

// Only pointers to these classes are used here, so declaring them is enough and the widget headers
// stay in the source file.
class QAction;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace dotshift {

class DocumentView;
class TSetdForm;
class TUser;
class TViewForm;

// The main window: source and output fields, direction and format type, the run with its text
// pane, log, status text and progress bar, and the menus.
class TMainForm : public QMainWindow, public MainWindowOps {
    Q_OBJECT

public:
    // Appended to the window title in FormShow.
    static constexpr const char* kVersion = "1.17";

    // settingsPath: the settings file; arguments: the command line, program name first.
    TMainForm(QString settingsPath, const QStringList& arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The other windows, created after this one.
    void SetWindows(TViewForm* view, TUser* user, TSetdForm* setd)
    {
        // Plain pointers: this class does not delete these windows, so they must outlive their use
        // here. The menu handlers test for null, as the menus exist before this call.
        viewForm_ = view;
        userForm_ = user;
        setdForm_ = setd;
    }

    // The open dialog's file types, rebuilt after the user-defined types window closes.
    const std::string& OpenFilter() const { return openFilter_; }

    // True from the accepted click on the start button until the final flush is done.
    bool RunActive() const { return runActive_; }

    // MainWindowOps
    AppSettings& Settings() override { return settings_; }
    // A reference to the member itself: assigning through it changes the window's own path.
    std::string& OutputPath() override { return outputPath_; }
    char& AbortFlag() override { return abortFlag_; }
    // Fields are numbered 1 to 4 as in `edits_`; 0 is not a field.
    std::string EditText(int field) const override;
    void SetEditText(int field, const std::string& text) override;
    void FocusEdit(int field) override;
    void SetButtonEnabled(int button, bool enabled) override;
    bool RadioChecked(int radio) const override;
    void SetRadioChecked(int radio, bool checked) override;
    // Counts from 0, while the stored Reng counts from 1.
    int FormatIndex() const override;
    void SetFormatIndex(int index) override;
    int WindowLeft() const override;
    int WindowTop() const override;
    Answer AskYesNo(const std::string& text, int left, int top) override;
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    void SetLabel1(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressMinimum(int value) override;
    void SetProgressMaximum(int value) override;
    void SetProgressPosition(int value) override;
    // The same object the text pane was given, so changes to it have to be announced through
    // DocumentReplaced or LineConverted.
    Document& SourceDocument() override { return document_; }
    void DocumentReplaced() override;
    void LineConverted(std::size_t index) override;
    void ShowDocumentStart() override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override;
    std::string LogText() const override;
    void ProcessEvents() override;
    // Lets a run notice that the window was closed while it was working.
    bool Closing() const override { return closing_; }
    // The document comes by value, so a caller that is finished with its own can move it in
    // instead of copying all lines.
    void HandOverResult(Document converted, const std::string& log,
                        const std::string& outputPath) override;
    void ShowResultModal() override;
    void SetScreenSaverActive(bool active) override;
    void ShowRecentItem(int index, const std::string& caption) override;
    void ShowRecentSeparator() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void FormCreate(const QStringList& arguments);
    void FormShow();
    // Returns true even when saving fails; closeEvent does not look at the result.
    bool FormCloseQuery();
    // Copies the radio buttons into `settings_`, which otherwise does not follow clicks on them.
    void RefreshStyleAndReng();
    void Button3Clicked();
    // Brings the widgets up to the model: status text, progress, the text pane.
    void FlushToWidgets();

    // Used twice: read at construction, then read again and written at closing.
    QString settingsPath_;
    AppSettings settings_;
    std::string outputPath_;
    char abortFlag_ = 'n';
    Document document_;
    TViewForm* viewForm_ = nullptr;
    TUser* userForm_ = nullptr;
    TSetdForm* setdForm_ = nullptr;
    // Derived from `settings_`; has to be rebuilt whenever the user-defined types change.
    std::string openFilter_;
    platform::ScreenSaver screenSaver_;
    bool shownOnce_ = false;
    // Set at the end of the first closeEvent and not reset there.
    bool closing_ = false;
    bool runActive_ = false;

    // What the widgets are to show at the next flush.
    std::string statusText_;
    int progressMin_ = 0;
    int progressMax_ = 100;
    int progressPos_ = 0;
    bool paneReset_ = false;
    // Starts below any valid line index, as 0 is already the first line; signed for that reason.
    long lastConverted_ = -1;
    // Restarted at the beginning of each run.
    QElapsedTimer yieldClock_;

    // Slot 0 stays null in these three arrays, so that an index equals the number in the object
    // name: edits_[1] is LabeledEdit1.
    std::array<QLineEdit*, 5> edits_{};          // [1]..[4]
    std::array<QPushButton*, 6> buttons_{};      // [1]..[5]
    std::array<QRadioButton*, 3> radios_{};      // [1]..[2]
    QGroupBox* radioGroup1_ = nullptr;
    QButtonGroup* formatGroup_ = nullptr;
    QLabel* label1_ = nullptr;
    DocumentView* richEdit1_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
    QAction* op1_ = nullptr;
    QAction* op3_ = nullptr;
    // Indexed by the keta value itself, 0 to 5, unlike the arrays above that start at 1.
    std::array<QAction*, 6> ketaItems_{};
    // Also counted from 0: slot i shows and opens recent file i.
    std::array<QAction*, 5> menuFiles_{};
    QAction* fileNone3_ = nullptr;
};

}  // namespace dotshift
