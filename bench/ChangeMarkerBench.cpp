// Marking the converted words of one long line in the result pane, offscreen: a program whose
// blocks end in ";" without line breaks is one line of tens of thousands of words. Prints the
// time for 20,000 and 80,000 words and their ratio (linear marking: about 4).
#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

#include "app/ProgramText.h"
#include "engine/Review.h"
#include "engine/TextEncoding.h"
#include "gui/ChangeMarker.h"
#include "gui/PaneEditTracker.h"
#include "gui/TextPane.h"

using namespace dotshift;

namespace {

// One CP932 line: a Japanese comment first, so that every column counts a double-byte
// character, then `words` converted words in blocks ending in ";".
struct LongLine {
    ProgramText text;
    ChangeMarks marks;
};

LongLine MakeLongLine(std::size_t words)
{
    std::string line = "(\x89\xC1\x8D\x48 \x83\x65\x83\x58\x83\x67)";  // (加工 テスト)
    ChangeMarks marks;
    static const char kLetters[] = "XYZ";
    for (std::size_t i = 0; i < words; ++i) {
        const char letter = kLetters[i % 3];
        const std::string number = std::to_string(1000 + i % 9000);
        const std::string converted =
            std::string(1, letter) + number.substr(0, 1) + "." + number.substr(1);
        marks.Add(0, line.size(), converted.size(), letter, number);
        line += converted;
        line += i % 3 == 2 ? ";" : "";
    }
    ProgramText text = ProgramText::FromBytes(line);
    text.SetEncoding(TextEncoding::Cp932);
    return {std::move(text), std::move(marks)};
}

void BM_MarkOneLongLine(benchmark::State& state)
{
    const LongLine longLine = MakeLongLine(static_cast<std::size_t>(state.range(0)));
    const std::string utf8 = DecodeToUtf8(longLine.text.Line(0), TextEncoding::Cp932);
    QsciScintilla* pane = TextPane::Create(nullptr, QStringLiteral("convertedPane"), 10);
    pane->resize(480, 320);
    auto* edits = new PaneEditTracker(pane);
    auto* marker = new ChangeMarker(pane, edits);
    for (auto _ : state) {
        state.PauseTiming();
        TextPane::SetText(pane, utf8);  // no marks left from the iteration before
        ChangeMarks marks = longLine.marks;
        state.ResumeTiming();
        marker->SetMarks(std::move(marks), &longLine.text);
    }
    marker->SetMarks({}, nullptr);
    delete pane;
}
BENCHMARK(BM_MarkOneLongLine)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shows the usual table and keeps each run's time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                milliseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    double Milliseconds(const std::string& name) const
    {
        const auto found = milliseconds_.find(name);
        return found == milliseconds_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double small = reporter.Milliseconds("BM_MarkOneLongLine/20000/real_time");
    const double large = reporter.Milliseconds("BM_MarkOneLongLine/80000/real_time");
    if (small > 0 && large > 0) {
        std::printf(
            "marking one line: 20,000 words %.1f ms, 80,000 words %.1f ms, ratio %.1f "
            "(linear: about 4)\n",
            small, large, large / small);
    }
    return 0;
}
