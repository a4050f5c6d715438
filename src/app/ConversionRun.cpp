#include "app/ConversionRun.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <filesystem>
#include <system_error>

#include "app/OptionChoices.h"
#include "app/RecentFileList.h"
#include "app/HugePages.h"
#include "app/LoadSource.h"
#include "app/MainView.h"
#include "engine/ConversionStream.h"
#include "engine/Review.h"

namespace dotshift {

namespace {

const std::string kNotice = "確認";
const std::string kLogHeading = "----- ﾛｸﾞ -----";
const std::string kLogDone = "--- 変換 完了 ---";
const std::string kLogAborted = " -- 中止 --";
const std::string kChooseIncrement = "書式ﾀｲﾌﾟを選択してください。";

// Back to idle, whatever ended the run.
void EndRun(MainView& window)
{
    window.SetScreenSaverActive(true);
    window.SetButtonEnabled(RunButton::Start, true);
    window.SetButtonEnabled(RunButton::Exit, true);
    window.SetButtonEnabled(RunButton::Abort, false);
}

// Something not a folder stands at the path.
bool OutputExists(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// A failure of the conversion: the run stops as an abort does, with the message and its line in
// the log.
void StopRun(MainView& window, const std::string& message, const std::string& logLine)
{
    window.ShowMessage(message, kNotice, MessageIcon::Error);
    window.SetStatusText("");
    window.AppendLog(" -- " + logLine + " --");
    window.SetProgressPosition(0);
    EndRun(window);
}

}  // namespace

std::vector<std::string> ReviewLogLines(std::size_t changedWords, std::size_t warnings,
                                        const std::array<std::size_t, kWarningKindCount>& byKind)
{
    std::vector<std::string> lines{"変更 " + std::to_string(changedWords) + " 語、警告 " +
                                   std::to_string(warnings) + " 件"};
    // A line of its own for each kind: the log pane is narrow.
    for (const auto& [kind, count] : KindsByCount(byKind)) {
        lines.push_back("  " + std::string(WarningKindCaption(kind)) + " " + std::to_string(count));
    }
    return lines;
}

std::string ProgressStatusText(std::size_t nextLine)
{
    char number[24];
    std::snprintf(number, sizeof number, "%04zu", nextLine);
    return std::string(number) + "行目 :ﾃﾞｰﾀ変換中";
}

void RequestAbort(MainView& window)
{
    window.SetScreenSaverActive(true);
    window.SetAbortRequested(true);
    window.SetButtonEnabled(RunButton::Abort, false);
}

bool StopIfAborted(MainView& window)
{
    if (!window.AbortRequested()) {
        return false;
    }
    window.ShowMessage("変換を中止します。", "中止", MessageIcon::Error);
    window.SetStatusText("");
    window.AppendLog(kLogAborted);
    window.SetProgressPosition(0);
    window.SetButtonEnabled(RunButton::Start, true);
    window.SetButtonEnabled(RunButton::Exit, true);
    return true;
}

namespace {

// What the steps of one run share: the window's thread starts it and takes its end, a worker
// converts the lines in between.
struct Run {
    Run(MainView& view, const ConversionOptions& chosen, std::function<void()> whenEnded)
        : window(view), options(chosen), ended(std::move(whenEnded))
    {
    }

    // The run is over, whatever ended it.
    void Ended() const
    {
        if (ended) {
            ended();
        }
    }

