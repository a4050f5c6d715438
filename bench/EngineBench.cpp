// Conversion throughput, review included: a generated CAM-like program and, where present, real
// programs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CamProgram.h"
#include "engine/Document.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"

using namespace dotshift;

namespace {

// Lines are gathered into a buffer of about a megabyte, as the command line program writes them.
// With `review`, every converted number is proven and the warnings collected, as in every run
// of the programs.
void ConvertAll(benchmark::State& state, const Document& document, ConversionDirection direction,
                bool review = true)
{
    ConversionOptions options;
    options.direction = direction;
    options.increment = Increment::Thousandth;
    std::size_t bytes = 0;
    for (const auto& line : document.Lines()) {
        // The 2 stands for the CR LF that the loop below appends to each converted line.
        bytes += line.size() + 2;
    }
    std::string out;
    // The buffer is emptied only after a line takes it past 1 MiB, so the extra 4096 bytes leave
    // room for that last line without reallocating inside the timed loop.
    out.reserve((1 << 20) + 4096);
    std::size_t warnings = 0;
    for (auto _ : state) {
        // A new converter and reviewer for every pass, since comment state crosses lines and must
        // not leak from the end of one pass into the start of the next.
        LineConverter converter(options);
        converter.SetNoteKeptWords(review);
        Reviewer reviewer(options);
        std::size_t lineNumber = 0;
        for (const auto& line : document.Lines()) {
            ++lineNumber;
            try {
                converter.AppendConvertedLine(line, out);
            } catch (const NumberError&) {
                // A line with an unreadable number adds nothing to the output, not even a break,
                // and is not reviewed. It still counts in lineNumber and in the byte total.
                continue;
            }
            out += "\r\n";
            if (review) {
                reviewer.ReviewLine(lineNumber, line, converter);
                if (reviewer.Failure()) {
                    state.SkipWithError("a converted number failed its proof");
                    return;
                }
                if (!reviewer.Warnings().empty()) {
                    // Taking the warnings line by line keeps the reviewer's list short; what is
                    // left after Finish is added once below.
                    warnings += reviewer.TakeWarnings().size();
                }
            }
            if (out.size() >= (1 << 20)) {
                // Makes the converted bytes count as used, so that the compiler cannot drop the
                // work that produced them.
                benchmark::DoNotOptimize(out.data());
                out.clear();
            }
        }
        reviewer.Finish();
        warnings += reviewer.Warnings().size();
        out.clear();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = static_cast<double>(document.LineCount());
    // The sum runs over all passes, so it is divided back to one pass: 36 warnings in 3 passes
    // show as 12. The lower bound of 1 avoids dividing by zero.
    state.counters["warnings"] = static_cast<double>(warnings) /
                                 static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

const Document& Generated(bool withPoint)
{
    // The first call builds both programs, whichever is asked for, and they stay in memory until
    // exit. Callers fetch the program before ConvertAll starts its loop, so generation is not
    // timed.
    static const Document point = Document::FromBytes(bench::GenerateCamProgram(1000000, true));
    static const Document increments =
        Document::FromBytes(bench::GenerateCamProgram(1000000, false));
    return withPoint ? point : increments;
}

void BM_Generated_IntoPoint(benchmark::State& state)
{
    // The source is in the opposite notation to the target; words already in the target notation
    // would be left as they are and little would be measured.
    ConvertAll(state, Generated(false), ConversionDirection::WithPoint);
}
BENCHMARK(BM_Generated_IntoPoint)->Unit(benchmark::kMillisecond);

void BM_Generated_IntoIncrements(benchmark::State& state)
{
    ConvertAll(state, Generated(true), ConversionDirection::WithoutPoint);
}
BENCHMARK(BM_Generated_IntoIncrements)->Unit(benchmark::kMillisecond);

// The conversion alone, to show what the review costs.
void BM_Generated_IntoPoint_NoReview(benchmark::State& state)
{
    ConvertAll(state, Generated(false), ConversionDirection::WithPoint, false);
}
BENCHMARK(BM_Generated_IntoPoint_NoReview)->Unit(benchmark::kMillisecond);

void BM_Generated_IntoIncrements_NoReview(benchmark::State& state)
{
    ConvertAll(state, Generated(true), ConversionDirection::WithoutPoint, false);
}
BENCHMARK(BM_Generated_IntoIncrements_NoReview)->Unit(benchmark::kMillisecond);

void RegisterCorpus()
{
    namespace fs = std::filesystem;
    const fs::path corpus = DOTSHIFT_CORPUS_DIR;
    // Without the directory the corpus benchmarks are simply not registered, and the generated
    // ones still run.
    if (!fs::is_directory(corpus)) {
        return;
    }
    // All corpus programs as one text, so that the small ones give a stable figure.
    static Document all;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        // Binary mode hands the line breaks and double-byte text to the document unchanged.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Document document = Document::FromBytes(bytes.str());
        for (auto& line : document.Lines()) {
            all.Lines().push_back(std::move(line));
        }
    }
    // The lambda runs long after this function has returned. It can use the joined text without a
    // capture only because that is static.
    benchmark::RegisterBenchmark("BM_Corpus_IntoPoint", [](benchmark::State& state) {
        ConvertAll(state, all, ConversionDirection::WithPoint);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Corpus_IntoIncrements", [](benchmark::State& state) {
        ConvertAll(state, all, ConversionDirection::WithoutPoint);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the run below, which only covers benchmarks registered by then.
    RegisterCorpus();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains here is a mistyped or
    // unsupported argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
