/*
 * Keeps one array of warning indices in which each kind owns a slice, sorted by place, and works
 * out rows and neighbours from the slices. Reset fills the slices and must run again when the list
 * changes, as the counts and the order are not taken anew. Layout turns the slices and the folded
 * and hidden flags into head rows, so it follows each change to either. Next and Previous search
 * the slices and not the rows, and so also reach the warnings of folded kinds.
 */
#include "app/WarningGroups.h"

#include <algorithm>
#include <stdexcept>

namespace dotshift {

// A strict order in which two different warnings are never equal, since the index decides last.
// The binary searches rely on this to find one exact warning and not just its place.
bool WarningGroups::Before(std::uint32_t a, std::uint32_t b) const noexcept
{
    const WarningList& list = *warnings_;
    if (list.LineOf(a) != list.LineOf(b)) {
        return list.LineOf(a) < list.LineOf(b);
    }
    if (list.ColumnOf(a) != list.ColumnOf(b)) {
        return list.ColumnOf(a) < list.ColumnOf(b);
    }
    return a < b;  // warnings at one place keep the review's order
}

void WarningGroups::Reset(const WarningList* warnings)
{
    warnings_ = warnings;
    groups_ = {};
    const std::size_t count = warnings != nullptr ? warnings->size() : 0;
    // The indices are stored in 32 bits; in a longer list the cast below would wrap.
    if (count > UINT32_MAX) {
        throw std::length_error("more than 4,294,967,295 warnings");
    }
    // A resize alone would keep the old capacity. Swapping frees it before the new room is taken,
    // so the two are never held together.
    std::vector<std::uint32_t>().swap(order_);  // the last list's room goes
    order_.resize(count);
    const auto counts =
        count > 0 ? warnings->CountByKind() : std::array<std::size_t, kWarningKindCount>{};
    std::size_t at = 0;
    std::array<std::size_t, kWarningKindCount> next{};
    // Counts of 2, 0 and 3 give the slices 0 to 2, 2 to 2 and 2 to 5, the end not included. An
    // equal begin and end marks a kind without warnings, the test used by the other methods.
    for (std::size_t kind = 0; kind < kWarningKindCount; ++kind) {
        groups_[kind].begin = next[kind] = at;
        at += counts[kind];
        groups_[kind].end = at;
    }
    // Going through the list in order keeps that order within each slice. CountByKind must agree
    // with KindOf, or one slice would run into the next.
    for (std::size_t i = 0; i < count; ++i) {
        order_[next[static_cast<std::size_t>(warnings->KindOf(i))]++] =
            static_cast<std::uint32_t>(i);
    }
    // The review gives its warnings by place already; a list made otherwise is sorted here.
    const auto before = [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); };
    for (const Group& group : groups_) {
        const auto first = order_.begin() + static_cast<std::ptrdiff_t>(group.begin);
        const auto last = order_.begin() + static_cast<std::ptrdiff_t>(group.end);
        if (!std::is_sorted(first, last, before)) {
            std::sort(first, last, before);
        }
    }
    Layout();
}

void WarningGroups::Layout() noexcept
{
    std::size_t row = 0;
    for (Group& group : groups_) {
        // Set before the kind may be skipped, because RowsBefore also answers for hidden and empty
        // kinds. With 3 warnings, then 2 folded, then 1, the heads stand at rows 0, 4 and 5 and
        // there are 7 rows.
        group.firstRow = row;
        if (group.hidden || group.begin == group.end) {
            continue;
        }
        row += 1 + (group.folded ? 0 : group.end - group.begin);
    }
    rowCount_ = row;
}

std::vector<WarningKind> WarningGroups::Kinds() const
{
    std::vector<WarningKind> kinds;
    for (std::size_t kind = 0; kind < kWarningKindCount; ++kind) {
        if (groups_[kind].begin != groups_[kind].end) {
            kinds.push_back(static_cast<WarningKind>(kind));
        }
    }
    return kinds;
}

std::size_t WarningGroups::CountOf(WarningKind kind) const noexcept
{
    return GroupOf(kind).end - GroupOf(kind).begin;
}

bool WarningGroups::IsFolded(WarningKind kind) const noexcept
{
    return GroupOf(kind).folded;
}

bool WarningGroups::IsHidden(WarningKind kind) const noexcept
{
    return GroupOf(kind).hidden;
}

void WarningGroups::SetFolded(WarningKind kind, bool folded) noexcept
{
    groups_[static_cast<std::size_t>(kind)].folded = folded;
    Layout();
}

void WarningGroups::SetHidden(WarningKind kind, bool hidden) noexcept
{
    groups_[static_cast<std::size_t>(kind)].hidden = hidden;
    Layout();
}

