/*
 * Stands in for the main window in tests: setters store what they are given in public fields,
 * getters read those fields back, and a test sets or inspects them directly. Some calls are also
 * kept as histories, so that passing states can be checked and not only the last one. Background
 * work runs synchronously inside RunInBackground, on the caller's thread, so a whole run is over
 * when that call returns. Tests steer it through `answers` for questions and `onReport` for acting
 * in the middle of a run.
 */
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "engine/ConversionOptions.h"

namespace dotshift::testing {

// A main window without widgets: keeps what a real one would show and answers questions as the
// test scripts them.
class FakeMainView : public MainView {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };
    // `left` and `top` hold the x and y that AskYesNo was given.
    struct Question {
        std::string text;
        int left;
        int top;
    };

    // State
    AppSettings settings;
    std::string outputPath;
    bool abortRequested = false;
    std::map<PathField, std::string> fields;
    // Starts in the idle state with all three keys present, which Idle() relies on: at() throws
    // for a missing key.
    std::map<RunButton, bool> buttons{
        {RunButton::Start, true}, {RunButton::Abort, false}, {RunButton::Exit, true}};
    std::optional<ConversionDirection> direction;
    std::optional<Increment> increment = Increment::Thousandth;
    int left = 100;
    int top = 200;
    std::string outputCaption;
    std::string status;
    int progressMin = 0;
    int progressMax = 100;
    int progressPos = 0;
    RunDocument document;
    std::vector<std::string> log{"----- ﾛｸﾞ -----"};
    bool closing = false;
    bool screenSaverActive = true;
    std::array<std::string, 5> recentCaptions;  // empty: hidden
    bool recentSeparatorShown = false;

    // What happened
    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<PathField> focusOrder;
    // Keeps each status text in order, where `status` holds only the latest; `progressPositions`
    // does the same for `progressPos`.
    std::vector<std::string> statusTexts;
    std::vector<int> progressPositions;
    int screenSaverOffCount = 0;
    bool resultShown = false;
    ProgramText resultDocument;
    std::string resultLog;
    std::string resultPath;
    ConversionReview review;
    std::size_t reportCount = 0;  // calls the background work sent to the window
    int backgroundRuns = 0;

    // Scripts
    std::deque<Answer> answers;                   // AskYesNo, in turn; No when none left
    std::function<void(FakeMainView&)> onReport;  // runs after every call the work sends

    // Hands out a reference, so changes made through it show up in `settings` at once.
    AppSettings& Settings() override { return settings; }
    std::string OutputPath() const override { return outputPath; }
    void SetOutputPath(const std::string& path) override { outputPath = path; }
    bool AbortRequested() const override { return abortRequested; }
    void SetAbortRequested(bool requested) override { abortRequested = requested; }

    std::string FieldText(PathField field) const override
    {
        // Looks the field up with find() because operator[] would insert an entry and is not
        // allowed in a const method; a field never set reads as empty.
        const auto found = fields.find(field);
        return found == fields.end() ? std::string() : found->second;
    }
    void SetFieldText(PathField field, const std::string& text) override { fields[field] = text; }
    void FocusField(PathField field) override { focusOrder.push_back(field); }

    void SetButtonEnabled(RunButton button, bool enabled) override { buttons[button] = enabled; }

    std::optional<ConversionDirection> ChosenDirection() const override { return direction; }
    void ShowDirection(std::optional<ConversionDirection> chosen) override { direction = chosen; }
    std::optional<Increment> ChosenIncrement() const override { return increment; }
    void ShowIncrement(std::optional<Increment> chosen) override { increment = chosen; }

    int WindowLeft() const override { return left; }
    int WindowTop() const override { return top; }