    MainView& window;
    ConversionOptions options;
    std::function<void()> ended;
    // Set by the worker, read on the window's thread after it has ended.
    bool stoppedEarly = false;
    std::optional<ConversionFailure> failure;
    std::size_t changedWords = 0;
    std::size_t warningCount = 0;
    WarningList warnings;
    ChangeMarks marks;
};

// Sends the lines converted since the last report to the window; with `next`, the number of the
// line that comes next, also the progress.
void Report(const std::shared_ptr<Run>& run, BackgroundWork& work, std::string& converted,
            std::optional<std::size_t> next)
{
    work.OnWindowThread([run, lines = std::move(converted), next] {
        MainView& window = run->window;
        RunDocument& document = window.SourceDocument();
        document.ReplaceNextLines(lines);
        if (next) {
            if (document.ReplacedCount() > 0) {
                window.LineConverted(document.ReplacedCount() - 1);
            }
            window.SetProgressPosition(static_cast<int>(*next));
            window.SetStatusText(ProgressStatusText(*next));
        }
    });
    converted = std::string{};
}

// The worker's part: the source, as it was loaded, through the conversion; progress and "中止"
// count lines (the window's thread changes only the converted lines meanwhile).
void ConvertLines(const std::shared_ptr<Run>& run, const ProgramText& source, BackgroundWork& work)
{
    std::string converted;  // written since the last report
    ConversionStream stream(run->options, EolMode::CrLf, source.Encoding(),
                            [&converted](std::string_view bytes) { converted.append(bytes); });
    stream.KeepFindings(source.ByteCount());
    // Tens of megabytes for a long program: huge pages spare most of their page faults.
    stream.Findings().VisitMarkBlocks(AdviseHugePages);
    stream.SetWriteUpToFailure(true);
    stream.SetInputStays(true);  // the source is held until the run ends
    const std::size_t end = source.LineCount() + 1;
    std::size_t reported = 0;  // the next line as last reported
    std::size_t stoppedBefore = 0;
    stream.SetAfterLine([&](std::size_t line) {
        // The number of the line that comes next.
        const std::size_t next = line + 1;
        if (work.Cancelled() && next < end) {
            // "中止" was pressed: the run stops after the line in progress (after the last
            // one, the result stands and is shown).
            run->stoppedEarly = true;
            stoppedBefore = next;
            return false;
        }
        if (work.ReportDue()) {
            Report(run, work, converted, next);
            reported = next;
        }
        return true;
    });
    std::string_view bytes = source.HeldBytes();
    if (source.LineCount() > 0 && !source.EndsWithBreak()) {
        // Without the break that lines appended to a text hold after its last one.
        const std::string_view last = source.LineWithBreak(source.LineCount() - 1);
        bytes = bytes.substr(0, static_cast<std::size_t>(last.data() + last.size() - bytes.data()));
    }
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < bytes.size() && stream.Feed(bytes.substr(at, kChunk));
         at += kChunk) {
    }
    run->failure = stream.Finish();
    if (run->stoppedEarly) {
        run->failure.reset();  // "中止" came first
        Report(run, work, converted, stoppedBefore);
        return;
    }
    if (run->failure || !converted.empty()) {
        Report(run, work, converted,
               run->failure || reported == end ? std::nullopt : std::optional(end));
    }
    Reviewer& findings = stream.Findings();
    run->changedWords = findings.ChangedWordCount();
    run->warningCount = findings.WarningCount();
    run->warnings = findings.TakeWarnings();
    run->marks = findings.TakeMarks();
}

// The run stops at a failure of the conversion, naming its line and word.
void StopAtFailure(MainView& window, const ConversionFailure& failure)
{
    if (failure.proof) {
        // A number that did not keep its value is an internal error: never on the machine.
        const ProofFailure& proof = *failure.proof;
        const std::string text = std::to_string(proof.line) + "行目の " + proof.before + " を " +
                                 proof.after + " に変換した値が一致しません。";
        StopRun(window, text, text);
        return;
    }
    if (failure.word.empty()) {
        StopRun(window, failure.message, failure.message);
        return;
    }
    const std::string where = std::to_string(failure.line) + "行目 '" + failure.word + "'";
    StopRun(window, where + "\n" + failure.reason, where + ": " + failure.reason);
}

// Back on the window's thread once every line is converted, or the run was stopped.
void EndConversion(const std::shared_ptr<Run>& run)
{
    MainView& window = run->window;
    if (window.Closing()) {
        run->Ended();
        return;
    }
    if (run->failure) {
        StopAtFailure(window, *run->failure);
        run->Ended();
        return;
    }
    if (run->stoppedEarly && StopIfAborted(window)) {
        run->Ended();
        return;
    }
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);
    window.AppendLog(kLogDone);
    window.AppendLog(MachineKindLogLine(run->options.machine));
    for (const std::string& line :
         ReviewLogLines(run->changedWords, run->warningCount, run->warnings.CountByKind())) {
        window.AppendLog(line);
    }
    window.SetStatusText("");
    RunDocument& document = window.SourceDocument();
    // The source is let go before the viewer builds its text: the converted text lives on there.
    ProgramText result = document.TakeReplaced();
    window.DocumentReplaced();
    window.HandOverResult(
        std::move(result), window.LogText(), window.OutputPath(),
        ConversionReview{std::move(run->warnings), std::nullopt, std::move(run->marks)}, [run] {
            MainView& view = run->window;
            if (!view.Closing()) {
                view.SetScreenSaverActive(true);
                view.ShowResultModal();
                EndRun(view);
            }
            run->Ended();
        });
}

// Back on the window's thread with the source loaded (or not).
void ConvertLoaded(const std::shared_ptr<Run>& run)
{
    MainView& window = run->window;
    window.AppendLog(kLogHeading);
    if (window.Closing() || StopIfAborted(window)) {
        run->Ended();
        return;
    }
    RunDocument& document = window.SourceDocument();
    run->options.encoding = document.Encoding();
    window.SetProgressMaximum(static_cast<int>(document.LineCount()));
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);
    window.RunInBackground(
        0,
        [run, &source = document.Source()](BackgroundWork& work) {
            ConvertLines(run, source, work);
        },
        [run] { EndConversion(run); });
}

}  // namespace

