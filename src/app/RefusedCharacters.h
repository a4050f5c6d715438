#pragma once

#include <string_view>

namespace dotshift {

// True when the character (one UTF-8 character) occurs nowhere in the set; compared exactly.
bool CharNotInSet(std::string_view character, std::string_view set);

// The characters a path field refuses as it is typed into, and what it then says.
struct KeyFilterRule {
    std::string_view refused;
    std::string_view message;
};

// The output folder field. On POSIX "/" separates folders, so it is accepted there.
const KeyFilterRule& FolderFieldRule();
// The output name field.
const KeyFilterRule& NameFieldRule();
// The output extension field; its message does not list the asterisk it refuses.
const KeyFilterRule& ExtensionFieldRule();

}  // namespace dotshift
