#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Document.h"

namespace dotshift {

// The bytes to save for a document shown decoded in an editable pane. Lines the user did not
// change keep their exact original bytes (invalid CP932 and duplicate codes included); changed
// lines are encoded afresh in the document's encoding. Lines are joined with CR LF; the text's last
// line ends with a break exactly when the pane's text does.
struct EditedTextBytes {
    std::string bytes;
    // A character CP932 cannot hold: its line (from 1) and the character.
    struct Problem {
        std::size_t line;
        std::string character;
    };
    std::optional<Problem> problem;
};

EditedTextBytes EncodeEditedText(const Document& original, std::string_view editedUtf8);

// The message for a character that cannot be saved.
std::string UnsavableCharacterMessage(const EditedTextBytes::Problem& problem);

}  // namespace dotshift
