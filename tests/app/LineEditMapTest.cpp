/*
 * Checks the map that follows lines of a text through edits, from original line to present line
 * and back. A plain vector of named lines gets the same edits as the map and serves as the
 * reference after each step. Other tests pin down where an edited line leads and when neighbouring
 * edits merge into one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/LineEditMap.h"

using namespace dotshift;

namespace {

// Applies the same edits to a text of numbered lines, to compare with the map.
struct Text {
    std::vector<std::string> lines;
    LineEditMap map;

    explicit Text(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            lines.push_back("L" + std::to_string(i));
        }
    }
    // Removes before inserting at the same index, so the new lines stand exactly where the old
    // ones were. The map must get the same three numbers, or the two drift apart.
    void Replace(std::size_t first, std::size_t removed, std::size_t added)
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(first + removed));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), added, "new");
        map.Replace(first, removed, added);
    }
    // Every original line not edited is found where it stands, and back.
    void ExpectConsistent(std::size_t originalCount) const
    {
        for (std::size_t i = 0; i < originalCount; ++i) {
            const LineEditMap::Place place = map.Forward(i);
            const std::string name = "L" + std::to_string(i);
            if (!place.edited) {
                ASSERT_LT(place.line, lines.size()) << name;
                EXPECT_EQ(lines[place.line], name);
                EXPECT_EQ(map.Backward(place.line), i) << name;
            }
        }
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const auto original = map.Backward(line);
            // Inserted lines are all called "new", a name no original has, so the map must give no
            // original for exactly these.
            EXPECT_EQ(original.has_value(), lines[line] != "new") << line;
            if (original) {
                EXPECT_EQ(lines[line], "L" + std::to_string(*original));
            }
        }
    }
};

TEST(LineEditMap, LinesFollowInsertionsDeletionsAndChanges)
{
    struct Step {
        const char* name;
        std::size_t first;
        std::size_t removed;
        std::size_t added;
    };
    const std::vector<Step> steps = {
        {"a line inserted above line 3", 3, 0, 1},
        {"two lines inserted at the start", 0, 0, 2},
        {"typing on line 8", 8, 1, 1},
        {"line 10 split by Enter", 10, 1, 2},
        {"lines 13 and 14 deleted", 13, 2, 0},
        {"lines 15 to 17 joined into one", 15, 3, 1},
        {"a line appended at the end", 20, 0, 1},
    };
    Text text(20);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        text.Replace(step.first, step.removed, step.added);
        text.ExpectConsistent(20);
    }
    EXPECT_EQ(text.map.Forward(0).line, 2u);
    EXPECT_EQ(text.map.Forward(4).line, 7u);
}

TEST(LineEditMap, AnEditedLineGoesToTheLineInItsPlace)
{
    LineEditMap map;
    map.Replace(5, 1, 3);  // line 5 split in three
    EXPECT_EQ(map.Forward(5).line, 5u);
    EXPECT_TRUE(map.Forward(5).edited);
    EXPECT_EQ(map.Forward(6).line, 8u);
    EXPECT_FALSE(map.Forward(6).edited);

    map.Clear();
    map.Replace(2, 3, 1);  // lines 2 to 4 joined
    EXPECT_EQ(map.Forward(4).line, 2u);
    EXPECT_TRUE(map.Forward(4).edited);
    map.Replace(2, 1, 0);  // and that line deleted: the line after stands in its place
    const LineEditMap::Place deleted = map.Forward(3);
    EXPECT_TRUE(deleted.edited);
    EXPECT_EQ(deleted.line, 2u);
    EXPECT_EQ(map.Forward(5).line, 2u);
    EXPECT_FALSE(map.Forward(5).edited);
}

TEST(LineEditMap, TypingWithinEditedLinesAddsNoEdit)
{
    Text text(10);
    text.Replace(4, 1, 1);
    for (int key = 0; key < 100; ++key) {
        text.Replace(4, 1, 1);
    }
    text.Replace(4, 1, 2);  // Enter on it
    text.Replace(5, 1, 1);  // typing on the new line
    text.Replace(5, 1, 2);
    EXPECT_EQ(text.map.EditCount(), 1u);
    text.ExpectConsistent(10);
    text.Replace(0, 1, 1);  // elsewhere: an edit of its own
    EXPECT_EQ(text.map.EditCount(), 2u);
    text.ExpectConsistent(10);
}

}  // namespace
