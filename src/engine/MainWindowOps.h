#pragma once

#include <cstddef>
#include <string>

#include "app/AppSettings.h"
#include "engine/Document.h"

namespace dotshift {

enum class MessageIcon { Error, Warning, Information };

enum class Answer { Ok, Yes, No, Closed };

// The main window as the run, source loading, the recent file list and the source selection see
// it. The desktop window implements it with widgets; tests implement it with a recording fake.
// Fields, buttons and radio buttons are numbered as on the window: LabeledEdit1..4,
// Button3..5, RadioButton1..2.
class MainWindowOps {
public:
    virtual ~MainWindowOps() = default;

    // State the main window owns.
    virtual AppSettings& Settings() = 0;
    virtual std::string& OutputPath() = 0;
    virtual char& AbortFlag() = 0;

    // Path fields.
    virtual std::string EditText(int field) const = 0;
    virtual void SetEditText(int field, const std::string& text) = 0;
    virtual void FocusEdit(int field) = 0;

    virtual void SetButtonEnabled(int button, bool enabled) = 0;

    // Direction and format type.
    virtual bool RadioChecked(int radio) const = 0;
    virtual void SetRadioChecked(int radio, bool checked) = 0;
    virtual int FormatIndex() const = 0;  // -1 for none, 0..5
    virtual void SetFormatIndex(int index) = 0;

    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;

    // A modal question with the warning icon, caption "警告" and the buttons "はい(&Y)" and
    // "いいえ(&N)", its top-left corner at the given screen point.
    virtual Answer AskYesNo(const std::string& text, int left, int top) = 0;
    // A modal message with one OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;

    virtual void SetLabel1(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetProgressMinimum(int value) = 0;
    virtual void SetProgressMaximum(int value) = 0;
    virtual void SetProgressPosition(int value) = 0;

    // RichEdit1 is a view of this document. The run changes the model; the view follows when
    // told, at the latest at the next yield.
    virtual Document& SourceDocument() = 0;
    virtual void DocumentReplaced() = 0;                // cleared or loaded whole
    virtual void LineConverted(std::size_t index) = 0;  // keep that line at the pane's top
    virtual void ShowDocumentStart() = 0;               // caret to the start, scrolled into view

    // Memo1, the conversion log.
    virtual void ClearLog() = 0;
    virtual void AppendLog(const std::string& line) = 0;
    virtual std::string LogText() const = 0;

    // Lets pending window events through; how often it really does is the window's business.
    virtual void ProcessEvents() = 0;
    // True once the main window has been closed: a run then ends without a word.
    virtual bool Closing() const = 0;

    // Hands the converted text, the log and the output path to the result window, and shows it
    // modally; returns when it closes.
    virtual void HandOverResult(Document converted, const std::string& log,
                                const std::string& outputPath) = 0;
    virtual void ShowResultModal() = 0;

    virtual void SetScreenSaverActive(bool active) = 0;

    // Recent file menu: MenuFile0..MenuFile4 and the separator FileNone3.
    virtual void ShowRecentItem(int index, const std::string& caption) = 0;
    virtual void ShowRecentSeparator() = 0;
};

}  // namespace dotshift
