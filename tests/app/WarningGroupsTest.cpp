/*
 * Checks the grouped view of a warning list: its rows, the folding and hiding of kinds, and the
 * stepping from warning to warning. Rows are ordered by kind and then by place in the text,
 * whereas Next and Previous go by place alone, across the kinds. A warning is named by its index
 * in the list throughout, which differs from its row. Reset takes a pointer, and each list in
 * these tests outlives its use by the groups.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/WarningGroups.h"

using namespace dotshift;

namespace {

// Line and column; the list is given out of order as a list made by hand may be.
WarningList SampleWarnings()
{
    // The number after each call is the index by which the tests name that warning, so reordering
    // the calls would break their expectations.
    WarningList list;
    list.Add(7, 1, "X1", WarningKind::Mixed);         // 0
    list.Add(2, 5, "F0.2", WarningKind::Feed);        // 1
    list.Add(2, 1, "X1.2345", WarningKind::Rounded);  // 2
    list.Add(3, 1, "Y1", WarningKind::Mixed);         // 3
    list.Add(2, 9, "Z1", WarningKind::Mixed);         // 4
    list.Add(9, 4, "F1.5", WarningKind::Feed);        // 5
    return list;
}

// Starts without a current warning and feeds each result into the next step. 999 lies beyond the
// sample's indices and marks a step that found nothing.
std::vector<std::size_t> Walk(const WarningGroups& groups, bool forward, int steps)
{
    std::vector<std::size_t> visited;
    std::optional<std::size_t> current;
    for (int i = 0; i < steps; ++i) {
        current = forward ? groups.Next(current) : groups.Previous(current);
        visited.push_back(current.value_or(999));
    }
    return visited;
}

TEST(WarningGroups, KindsInTheirOrderEachHeadThenItsWarningsByPlace)
{
    const WarningList list = SampleWarnings();
    WarningGroups groups;
    groups.Reset(&list);
    // The kinds have an order of their own: Rounded comes first although the list begins with
    // Mixed. Dwell has no warnings and therefore no head.
    EXPECT_EQ(groups.Kinds(),
              (std::vector{WarningKind::Rounded, WarningKind::Mixed, WarningKind::Feed}));
    EXPECT_EQ(groups.CountOf(WarningKind::Mixed), 3u);
    EXPECT_EQ(groups.CountOf(WarningKind::Dwell), 0u);
    // Six warnings and three heads.
    ASSERT_EQ(groups.RowCount(), 9u);
    // head Rounded, 2; head Mixed, 4 (line 2), 3 (line 3), 0 (line 7); head Feed, 1, 5
    const std::vector<std::optional<std::size_t>> expected = {
        std::nullopt, 2, std::nullopt, 4, 3, 0, std::nullopt, 1, 5};
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const WarningGroups::Row got = groups.RowAt(row);
        EXPECT_EQ(got.isHead, !expected[row].has_value()) << row;
        if (expected[row]) {
            EXPECT_EQ(got.warning, *expected[row]) << row;
            // RowOf must undo RowAt, so that a warning can be found again in the rows.
            EXPECT_EQ(groups.RowOf(got.warning), row);
        }
    }
    EXPECT_EQ(groups.RowAt(6).kind, WarningKind::Feed);
    EXPECT_EQ(groups.HeadRowOf(WarningKind::Feed), 6u);
    EXPECT_EQ(groups.HeadRowOf(WarningKind::Dwell), std::nullopt);
}

TEST(WarningGroups, FoldedKindsKeepTheirHeadHiddenKindsVanish)
{
    const WarningList list = SampleWarnings();
    WarningGroups groups;
    groups.Reset(&list);
    // Folding takes away the three Mixed rows and leaves the head, 9 - 3 = 6. The rows below move
    // up: the Feed head from 6 to 3, warning 5 from 8 to 5.
    groups.SetFolded(WarningKind::Mixed, true);
    ASSERT_EQ(groups.RowCount(), 6u);
    EXPECT_TRUE(groups.RowAt(2).isHead);
    EXPECT_EQ(groups.RowAt(2).kind, WarningKind::Mixed);
    EXPECT_TRUE(groups.RowAt(3).isHead);
    EXPECT_EQ(groups.RowAt(3).kind, WarningKind::Feed);
    EXPECT_EQ(groups.RowOf(3), std::nullopt);
    EXPECT_EQ(groups.RowOf(5), 5u);

    // Hiding removes the head as well, so Rounded loses two rows, 6 - 2 = 4, and neither its head
    // nor its warning has a row any more.
    groups.SetHidden(WarningKind::Rounded, true);
    ASSERT_EQ(groups.RowCount(), 4u);
    EXPECT_EQ(groups.RowAt(0).kind, WarningKind::Mixed);
    EXPECT_EQ(groups.HeadRowOf(WarningKind::Rounded), std::nullopt);
    EXPECT_EQ(groups.RowOf(2), std::nullopt);

    groups.SetHidden(WarningKind::Mixed, true);
    groups.SetHidden(WarningKind::Feed, true);
    EXPECT_EQ(groups.RowCount(), 0u);
    // With no kind shown there is nothing to wrap round to, whether or not a current warning is
    // given.
    EXPECT_EQ(groups.Next(std::nullopt), std::nullopt);
    EXPECT_EQ(groups.Previous(2), std::nullopt);

    // A new list: everything shown and unfolded again.
    groups.Reset(&list);
    EXPECT_EQ(groups.RowCount(), 9u);
}

TEST(WarningGroups, NextAndPreviousGoInTextOrderThroughTheKindsShownAndWrap)
{
    const WarningList list = SampleWarnings();
    WarningGroups groups;
    groups.Reset(&list);
    // (2,1) rounded, (2,5) feed, (2,9) mixed, (3,1), (7,1), (9,4)
    EXPECT_EQ(Walk(groups, true, 7), (std::vector<std::size_t>{2, 1, 4, 3, 0, 5, 2}));
    EXPECT_EQ(Walk(groups, false, 7), (std::vector<std::size_t>{5, 0, 3, 4, 1, 2, 5}));

    // Folded kinds are still visited; hidden ones are not, but the walk goes on from the place
    // of a current warning whose kind was hidden after it was chosen.
    groups.SetFolded(WarningKind::Feed, true);
    groups.SetHidden(WarningKind::Mixed, true);
    // Left in text order are 2 at (2,1), 1 at (2,5) and 5 at (9,4); the fourth step wraps to the
    // first.
    EXPECT_EQ(Walk(groups, true, 4), (std::vector<std::size_t>{2, 1, 5, 2}));
    // Warning 3 is hidden, but its place (3,1) still counts: the next one shown is 5 at (9,4), the
    // previous one 1 at (2,5).
    EXPECT_EQ(groups.Next(3), 5u);
    EXPECT_EQ(groups.Previous(3), 1u);
    EXPECT_EQ(groups.Next(0), 5u);
    // Warning 2 is the first in the text, so going back wraps to the last one shown.
    EXPECT_EQ(groups.Previous(2), 5u);
    // A current warning beyond the list (a list since replaced) starts afresh.
    EXPECT_EQ(groups.Next(100), 2u);
}

// Equal places are settled by the index in the list. The walk mixes the kinds as 0, 1, 2, while
// the rows put the Rounded warning 1 before both Mixed ones.
TEST(WarningGroups, WarningsAtOnePlaceKeepTheReviewsOrder)
{
    WarningList list;
    list.Add(4, 2, "X1", WarningKind::Mixed);
    list.Add(4, 2, "X1", WarningKind::Rounded);
    list.Add(4, 2, "X1", WarningKind::Mixed);
    WarningGroups groups;
    groups.Reset(&list);
    EXPECT_EQ(Walk(groups, true, 4), (std::vector<std::size_t>{0, 1, 2, 0}));
    EXPECT_EQ(Walk(groups, false, 3), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(groups.RowOf(2), 4u);  // head, 1, head, 0, 2
}

// Groups that were never reset, a null list and an empty list behave alike: no rows, nothing to
// step to, and an index that points at nothing is answered with nullopt.
TEST(WarningGroups, EmptyOrNoList)
{
    WarningGroups groups;
    EXPECT_EQ(groups.RowCount(), 0u);
    EXPECT_EQ(groups.Next(std::nullopt), std::nullopt);
    groups.Reset(nullptr);
    EXPECT_TRUE(groups.Kinds().empty());
    EXPECT_EQ(groups.RowOf(0), std::nullopt);
    const WarningList empty;
    groups.Reset(&empty);
    EXPECT_EQ(groups.RowCount(), 0u);
    EXPECT_EQ(groups.Previous(0), std::nullopt);
}

}  // namespace