    Answer AskYesNo(const std::string& text, int x, int y) override
    {
        // Recorded before the answer is chosen, so a question that finds no scripted answer still
        // shows up in `questions`.
        questions.push_back({text, x, y});
        if (answers.empty()) {
            return Answer::No;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        messages.push_back({text, caption, icon});
    }

    void SetOutputCaption(const std::string& text) override { outputCaption = text; }
    void SetStatusText(const std::string& text) override
    {
        status = text;
        statusTexts.push_back(text);
    }
    void SetProgressMinimum(int value) override { progressMin = value; }
    void SetProgressMaximum(int value) override { progressMax = value; }
    void SetProgressPosition(int value) override
    {
        // Stored as given, without clamping to the minimum and maximum, so a test sees the exact
        // values sent.
        progressPos = value;
        progressPositions.push_back(value);
    }

    RunDocument& SourceDocument() override { return document; }
    void DocumentReplaced() override {}
    void LineConverted(std::size_t) override {}
    void ShowDocumentStart() override {}

    // Also removes the heading line that a new view's log starts with.
    void ClearLog() override { log.clear(); }
    void AppendLog(const std::string& line) override { log.push_back(line); }
    std::string LogText() const override
    {
        // The last line gets its CR LF too: lines "a" and "b" give "a\r\nb\r\n", and an empty log
        // gives an empty string.
        std::string text;
        for (const auto& line : log) {
            text += line + "\r\n";
        }
        return text;
    }

    // Runs the work in place, its calls to the window at once, then what follows it: as if the
    // window had taken each call as it came. "中止" or closing cancels it, as on the window.
    void RunInBackground(std::uint64_t, std::function<void(BackgroundWork&)> work,
                         std::function<void()> then) override
    {
        // Lives on the stack of RunInBackground and refers to the view, so the work must not keep
        // it after returning.
        struct Inline : BackgroundWork {
            explicit Inline(FakeMainView& owner) : fake(owner) {}
            void Progress(std::uint64_t) override {}
            bool Cancelled() const override { return fake.abortRequested || fake.closing; }
            bool ReportDue() override
            {
                // With linesPerReport at 3, two calls return false, then the third returns true
                // and restarts the count. The count is kept in the view, so an unfinished one
                // carries over into the next run.
                if (++fake.linesSinceReport < fake.linesPerReport) {
                    return false;
                }
                fake.linesSinceReport = 0;
                return true;
            }
            void OnWindowThread(std::function<void()> call) override
            {
                // The call runs first, then the count goes up, then the script runs: `onReport`
                // sees the call's effect and a reportCount that includes it. If it sets
                // `abortRequested`, the next Cancelled() returns true.
                call();
                ++fake.reportCount;
                if (fake.onReport) {
                    fake.onReport(fake);
                }
            }
            FakeMainView& fake;
        } inlineWork(*this);
        ++backgroundRuns;
        work(inlineWork);
        // Follows the work even when that was cancelled; the continuation has to find out for
        // itself how the run ended.
        then();
    }

    // A real window asks for a report now and then, by its clock; this one after every
    // `linesPerReport` lines, so that every step shows.
    int linesPerReport = 1;
    int linesSinceReport = 0;
    bool Closing() const override { return closing; }

    void HandOverResult(ProgramText converted, const std::string& logText, const std::string& path,
                        ConversionReview conversionReview, std::function<void()> then) override
    {
        // The result is stored before `then` runs, so the continuation already finds it in the
        // view.
        review = std::move(conversionReview);
        resultDocument = std::move(converted);
        resultLog = logText;
        resultPath = path;
        then();
    }
    void ShowResultModal() override { resultShown = true; }

    void SetScreenSaverActive(bool active) override
    {
        screenSaverActive = active;
        // Counts only the calls that turn the screen saver off; turning it on adds 0.
        screenSaverOffCount += active ? 0 : 1;
    }

    void ShowRecentItem(int index, const std::string& caption) override
    {
        // at() throws std::out_of_range unless the index is 0 to 4; a negative one becomes a huge
        // size_t and throws as well.
        recentCaptions.at(static_cast<std::size_t>(index)) = caption;
    }
    void ShowRecentSeparator() override { recentSeparatorShown = true; }

    // True when the buttons and the screen saver are as a new view has them; progress, status and
    // `closing` play no part.
    bool Idle() const
    {
        return buttons.at(RunButton::Start) && !buttons.at(RunButton::Abort) &&
               buttons.at(RunButton::Exit) && screenSaverActive;
    }
};

}  // namespace dotshift::testing
