#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/WarningKind.h"
#include "engine/WordRoles.h"

namespace dotshift {

// What a warning's messages say besides its kind and word.
struct WarningDetail {
    std::string_view ja;  // rounded: the change; digits: the converted word; feed-mode: the mode
    std::string_view en;
    const WordRole* role = nullptr;  // role kinds: the reading the warning rests on
    std::string_view after;          // feed: the word as converted
    bool intoPoint = true;           // feed: the direction
    std::size_t column = 0;          // notation kinds: where the character stands
};

struct WarningMessages {
    std::string ja;
    std::string en;
};

// The Japanese and English messages of a warning about `word` (already shortened).
WarningMessages MakeWarningMessages(WarningKind kind, std::string_view word,
                                    const WarningDetail& detail);

}  // namespace dotshift
