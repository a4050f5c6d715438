// ConvertLine throughput: a generated CAM-like program and, where present, real programs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CamProgram.h"
#include "engine/Document.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"

using namespace dotshift;

namespace {

void ConvertAll(benchmark::State& state, const Document& document, ConversionDirection direction)
{
    ConversionOptions options;
    options.direction = direction;
    options.increment = Increment::Thousandth;
    std::size_t bytes = 0;
    for (const auto& line : document.Lines()) {
        bytes += line.size() + 2;
    }
    std::string out;
    for (auto _ : state) {
        LineConverter converter(options);
        for (const auto& line : document.Lines()) {
            try {
                converter.ConvertLine(line, out);
            } catch (const NumberError&) {
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = static_cast<double>(document.LineCount());
}

const Document& Generated(bool withPoint)
{
    static const Document point = Document::FromBytes(bench::GenerateCamProgram(1000000, true));
    static const Document increments =
        Document::FromBytes(bench::GenerateCamProgram(1000000, false));
    return withPoint ? point : increments;
}

void BM_Generated_IntoPoint(benchmark::State& state)
{
    ConvertAll(state, Generated(false), ConversionDirection::WithPoint);
}
BENCHMARK(BM_Generated_IntoPoint)->Unit(benchmark::kMillisecond);

void BM_Generated_IntoIncrements(benchmark::State& state)
{
    ConvertAll(state, Generated(true), ConversionDirection::WithoutPoint);
}
BENCHMARK(BM_Generated_IntoIncrements)->Unit(benchmark::kMillisecond);

void RegisterCorpus()
{
    namespace fs = std::filesystem;
    const fs::path corpus = DOTSHIFT_CORPUS_DIR;
    if (!fs::is_directory(corpus)) {
        return;
    }
    // All corpus programs as one text, so that the small ones give a stable figure.
    static Document all;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Document document = Document::FromBytes(bytes.str());
        for (auto& line : document.Lines()) {
            all.Lines().push_back(std::move(line));
        }
    }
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
    RegisterCorpus();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
