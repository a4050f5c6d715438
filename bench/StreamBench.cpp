// What the review costs the command line program: a generated program streamed from a file
// through the converter, with its review (StreamConverter, as dotshift-cli runs it) and, as the
// reference, without any (read, split, convert, gather, hand on). Output goes nowhere, so that
// only the conversion is timed; bench/e2e.sh times the whole program with its files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CamProgram.h"
#include "cli/StreamConverter.h"
#include "engine/LineConverter.h"
#include "engine/LineSplitter.h"

using namespace dotshift;

namespace {

// The generated program (1,000,000 lines) in a temporary file, written once.
const std::string& ProgramFile(bool withPoint)
{
    static std::string paths[2];
    std::string& path = paths[withPoint ? 1 : 0];
    if (path.empty()) {
        char name[] = "/tmp/dotshift-stream-bench-XXXXXX";
        const int fd = ::mkstemp(name);
        const std::string program = bench::GenerateCamProgram(1000000, withPoint);
        if (fd < 0 ||
            ::write(fd, program.data(), program.size()) != static_cast<ssize_t>(program.size())) {
            std::perror("stream_bench");
            std::exit(1);
        }
        ::close(fd);
        path = name;
        std::atexit([] {
            for (const auto& p : paths) {
                if (!p.empty()) {
                    ::unlink(p.c_str());
                }
            }
        });
    }
    return path;
}

ConversionOptions Options(bool intoPoint)
{
    ConversionOptions options;
    options.direction =
        intoPoint ? ConversionDirection::WithPoint : ConversionDirection::WithoutPoint;
    options.increment = Increment::Thousandth;
    options.encoding = TextEncoding::Utf8;
    return options;
}

void Reviewed(benchmark::State& state, bool intoPoint)
{
    const std::string& path = ProgramFile(!intoPoint);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        cli::StreamConverter converter(Options(intoPoint), cli::EolMode::Keep);
        std::size_t warnings = 0;
        cli::ReviewHooks hooks;
        hooks.warning = [&warnings](const ReviewWarning&) { ++warnings; };
        bytes = 0;
        const auto failure = converter.Run(
            fd, TextEncoding::Utf8, [&bytes](std::string_view out) { bytes += out.size(); }, {},
            hooks);
        ::close(fd);
        if (failure) {
            state.SkipWithError(failure->message.c_str());
            return;
        }
        benchmark::DoNotOptimize(warnings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The reference: the same reading and converting with no review at all.
void Unreviewed(benchmark::State& state, bool intoPoint)
{
    const std::string& path = ProgramFile(!intoPoint);
    std::size_t bytes = 0;
    std::vector<char> buffer(1 << 20);
    std::string pending;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        LineConverter converter(Options(intoPoint));
        LineSplitter splitter;
        bytes = 0;
        auto sink = [&](std::string_view line, LineBreak lineBreak) {
            converter.AppendConvertedLine(line, pending);
            pending += LineBreakBytes(lineBreak);
            if (pending.size() >= buffer.size()) {
                bytes += pending.size();
                pending.clear();
            }
        };
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            splitter.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), sink);
        }
        splitter.Finish(sink);
        bytes += pending.size();
        pending.clear();
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Stream_IntoPoint_Reviewed(benchmark::State& state)
{
    Reviewed(state, true);
}
void BM_Stream_IntoPoint_Unreviewed(benchmark::State& state)
{
    Unreviewed(state, true);
}
void BM_Stream_IntoIncrements_Reviewed(benchmark::State& state)
{
    Reviewed(state, false);
}
void BM_Stream_IntoIncrements_Unreviewed(benchmark::State& state)
{
    Unreviewed(state, false);
}

// Wall time: the review runs on a second thread.
BENCHMARK(BM_Stream_IntoPoint_Reviewed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stream_IntoPoint_Unreviewed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stream_IntoIncrements_Reviewed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stream_IntoIncrements_Unreviewed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
