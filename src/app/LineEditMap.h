#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace dotshift {

// Where the lines of a text stand after it was edited, without keeping any text: each edit is
// recorded as the lines it replaced and how many took their place, so that a place found in the
// original text (a warning, a changed word) can be found in the edited one, and a line as it
// stands now can be traced back to the original. Edits that keep to lines an earlier edit
// already made are merged into it, so typing costs nothing per key.
class LineEditMap {
public:
    // Where an original line stands now. `edited`: it was changed or removed; `line` is then the
    // nearest line that stands in its place.
    struct Place {
        std::size_t line = 0;
        bool edited = false;
    };

    void Clear() noexcept { edits_.clear(); }
    bool Empty() const noexcept { return edits_.empty(); }
    std::size_t EditCount() const noexcept { return edits_.size(); }

    // Lines `first` to `first + removed` (not included) of the text as it stands were replaced
    // by `added` lines. An insertion of whole lines removes none; a change within one line
    // replaces one by one.
    void Replace(std::size_t first, std::size_t removed, std::size_t added);

    // Lines counted from 0.
    Place Forward(std::size_t originalLine) const noexcept;
    // The original line that a line now is; none when it was edited or inserted since.
    std::optional<std::size_t> Backward(std::size_t line) const noexcept;

private:
    struct Edit {
        std::size_t first;
        std::size_t removed;
        std::size_t added;
    };
    std::vector<Edit> edits_;
};

}  // namespace dotshift
