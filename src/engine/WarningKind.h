#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dotshift {

// What deserves a second look before a converted program goes to a machine. A warning is a
// question to the user; it never changes the output.
enum class WarningKind : std::uint8_t {
    Rounded,         // digits were lost by rounding
    Macro,           // a number converted on a line with macro syntax
    Dwell,           // P, X or U converted on a line with G04
    FeedMode,        // F converted under feed per revolution or inverse time
    Mixed,           // a word already in the target notation, in a file where others were converted
    Digits,          // a converted word with more than eight digits
    Feed,            // F converted under feed per minute
    Count,           // a repeat count or a selector converted
    Sequence,        // a sequence or program number converted
    IncrementsOnly,  // a value the control reads only in increments, without a point
    Parameter,       // a value between the parameter-input G10 and G11
    Scale,           // a scale factor of G51
    Angle,           // the rotation angle of G68
    MacroCall,       // an argument of a macro call G65/G66
    FullWidth,       // a full-width character where the control reads only ASCII
    CommaPoint,      // a comma between the digits of a word
    Lowercase,       // an address letter in lower case
    // Found by verifying a program against its source, never by the review of a conversion:
    Differs,             // another value, another letter, or other bytes than the source's
    MissingWord,         // a word of the source's line is not in this line
    ExtraWord,           // a word of this line is not in the source's
    MissingLine,         // a line of the source is not after this line
    ExtraLine,           // this line is not in the source
    RoundedAsConverted,  // the value converting rounds the source's to: the same
};

inline constexpr std::size_t kWarningKindCount =
    static_cast<std::size_t>(WarningKind::RoundedAsConverted) + 1;

// Whether the kind is a finding of a verification rather than a warning of the review.
constexpr bool IsVerifyKind(WarningKind kind)
{
    return kind >= WarningKind::Differs;
}

// The stable name: "rounded", "macro", "dwell", "feed-mode", "mixed", "digits", "feed", "count",
// "sequence", "increments-only", "parameter", "scale", "angle", "macro-call", "full-width",
// "comma-point", "lowercase"; a verification's "differs", "missing-word", "extra-word",
// "missing-line", "extra-line", "rounded-as-converted".
std::string_view WarningKindName(WarningKind kind);
// The kind as the desktop program names it: "丸め", "表記混在", "送り", ...
std::string_view WarningKindCaption(WarningKind kind);
// The kind of that stable name, if any.
std::optional<WarningKind> WarningKindNamed(std::string_view name);

}  // namespace dotshift
