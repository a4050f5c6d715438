#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/WarningList.h"

namespace dotshift {

// The warnings of a review as a list shows them: grouped by kind in the kinds' order, each kind
// under a head row with its count, its warnings by line and column. A kind can be folded (its
// head alone is listed) or hidden (neither listed nor visited by Next and Previous). Rows are
// worked out when asked for: the groups hold one 4-byte index per warning and no text, so two
// million warnings cost 8 MB here.
class WarningGroups {
public:
    // One row of the list: a kind's head, or one of its warnings (an index into the list).
    struct Row {
        WarningKind kind = WarningKind::Rounded;
        bool isHead = true;
        std::size_t warning = 0;
    };

    // Groups the warnings of that list, which must outlive the groups (or the next Reset). Every
    // kind unfolded and shown.
    void Reset(const WarningList* warnings);

    // The kinds that have warnings, in the kinds' order.
    std::vector<WarningKind> Kinds() const;
    std::size_t CountOf(WarningKind kind) const noexcept;
    bool IsFolded(WarningKind kind) const noexcept;
    bool IsHidden(WarningKind kind) const noexcept;
    void SetFolded(WarningKind kind, bool folded) noexcept;
    void SetHidden(WarningKind kind, bool hidden) noexcept;

    std::size_t RowCount() const noexcept { return rowCount_; }
    // `row` must be below RowCount().
    Row RowAt(std::size_t row) const noexcept;
    // The kind's head row; none while the kind is hidden or has no warnings.
    std::optional<std::size_t> HeadRowOf(WarningKind kind) const noexcept;
    // Where the kind's head stands, or would stand were it shown: the rows of the kinds before.
    std::size_t RowsBefore(WarningKind kind) const noexcept { return GroupOf(kind).firstRow; }
    // The warning's row; none while its kind is hidden or folded.
    std::optional<std::size_t> RowOf(std::size_t warning) const noexcept;

    // The warning after (before) `current` in text order, line then column, among the kinds not
    // hidden, wrapping around; without a current one, the first (the last). None when no kind is
    // shown. `current` may be of a hidden kind: the walk goes on from its place.
    std::optional<std::size_t> Next(std::optional<std::size_t> current) const;
    std::optional<std::size_t> Previous(std::optional<std::size_t> current) const;

private:
    struct Group {
        std::size_t begin = 0;  // of the kind's warnings in order_
        std::size_t end = 0;
        std::size_t firstRow = 0;  // its head's, when shown
        bool folded = false;
        bool hidden = false;
    };
    bool Before(std::uint32_t a, std::uint32_t b) const noexcept;
    void Layout() noexcept;
    const Group& GroupOf(WarningKind kind) const noexcept
    {
        return groups_[static_cast<std::size_t>(kind)];
    }

    const WarningList* warnings_ = nullptr;
    std::vector<std::uint32_t> order_;  // the warnings' indices, by kind, by place within a kind
    std::array<Group, kWarningKindCount> groups_{};
    std::size_t rowCount_ = 0;
};

}  // namespace dotshift
