#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/ProgramVerifier.h"
#include "engine/WarningList.h"

namespace dotshift {

class MainView;

// A verification's findings as the result window lists them: each at its place in the result
// (its line, and the word's bytes in that line), the source's word and line in its messages.
struct VerificationFindings {
    WarningList list;
    VerifyOutcome outcome;
};

// Verifies the result's bytes against the source's, each read in its own encoding, as the
// command line's --verify does.
VerificationFindings VerifyProgramBytes(const ConversionOptions& options, std::string_view source,
                                        std::string_view result);

// The log's line that says what the verification took from the main window, e.g.
// "照合 条件: 小数点有り、1 <--> 0.001、変換しないｱﾄﾞﾚｽ ONGMSDHTP".
std::string VerificationOptionsLogLine(const ConversionOptions& options);

// The log's lines: "照合: 一致しました" or "照合: 相違 N 件", then each kind with its count.
std::vector<std::string> VerificationLogLines(const VerificationFindings& findings);

// The file menu's 照合: verifies the result file against the source file with the main window's
// direction, increment and kept letters, off the window's thread; then shows the result file in
// the result window with the findings on its 確認 tab (nothing to save there), and puts the
// outcome in the log. A file that cannot be read is named in a message. `ended` runs on the
// window's thread once it is all over, in every case.
void StartVerification(MainView& window, const std::string& sourcePath,
                       const std::string& resultPath, std::function<void()> ended);

}  // namespace dotshift