void StartConversion(MainView& window, const PathSeparators& seps, std::function<void()> ended)
{
    auto end = [&window, &ended] {
        EndRun(window);
        if (ended) {
            ended();
        }
    };
    window.SetScreenSaverActive(false);
    window.SetAbortRequested(false);
    window.SetButtonEnabled(RunButton::Abort, true);

    // Every empty field gets the focus in turn, so the last empty one keeps it.
    bool anyEmpty = false;
    for (const PathField field : kPathFields) {
        if (window.FieldText(field).empty()) {
            window.FocusField(field);
            anyEmpty = true;
        }
    }
    if (anyEmpty) {
        end();
        return;
    }
    const std::string source = window.FieldText(PathField::Source);
    AddRecentFile(window, source);
    // Without an increment the numbers could only be copied unscaled: refuse before loading.
    if (!window.ChosenIncrement()) {
        window.ShowMessage(kChooseIncrement, kNotice, MessageIcon::Error);
        end();
        return;
    }
    // A source that cannot be read would give an empty output that could replace a good file.
    if (const auto problem = SourceProblem(source)) {
        window.ShowMessage(*problem, kNotice, MessageIcon::Error);
        end();
        return;
    }

    std::string outputPath = OutputFolderPrefix(window.FieldText(PathField::OutputFolder), seps);
    window.SourceDocument().Clear();
    window.DocumentReplaced();
    window.ClearLog();
    outputPath += window.FieldText(PathField::OutputName) + "." +
                  window.FieldText(PathField::OutputExtension);
    window.SetOutputPath(outputPath);

    if (OutputExists(outputPath)) {
        const Answer answer =
            window.AskYesNo("すでに" + outputPath + "が有ります。\n上書きしますか？",
                            window.WindowLeft() + 50, window.WindowTop() + 50);
        if (answer != Answer::Yes) {
            window.SetOutputPath("");
            window.FocusField(PathField::OutputName);
            end();
            return;
        }
    }

    // The options are taken now: what changes on the window while the run goes on is for the
    // next run.
    TakeChoicesIntoSettings(window);
    std::optional<ConversionOptions> options = OptionsFromSettings(window.Settings());
    if (!options) {
        window.ShowMessage(kChooseIncrement, kNotice, MessageIcon::Error);
        end();
        return;
    }
    auto run = std::make_shared<Run>(window, *options, std::move(ended));

    window.SetButtonEnabled(RunButton::Start, false);
    window.SetButtonEnabled(RunButton::Exit, false);
    window.SetOutputCaption("名前:" + outputPath);
    LoadSource(window, source, [run] { ConvertLoaded(run); });
}

}  // namespace dotshift
