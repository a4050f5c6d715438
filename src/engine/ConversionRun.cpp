/*
 * Drives one conversion from the window: Button3Click checks the fields, loads the source,
 * converts its lines in place and hands the result over. It runs on the caller's thread and lets
 * the window work through ProcessEvents between lines. Button4Click only raises the abort flag;
 * the run notices it at its next CheckAbort. Each early end has to put the buttons and the screen
 * saver back, except when the window is closing.
 */
#include "engine/ConversionRun.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/RecentFileList.h"
#include "engine/LineConverter.h"
#include "engine/LoadSource.h"
#include "engine/MainWindowOps.h"
#include "engine/NumberError.h"

namespace dotshift {

namespace {

const std::string kNotice = "確認";
const std::string kLogHeading = "----- ﾛｸﾞ -----";
const std::string kLogDone = "--- 変換 完了 ---";
const std::string kLogAborted = " -- 中止 --";
const std::string kChooseFormatType = "書式ﾀｲﾌﾟを選択してください。";

// Step 18: back to idle, whatever ended the run.
void EndRun(MainWindowOps& window)
{
    // Undoes what Button3Click switched at its start and before loading; setting a state that
    // already holds is expected here, as early refusals come before buttons 3 and 5 are disabled.
    window.SetScreenSaverActive(true);
    window.SetButtonEnabled(3, true);
    window.SetButtonEnabled(5, true);
    window.SetButtonEnabled(4, false);
}

// Something not a folder stands at the path.
bool OutputExists(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A folder or a path whose status cannot be read counts as no output, so no overwrite question
    // is asked for it.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// A word that is no number: the run stops as an abort does, naming the line and the word.
void StopAtNumberError(MainWindowOps& window, std::size_t line, const NumberError& error)
{
    const std::string where = std::to_string(line) + "行目 '" + error.Word() + "'";
    window.ShowMessage(where + "\n" + error.what(), kNotice, MessageIcon::Error);
    window.SetStatusText("");
    window.AppendLog(" -- " + where + ": " + error.what() + " --");
    window.SetProgressPosition(0);
    EndRun(window);
}

}  // namespace

std::string ProgressStatusText(std::size_t nextLine)
{
    char number[24];
    // Pads to four digits and grows beyond them: 7 gives "0007", 12345 gives "12345". The 24 bytes
    // hold the 20 digits of the largest 64-bit number and the terminator.
    std::snprintf(number, sizeof number, "%04zu", nextLine);
    return std::string(number) + "行目 :ﾃﾞｰﾀ変換中";
}

void Button4Click(MainWindowOps& window)
{
    window.SetScreenSaverActive(true);
    // Nothing is stopped here; lines converted until the next CheckAbort stay converted.
    window.AbortFlag() = 'y';
    window.SetButtonEnabled(4, false);
}

bool CheckAbort(MainWindowOps& window)
{
    if (window.AbortFlag() != 'y') {
        return false;
    }
    // Button 4 and the screen saver are not touched below, as Button4Click has already set both.
    window.ShowMessage("変換を中止します。", "中止", MessageIcon::Error);
    window.SetStatusText("");
    window.AppendLog(kLogAborted);
    window.SetProgressPosition(0);
    window.SetButtonEnabled(3, true);
    window.SetButtonEnabled(5, true);
    return true;
}

void Button3Click(MainWindowOps& window, const PathSeparators& seps)
{
    // 1
    window.SetScreenSaverActive(false);
    // Clears a 'y' left by an earlier run, which would stop this one at its first CheckAbort.
    window.AbortFlag() = 'n';
    window.SetButtonEnabled(4, true);

    // 2: every empty field gets the focus in turn, so the last empty one keeps it.
    bool anyEmpty = false;
    for (int field = 1; field <= 4; ++field) {
        if (window.EditText(field).empty()) {
            window.FocusEdit(field);
            anyEmpty = true;
        }
    }
    if (anyEmpty) {
        EndRun(window);
        return;
    }
    // Without a format type the numbers could only be copied unscaled: refuse at once.
    if (window.FormatIndex() < 0) {
        window.ShowMessage(kChooseFormatType, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }

    // 3
    const std::string source = window.EditText(1);
    AddRecentFile(window, source);
    // A source that cannot be read would give an empty output that could replace a good file.
    if (const auto problem = SourceProblem(source)) {
        window.ShowMessage(*problem, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }

    // 4, 5
    std::string outputPath = OutputFolderPrefix(window.EditText(2), seps);
    window.SourceDocument().Clear();
    window.DocumentReplaced();
    window.ClearLog();
    // Fields 3 and 4 are name and extension: "part" and "nc" add "part.nc" to the folder prefix.
    outputPath += window.EditText(3) + "." + window.EditText(4);
    window.OutputPath() = outputPath;

    // 6
    if (OutputExists(outputPath)) {
        const Answer answer =
            window.AskYesNo("すでに" + outputPath + "が有ります。\n上書きしますか？",
                            window.WindowLeft() + 50, window.WindowTop() + 50);
        if (answer != Answer::Yes) {
            // The document was emptied above, so a refusal leaves neither a document nor an output
            // path, and the focus goes to the name to change.
            window.OutputPath().clear();
            window.FocusEdit(3);
            EndRun(window);
            return;
        }
    }

    // 7-10
    window.SetButtonEnabled(3, false);
    // Both stay disabled while the loop processes events, so that a click cannot start a second
    // run inside this one.
    window.SetButtonEnabled(5, false);
    window.SetLabel1("名前:" + outputPath);
    LoadSource(window, source);
    window.AppendLog(kLogHeading);

    // 11
    if (CheckAbort(window)) {
        return;
    }
    AppSettings& settings = window.Settings();
    // The settings are changed through a reference and keep these choices after the run. With
    // neither radio button checked, the earlier Style stands.
    if (window.RadioChecked(1)) {
        settings.Style = 1;
    } else if (window.RadioChecked(2)) {
        settings.Style = 2;
    }
    // The index counts from 0 and Reng from 1, so the first format gives 1.
    settings.Reng = window.FormatIndex() + 1;
    ConversionOptions options;
    options.Style = DirectionFromStyle(settings.Style);
    options.Reng = settings.Reng;
    options.op3 = settings.op3;
    options.keta = settings.keta;
    options.NoChgChar = settings.NoChgChar;
    if (ValidateOptions(options)) {
        window.ShowMessage(kChooseFormatType, kNotice, MessageIcon::Error);
        EndRun(window);
        return;
    }
    LineConverter converter(options);

    // 12
    Document& document = window.SourceDocument();
    window.SetProgressMaximum(static_cast<int>(document.LineCount()));
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);

    // 13, 14
    std::string converted;
    // Here i counts from 1, as messages name lines, while Lines() and LineConverted count from 0.
    for (std::size_t i = 1; i <= document.LineCount();) {
        std::string& line = document.Lines()[i - 1];
        try {
            converter.ConvertLine(line, converted);
        } catch (const NumberError& error) {
            StopAtNumberError(window, i, error);
            // The failing line has not been swapped and keeps its text; the lines before it are
            // already converted.
            return;
        }
        // Swapping avoids a copy and leaves the old line's buffer in converted for the next pass.
        line.swap(converted);
        window.LineConverted(i - 1);
        ++i;
        window.SetProgressPosition(static_cast<int>(i));
        window.SetStatusText(ProgressStatusText(i));
        if (CheckAbort(window)) {
            return;
        }
        // An abort click handled here is seen by CheckAbort after the next line.
        window.ProcessEvents();
        if (window.Closing()) {
            // A closing window gets no further calls, not even EndRun.
            return;
        }
    }

    // 16
    window.SetProgressMinimum(0);
    window.SetProgressPosition(0);
    window.AppendLog(kLogDone);
    window.SetStatusText("");
    window.ProcessEvents();
    if (window.Closing()) {
        return;
    }
    // Moves the document out, so it is cleared next to bring it from a moved-from state to a known
    // empty one.
    window.HandOverResult(std::move(document), window.LogText(), window.OutputPath());
    window.SourceDocument().Clear();
    window.DocumentReplaced();

    // 17, 18
    window.SetScreenSaverActive(true);
    // EndRun follows only when this returns, so buttons 3 and 5 stay disabled until then; the
    // screen saver is allowed again beforehand.
    window.ShowResultModal();
    EndRun(window);
}

}  // namespace dotshift
