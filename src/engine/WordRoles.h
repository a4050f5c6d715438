#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/LineContext.h"
#include "engine/TextEncoding.h"
#include "engine/WarningKind.h"

namespace dotshift {

// Which machines read a role so; a generic review reads both.
inline constexpr std::uint8_t kReadOnMills = 1;
inline constexpr std::uint8_t kReadOnLathes = 2;
inline constexpr std::uint8_t kReadOnBoth = kReadOnMills | kReadOnLathes;

// What some words are on lines of a given shape: not lengths, though a converter would take
// them for lengths. The reading is named in the warning, so that a machinist can judge it for
// the control at hand.
struct WordRole {
    std::uint8_t machines = kReadOnBoth;
    std::uint32_t codes = 0;   // the line holds one of these codes:: (G or M codes)
    std::string_view letters;  // the words the row is about
    std::string_view with;     // groups of letters between blanks: a word of each group
    std::string_view without;  // and no word of these letters
    WarningKind kind = WarningKind::Count;
    std::string_view readingEn;  // "lathe threading cycle (G76, first block)"
    std::string_view whatEn;     // "Q is the minimum depth of cut, in increments"
    std::string_view readingJa;
    std::string_view whatJa;
};

// The codes:: bits some role rests on: a line with none of them needs no table.
std::uint32_t RoleCodes();

// The letters whose words a line holds outside its "( )" comments, bit 0 for A. A letter that is
// part of a run of letters (a keyword) holds no word.
std::uint32_t WordLetters(std::string_view line, TextEncoding encoding);

// The whole number of the first L word of a line outside comments (L50, L50., L50.0), or -1.
int FirstLCode(std::string_view line, TextEncoding encoding);

// Whether a G10 line with this L code starts parameter input (ended by G11).
bool StartsParameterInput(int lCode);

// The role every converted word has between the parameter-input G10 and G11.
const WordRole& ParameterInputRole();

// Every role as a small number, for warnings kept by the million: kNoRole for none.
inline constexpr std::uint16_t kNoRole = 0xFFFF;
std::uint16_t WordRoleNumber(const WordRole* role) noexcept;
const WordRole* WordRoleNumbered(std::uint16_t number) noexcept;

// The roles of the words of one line, by letter.
class LineRoles {
public:
    // For `line` read as `context`, on `machine`; nothing for a line without role codes.
    void Read(MachineKind machine, const LineContext& context, std::string_view line,
              TextEncoding encoding)
    {
        letters_ = 0;
        if (context.codes != 0) {
            ReadCodes(machine, context, line, encoding);
        }
    }
    void Clear() noexcept { letters_ = 0; }
    // Whether any word of the line has a role.
    bool Any() const noexcept { return letters_ != 0; }
    // The role of the words of `letter` (A..Z), or nothing.
    const WordRole* Of(char letter) const noexcept
    {
        const auto bit = static_cast<unsigned>(letter - 'A');
        return bit < 26 && ((letters_ >> bit) & 1U) != 0 ? roles_[bit] : nullptr;
    }

private:
    void ReadCodes(MachineKind machine, const LineContext& context, std::string_view line,
                   TextEncoding encoding);

    std::uint32_t letters_ = 0;
    std::array<const WordRole*, 26> roles_{};
};

// The feed mode a G code sets in one machine's reading.
enum class FeedMode { PerMinute, PerRevolution, InverseTime };

struct FeedModeReading {
    int code = 94;  // the G code that set it: 93, 94, 95, 98 or 99
    FeedMode mode = FeedMode::PerMinute;
    std::string_view readingEn;  // "G99 (feed per revolution on a lathe)"
    std::string_view readingJa;
};

// The feed modes of a program as each machine reads them, carried from line to line.
class FeedModes {
public:
    FeedModes();  // feed per minute on every machine

    // After the G codes of a line.
    void Read(const LineContext& context)
    {
        if (context.feedMode != 0 || (context.codes & (codes::kG98 | codes::kG99)) != 0) {
            ReadCodes(context);
        }
    }
    // The reading under which a feed is not per minute on `machine`, or nothing.
    const FeedModeReading* NotPerMinute(MachineKind machine) const noexcept;

    bool operator==(const FeedModes&) const = default;

private:
    void ReadCodes(const LineContext& context);

    // Readings of a table, which outlives every program.
    const FeedModeReading* mill_;
    const FeedModeReading* lathe_;
};

}  // namespace dotshift