WarningGroups::Row WarningGroups::RowAt(std::size_t row) const noexcept
{
    // The last group whose head is at or before the row; at most a few dozen kinds.
    std::size_t found = 0;
    // Head rows rise from one shown kind to the next, so the last match is the group that holds
    // the row.
    for (std::size_t kind = 0; kind < kWarningKindCount; ++kind) {
        const Group& group = groups_[kind];
        if (!group.hidden && group.begin != group.end && group.firstRow <= row) {
            found = kind;
        }
    }
    const Group& group = groups_[found];
    Row result;
    result.kind = static_cast<WarningKind>(found);
    result.isHead = row == group.firstRow;
    if (!result.isHead) {
        // The first warning stands one row below its head: with the head at row 4 and the slice
        // beginning at 10, row 6 reads order_[11].
        result.warning = order_[group.begin + (row - group.firstRow - 1)];
    }
    return result;
}

std::optional<std::size_t> WarningGroups::HeadRowOf(WarningKind kind) const noexcept
{
    const Group& group = GroupOf(kind);
    if (group.hidden || group.begin == group.end) {
        return std::nullopt;
    }
    return group.firstRow;
}

std::optional<std::size_t> WarningGroups::RowOf(std::size_t warning) const noexcept
{
    if (warnings_ == nullptr || warning >= warnings_->size()) {
        return std::nullopt;
    }
    const Group& group = GroupOf(warnings_->KindOf(warning));
    if (group.hidden || group.folded) {
        return std::nullopt;
    }
    const auto first = order_.begin() + static_cast<std::ptrdiff_t>(group.begin);
    const auto last = order_.begin() + static_cast<std::ptrdiff_t>(group.end);
    // The warning is in its own kind's slice, so the search ends on the warning itself, and its
    // distance from the slice's begin gives its row below the head.
    const auto at =
        std::lower_bound(first, last, static_cast<std::uint32_t>(warning),
                         [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); });
    return group.firstRow + 1 + static_cast<std::size_t>(at - first);
}

std::optional<std::size_t> WarningGroups::Next(std::optional<std::size_t> current) const
{
    // An index beyond the list counts as no current warning, so Before is never asked about it;
    // the 0 put in its place is not used.
    const bool fromCurrent = current && warnings_ != nullptr && *current < warnings_->size();
    const auto from = static_cast<std::uint32_t>(fromCurrent ? *current : 0);
    const auto before = [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); };
    std::optional<std::uint32_t> after;  // the first shown warning after the current one
    std::optional<std::uint32_t> first;  // the first shown warning of all, to wrap around
    for (const Group& group : groups_) {
        if (group.hidden || group.begin == group.end) {
            continue;
        }
        const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(group.begin);
        const auto end = order_.begin() + static_cast<std::ptrdiff_t>(group.end);
        if (!first || Before(*begin, *first)) {
            first = *begin;
        }
        if (fromCurrent) {
            // The upper bound steps over the current warning when its kind is shown; when it is
            // hidden, its place still divides the other slices.
            const auto at = std::upper_bound(begin, end, from, before);
            if (at != end && (!after || Before(*at, *after))) {
                after = *at;
            }
        }
    }
    if (after) {
        return *after;
    }
    // Reached without a current warning or from the last one; a single shown warning is therefore
    // followed by itself.
    return first;
}

std::optional<std::size_t> WarningGroups::Previous(std::optional<std::size_t> current) const
{
    const bool fromCurrent = current && warnings_ != nullptr && *current < warnings_->size();
    const auto from = static_cast<std::uint32_t>(fromCurrent ? *current : 0);
    const auto before = [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); };
    std::optional<std::uint32_t> earlier;  // the last shown warning before the current one
    std::optional<std::uint32_t> last;     // the last shown warning of all, to wrap around
    for (const Group& group : groups_) {
        if (group.hidden || group.begin == group.end) {
            continue;
        }
        const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(group.begin);
        const auto end = order_.begin() + static_cast<std::ptrdiff_t>(group.end);
        // Empty groups were skipped above, so there is an element before end.
        if (!last || Before(*last, *(end - 1))) {
            last = *(end - 1);
        }
        if (fromCurrent) {
            // The lower bound is the first warning not before the current one, so the element
            // ahead of it is the nearest earlier one; at begin this kind has none.
            const auto at = std::lower_bound(begin, end, from, before);
            if (at != begin && (!earlier || Before(*earlier, *(at - 1)))) {
                earlier = *(at - 1);
            }
        }
    }
    if (earlier) {
        return *earlier;
    }
    return last;
}

}  // namespace dotshift
