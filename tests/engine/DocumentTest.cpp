/*
 * Checks that bytes are split into lines at CR LF, lone LF and lone CR, and can be joined again.
 * One table serves both tests: Document takes each input whole and saves it with CR LF throughout,
 * while LineSplitter gets it in small chunks and must report each break as it was, so that the
 * input can be rebuilt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Document.h"
#include "engine/LineSplitter.h"

using namespace dotshift;

namespace {

using Lines = std::vector<std::string>;

struct SplitRow {
    const char* name;
    std::string bytes;
    Lines lines;
    // Tells "a\r\nb" from "a\r\nb\r\n", which have the same lines.
    bool endsWithBreak;
    std::string saved;  // joined with CR LF
};

const std::vector<SplitRow> kSplitRows = {
    {"empty", "", {}, false, ""},
    {"three_crlf_lines", "a\r\nb\r\nc\r\n", {"a", "b", "c"}, true, "a\r\nb\r\nc\r\n"},
    {"last_line_without_break", "a\r\nb", {"a", "b"}, false, "a\r\nb"},
    {"lone_lf", "a\nb\n", {"a", "b"}, true, "a\r\nb\r\n"},
    {"lone_cr", "a\rb\r", {"a", "b"}, true, "a\r\nb\r\n"},
    {"mixed_breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, false, "a\r\nb\r\nc\r\nd"},
    {"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}, false, "a\r\n\r\nb"},
    {"empty_lines_kept", "\r\n\r\nx\r\n", {"", "", "x"}, true, "\r\n\r\nx\r\n"},
    {"only_a_break", "\r\n", {""}, true, "\r\n"},
    {"bytes_not_decoded",
     std::string("\x83\x4C\x00\xFF", 4) + "\r\n",
     {std::string("\x83\x4C\x00\xFF", 4)},
     true,
     std::string("\x83\x4C\x00\xFF", 4) + "\r\n"},
};

TEST(Document, SplitsAtEveryBreakAndSavesWithCrLf)
{
    for (const auto& row : kSplitRows) {
        const Document document = Document::FromBytes(row.bytes);
        EXPECT_EQ(document.Lines(), row.lines) << row.name;
        EXPECT_EQ(document.EndsWithBreak(), row.endsWithBreak) << row.name;
        EXPECT_EQ(document.ToBytes(), row.saved) << row.name;
    }
}

TEST(LineSplitter, ChunkBoundariesDoNotMatter)
{
    for (const auto& row : kSplitRows) {
        // With chunks of one byte, CR and LF arrive in separate calls, so a CR at the end of a
        // chunk must not count as a break of its own before the next byte is known.
        for (std::size_t chunk = 1; chunk <= 3; ++chunk) {
            Lines lines;
            std::vector<LineBreak> breaks;
            auto sink = [&](std::string_view line, LineBreak lineBreak) {
                lines.emplace_back(line);
                breaks.push_back(lineBreak);
            };
            LineSplitter splitter;
            for (std::size_t pos = 0; pos < row.bytes.size(); pos += chunk) {
                splitter.Feed(std::string_view(row.bytes).substr(pos, chunk), sink);
            }
            // Delivers what still waits for more input, such as the "b" of "a\r\nb"; without it
            // that line would be lost.
            splitter.Finish(sink);
            EXPECT_EQ(lines, row.lines) << row.name << " chunk " << chunk;
            std::string rebuilt;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                rebuilt += lines[i];
                rebuilt += LineBreakBytes(breaks[i]);
            }
            EXPECT_EQ(rebuilt, row.bytes) << row.name << " chunk " << chunk;
        }
    }
}

}  // namespace
