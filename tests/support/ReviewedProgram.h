#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/LineConverter.h"
#include "engine/Review.h"

namespace dotshift::testing {

// The review of a whole program, line by line as a conversion reviews it; no number may fail its
// proof.
inline Reviewer ReviewedProgram(const std::vector<std::string>& lines,
                                const ConversionOptions& options)
{
    LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    Reviewer reviewer(options);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        converter.ConvertLine(lines[i], out);
        reviewer.ReviewLine(i + 1, lines[i], converter);
    }
    reviewer.Finish();
    EXPECT_FALSE(reviewer.Failure());
    return reviewer;
}

// A warning as "line:column kind word".
inline std::string PlaceKindWord(const ReviewWarning& warning)
{
    return std::to_string(warning.line) + ":" + std::to_string(warning.column) + " " +
           std::string(WarningKindName(warning.kind)) + " " + std::string(warning.word);
}

}  // namespace dotshift::testing
