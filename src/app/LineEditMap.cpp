#include "app/LineEditMap.h"

#include <algorithm>

namespace dotshift {

void LineEditMap::Replace(std::size_t first, std::size_t removed, std::size_t added)
{
    if (!edits_.empty()) {
        // Within the lines the last edit made (typing on a line, or on lines just inserted):
        // those lines count as edited already, only their number changes.
        Edit& last = edits_.back();
        if (first >= last.first && first + removed <= last.first + last.added) {
            last.added = last.added - removed + added;
            return;
        }
    }
    edits_.push_back({first, removed, added});
}

LineEditMap::Place LineEditMap::Forward(std::size_t originalLine) const noexcept
{
    Place place{originalLine, false};
    for (const Edit& edit : edits_) {
        if (place.line < edit.first) {
            continue;
        }
        if (place.line >= edit.first + edit.removed) {
            place.line = place.line - edit.removed + edit.added;
            continue;
        }
        // Among the lines replaced: the line that took its place, or the last of them; the
        // line that now follows when none did.
        place.edited = true;
        place.line = edit.first + std::min(place.line - edit.first,
                                           edit.added > 0 ? edit.added - 1 : std::size_t{0});
    }
    return place;
}

std::optional<std::size_t> LineEditMap::Backward(std::size_t line) const noexcept
{
    for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit) {
        if (line < edit->first) {
            continue;
        }
        if (line < edit->first + edit->added) {
            return std::nullopt;
        }
        line = line - edit->added + edit->removed;
    }
    return line;
}

}  // namespace dotshift
