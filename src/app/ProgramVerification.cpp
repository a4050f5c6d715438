/*
 * Compares a converted program with its source and presents the differences as warnings, in the
 * log and in the result window. VerifyProgramBytes does the comparison on bytes alone and needs no
 * window. StartVerification checks the settings and both files, then has the reading and comparing
 * done as background work. That work leaves its outcome in a shared Verification, from which a
 * second closure updates the window, writes the log and hands the result text over.
 */
#include "app/ProgramVerification.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/LoadSource.h"
#include "app/MainView.h"
#include "app/OptionChoices.h"
#include "app/ProgramText.h"
#include "engine/TextEncoding.h"

namespace dotshift {

namespace {

const std::string kNotice = "確認";

// ExtraLine leaves the switch and is returned after it, so every path returns a value. Having no
// default lets the compiler warn when a new finding is not handled.
WarningKind KindOf(VerifyFinding finding)
{
    switch (finding) {
        case VerifyFinding::Rounded:
            return WarningKind::RoundedAsConverted;
        case VerifyFinding::Differs:
            return WarningKind::Differs;
        case VerifyFinding::MissingWord:
            return WarningKind::MissingWord;
        case VerifyFinding::ExtraWord:
            return WarningKind::ExtraWord;
        case VerifyFinding::MissingLine:
            return WarningKind::MissingLine;
        case VerifyFinding::ExtraLine:
            break;
    }
    return WarningKind::ExtraLine;
}

// Back to idle, whatever ended the verification.
void EndVerification(MainView& window)
{
    // Undoes the status and button states that StartVerification sets before the work begins.
    window.SetStatusText("");
    window.SetProgressPosition(0);
    window.SetButtonEnabled(RunButton::Start, true);
    window.SetButtonEnabled(RunButton::Exit, true);
    window.SetButtonEnabled(RunButton::Abort, false);
}

// What the work hands back to the window.
struct Verification {
    std::optional<std::string> unreadable;  // the path that could not be read
    bool cancelled = false;
    VerificationFindings findings;
    ProgramText resultText;
};

}  // namespace

VerificationFindings VerifyProgramBytes(const ConversionOptions& options, std::string_view source,
                                        std::string_view result)
{
    VerificationFindings findings;
    ProgramVerifier verifier(options);
    // The verifier calls back for a difference, and the callback adds it to the same findings that
    // receive the outcome.
    findings.outcome = verifier.Verify(
        ReaderOfBytes(source), DetectEncoding(source), ReaderOfBytes(result),
        DetectEncoding(result), [&](const VerifyDifference& d) {
            const WarningKind kind = KindOf(d.finding);
            // The result has no text of its own where something is missing, so the entry shows the
            // source's text and its place gets length 0.
            const bool missing =
                d.finding == VerifyFinding::MissingWord || d.finding == VerifyFinding::MissingLine;
            const std::string sourceLine = std::to_string(d.sourceLine);
            WarningDetail detail;
            // The detail carries the source's text and line number for every kind, not only for
            // missing words and lines.
            detail.ja = d.sourceText;
            detail.en = sourceLine;
            findings.list.Add(d.resultLine, d.resultColumn, missing ? d.sourceText : d.resultText,
                              kind, detail);
            // The place to select in the pane: the word, or the line where something is missing.
            findings.list.SetConvertedPlace(findings.list.size() - 1, d.resultColumn,
                                            missing ? 0 : d.resultLength);
        });
    return findings;
}

std::string VerificationOptionsLogLine(const ConversionOptions& options)
{
    // Indexed by the number of decimal places less one: three places give index 2, "0.001". The
    // six entries allow 1 to 6 places.
    static const char* const kIncrements[] = {"0.1",    "0.01",    "0.001",
                                              "0.0001", "0.00001", "0.000001"};
    return std::string("照合 条件: ") +
           (options.direction == ConversionDirection::WithPoint ? "小数点有り" : "小数点無し") +
           "、1 <--> " + kIncrements[DecimalPlaces(options.increment) - 1] + "、変換しないｱﾄﾞﾚｽ " +
           (options.keepLetters.empty() ? "なし" : options.keepLetters);
}

std::vector<std::string> VerificationLogLines(const VerificationFindings& findings)
{
    std::vector<std::string> lines;
    // The first line rests on the verifier's outcome, the indented ones after it on the entries of
    // the list.
    if (findings.outcome.Same()) {
        lines.push_back("照合: 一致しました");
    } else {
        lines.push_back("照合: 相違 " + std::to_string(findings.outcome.differences) + " 件");
    }
    for (const auto& [kind, count] : KindsByCount(findings.list.CountByKind())) {
        lines.push_back("  " + std::string(WarningKindCaption(kind)) + " " + std::to_string(count));
    }
    return lines;
}

void StartVerification(MainView& window, const std::string& sourcePath,
                       const std::string& resultPath, std::function<void()> ended)
{
    // Must come first, because the options are then built from the settings and not from the
    // window.
    TakeChoicesIntoSettings(window);
    const std::optional<ConversionOptions> options = OptionsFromSettings(window.Settings());
    if (!window.ChosenIncrement() || !options) {
        window.ShowMessage("書式ﾀｲﾌﾟを選択してください。", kNotice, MessageIcon::Error);
        ended();
        return;
    }
    // Both files are checked while the window is still idle, so a return from here has no buttons
    // or status to restore.
    for (const std::string* path : {&sourcePath, &resultPath}) {
        if (const auto problem = SourceProblem(*path)) {
            window.ShowMessage(*problem, kNotice, MessageIcon::Error);
            ended();
            return;
        }
    }
    // From here on, each way out that finds the window still open has to pass through
    // EndVerification.
    window.SetButtonEnabled(RunButton::Start, false);
    window.SetButtonEnabled(RunButton::Exit, false);
    window.SetButtonEnabled(RunButton::Abort, true);
    window.SetStatusText("照合中");
    window.ClearLog();
    window.AppendLog("照合 元: " + sourcePath);
    window.AppendLog("照合 先: " + resultPath);
    window.AppendLog(VerificationOptionsLogLine(*options));

    // Both closures own this together, because they outlive this call: the work fills it, then the
    // second closure empties it into the window. The options and paths are copied into the
    // closures for the same reason.
    auto verification = std::make_shared<Verification>();
    window.RunInBackground(
        0,
        [verification, options = *options, sourcePath, resultPath](BackgroundWork& work) {
            const auto read = [&](const std::string& path) {
                std::optional<std::string> bytes = ReadWholeFile(path, &work);
                // Noted before the bytes are judged, so that a read broken off by a cancel is not
                // reported as an unreadable file.
                verification->cancelled = work.Cancelled();
                if (!bytes && !verification->cancelled) {
                    verification->unreadable = path;
                }
                return bytes;
            };
            const std::optional<std::string> source = read(sourcePath);
            if (!source) {
                return;
            }
            std::optional<std::string> result = read(resultPath);
            // The bytes may have arrived whole although a cancel came meanwhile, so both are
            // tested before the comparison starts.
            if (!result || verification->cancelled) {
                return;
            }
            verification->findings = VerifyProgramBytes(options, *source, *result);
            // The encoding has to be found before the bytes are moved into the text. FromBytes
            // does not look for it and would leave the default.
            const TextEncoding encoding = DetectEncoding(*result);
            verification->resultText = ProgramText::FromBytes(std::move(*result));
            verification->resultText.SetEncoding(encoding);
        },
        [&window, verification, resultPath, ended = std::move(ended)] {
            // A window that is closing is no longer updated; only `ended` still runs.
            if (window.Closing()) {
                ended();
                return;
            }
            if (verification->unreadable) {
                EndVerification(window);
                window.ShowMessage(*verification->unreadable + " が読めません。", kNotice,
                                   MessageIcon::Error);
                ended();
                return;
            }
            if (verification->cancelled) {
                EndVerification(window);
                window.AppendLog(" -- 中止 --");
                ended();
                return;
            }
            // These lines must be in the log before LogText() is handed over below, and they need
            // the list before it is moved into the review.
            for (const std::string& line : VerificationLogLines(verification->findings)) {
                window.AppendLog(line);
            }
            EndVerification(window);
            ConversionReview review;
            review.warnings = std::move(verification->findings.list);
            review.nothingToSave = true;
            window.HandOverResult(std::move(verification->resultText), window.LogText(), resultPath,
                                  std::move(review), [&window, ended] {
                                      // The window may have begun to close during the hand-over,
                                      // so this is asked again. `ended` runs after the result
                                      // window's call returns, or at once when it is not shown.
                                      if (!window.Closing()) {
                                          window.ShowResultModal();
                                      }
                                      ended();
                                  });
        });
}

}  // namespace dotshift
