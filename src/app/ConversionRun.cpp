#include "app/ConversionRun.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/OptionChoices.h"
#include "app/RecentFileList.h"
#include "engine/LineConverter.h"
#include "app/HugePages.h"
#include "app/LoadSource.h"
#include "app/MainView.h"
#include "engine/NumberError.h"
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

// A word that is no number: the run stops as an abort does, naming the line and the word.
void StopAtNumberError(MainView& window, std::size_t line, const NumberError& error)
{
    const std::string where = std::to_string(line) + "行目 '" + error.Word() + "'";
    window.ShowMessage(where + "\n" + error.what(), kNotice, MessageIcon::Error);
    window.SetStatusText("");
    window.AppendLog(" -- " + where + ": " + error.what() + " --");
    window.SetProgressPosition(0);
    EndRun(window);
}

}  // namespace

std::string ReviewLogLine(std::size_t changedWords, std::size_t warnings)
{
    return "変更 " + std::to_string(changedWords) + " 語、警告 " + std::to_string(warnings) + " 件";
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
    window.AbortRequested() = true;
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

void StartConversion(MainView& window, const PathSeparators& seps)
{
    window.SetScreenSaverActive(false);
    window.AbortRequested() = false;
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
        EndRun(window);
        return;
    }
    const std::string source = window.FieldText(PathField::Source);
    AddRecentFile(window, source);
    // Without an increment the numbers could only be copied unscaled: refuse before loading.
    if (!window.ChosenIncrement()) {
        window.ShowMessage(kChooseIncrement, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }
    // A source that cannot be read would give an empty output that could replace a good file.
    if (const auto problem = SourceProblem(source)) {
        window.ShowMessage(*problem, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }

    std::string outputPath = OutputFolderPrefix(window.FieldText(PathField::OutputFolder), seps);
    window.SourceDocument().Clear();
    window.DocumentReplaced();
    window.ClearLog();
    outputPath += window.FieldText(PathField::OutputName) + "." +
                  window.FieldText(PathField::OutputExtension);
    window.OutputPath() = outputPath;

    if (OutputExists(outputPath)) {
        const Answer answer =
            window.AskYesNo("すでに" + outputPath + "が有ります。\n上書きしますか？",
                            window.WindowLeft() + 50, window.WindowTop() + 50);
        if (answer != Answer::Yes) {
            window.OutputPath().clear();
            window.FocusField(PathField::OutputName);
            EndRun(window);
            return;
        }
    }

    window.SetButtonEnabled(RunButton::Start, false);
    window.SetButtonEnabled(RunButton::Exit, false);
    window.SetOutputCaption("名前:" + outputPath);
    LoadSource(window, source);
    window.AppendLog(kLogHeading);

    if (StopIfAborted(window)) {
        return;
    }
    AppSettings& settings = window.Settings();
    TakeChoicesIntoSettings(window);
    std::optional<ConversionOptions> options = OptionsFromSettings(settings);
    if (!options) {
        window.ShowMessage(kChooseIncrement, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }
    RunDocument& document = window.SourceDocument();
    options->encoding = document.Encoding();
    LineConverter converter(*options);
    converter.SetNoteKeptWords(true);
    Reviewer reviewer(*options);
    reviewer.SetKeepMarks(true, document.Source().ByteCount());
    // Tens of megabytes for a long program: huge pages spare most of their page faults.
    reviewer.VisitMarkBlocks(AdviseHugePages);
    window.SetProgressMaximum(static_cast<int>(document.LineCount()));
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);

    // Each line is converted into a new text beside the source. Only the converter and the
    // review work per line; the screen's share waits for the next yield.
    std::string converted;
    while (document.ReplacedCount() < document.LineCount()) {
        const std::size_t index = document.ReplacedCount();
        const std::string_view line = document.Line(index);
        try {
            converter.ConvertLine(line, converted);
        } catch (const NumberError& error) {
            StopAtNumberError(window, index + 1, error);
            return;
        }
        reviewer.ReviewLine(index + 1, line, converter);
        document.ReplaceNextLine(converted);
        if (!window.YieldDue()) {
            continue;
        }
        // The number of the line that comes next.
        const std::size_t next = index + 2;
        window.LineConverted(index);
        window.SetProgressPosition(static_cast<int>(next));
        window.SetStatusText(ProgressStatusText(next));
        if (StopIfAborted(window)) {
            return;
        }
        window.ProcessEvents();
        if (window.Closing()) {
            return;
        }
    }

    reviewer.Finish();
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);
    window.AppendLog(kLogDone);
    window.AppendLog(ReviewLogLine(reviewer.ChangedWordCount(), reviewer.WarningCount()));
    window.SetStatusText("");
    window.ProcessEvents();
    if (window.Closing()) {
        return;
    }
    // The source is let go before the viewer builds its text: the converted text lives on there.
    ProgramText result = document.TakeReplaced();
    window.DocumentReplaced();
    window.HandOverResult(
        std::move(result), window.LogText(), window.OutputPath(),
        ConversionReview{reviewer.TakeWarnings(), reviewer.Failure(), reviewer.TakeMarks()});
    if (window.Closing()) {
        return;
    }

    window.SetScreenSaverActive(true);
    window.ShowResultModal();
    EndRun(window);
}

}  // namespace dotshift
