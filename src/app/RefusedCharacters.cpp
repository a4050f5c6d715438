#include "app/RefusedCharacters.h"

namespace dotshift {

bool CharNotInSet(std::string_view character, std::string_view set)
{
    // The sets are ASCII: a multi-byte character never matches a part of one.
    return character.empty() || set.find(character) == std::string_view::npos;
}

const KeyFilterRule& FolderFieldRule()
{
#ifdef _WIN32
    static const KeyFilterRule rule{"/,;*?<>|.", "この文字は拡張子に使えません。\n/,;*?<>|."};
#else
    static const KeyFilterRule rule{",;*?<>|.", "この文字は拡張子に使えません。\n,;*?<>|."};
#endif
    return rule;
}

const KeyFilterRule& NameFieldRule()
{
    static const KeyFilterRule rule{"\\/:,;*?<>|.", "この文字は拡張子に使えません。\n\\/:,;*?<>|."};
    return rule;
}

const KeyFilterRule& ExtensionFieldRule()
{
    static const KeyFilterRule rule{"\\/:,;?<>|*.", "この文字は拡張子に使えません。\n\\/:,;?<>|."};
    return rule;
}

}  // namespace dotshift
