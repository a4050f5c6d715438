/*
 * Keeps warnings as small fixed-size entries whose texts lie one after another in a single shared
 * string. Adding a warning appends its texts and records the offset of the first and the size of
 * each; reading one walks those sizes in the same order to cut the views out again. Since an entry
 * finds its texts by offset, sorting, merging and erasing touch the entries alone, while appending
 * another list has to shift the offsets it brings. A separate function ranks kinds by their
 * counts.
 */
#include "engine/WarningList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/NumberError.h"

namespace dotshift {

namespace {

// Every stored size must fit one byte and stay below kSameAsJa (0xFF), so this limit plus the mark
// of a shortened text has to remain under 255.
constexpr std::size_t kLongestText = 80;

// The text as a message shows it, and its size as one byte.
std::uint8_t AppendShortened(std::string& texts, std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    if (text.size() > kLongestText) {
        const std::string shortened = Shortened(text, kLongestText);
        texts += shortened;
        return static_cast<std::uint8_t>(shortened.size());
    }
    texts += text;
    return static_cast<std::uint8_t>(text.size());
}

}  // namespace

std::vector<std::pair<WarningKind, std::size_t>> KindsByCount(
    const std::array<std::size_t, kWarningKindCount>& byKind)
{
    std::vector<std::pair<WarningKind, std::size_t>> found;
    for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
        if (byKind[kind] > 0) {
            found.emplace_back(static_cast<WarningKind>(kind), byKind[kind]);
        }
    }
    // Stable, so equal counts stay in the order of the enum: counts 2, 0, 5, 2 give kinds 2, 0, 3.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return found;
}

void WarningList::Add(std::size_t line, std::size_t column, std::string_view word, WarningKind kind,
                      const WarningDetail& detail)
{
    // Leaves room for all four texts of one warning, 4 * 88 = 352 bytes, so that offsets still fit
    // 32 bits. Checked before anything is appended, so a throw leaves the list as it was.
    if (texts_.size() > std::numeric_limits<std::uint32_t>::max() - 4 * (kLongestText + 8)) {
        throw std::length_error("more than 4 GB of warning texts");
    }
    Entry entry{};
    entry.line = line;
    entry.role = WordRoleNumber(detail.role);
    entry.column = static_cast<std::uint32_t>(column);
    entry.textAt = static_cast<std::uint32_t>(texts_.size());
    // The order of these appends is the layout that operator[] relies on: word, Japanese, English,
    // after.
    entry.wordSize = AppendShortened(texts_, word);
    entry.jaSize = AppendShortened(texts_, detail.ja);
    // Equal details are stored once; two empty ones take this path too and read back as empty.
    entry.enSize = detail.en == detail.ja ? kSameAsJa : AppendShortened(texts_, detail.en);
    entry.afterSize = AppendShortened(texts_, detail.after);
    entry.kind = kind;
    entry.intoPoint = detail.intoPoint;
    entries_.push_back(entry);
}

ReviewWarning WarningList::operator[](std::size_t i) const noexcept
{
    const Entry& entry = entries_[i];
    ReviewWarning warning;
    warning.line = static_cast<std::size_t>(entry.line);
    warning.column = entry.column;
    warning.kind = entry.kind;
    std::size_t at = entry.textAt;
    // The views point into texts_, so a returned warning must not outlive the list or a change to
    // its texts.
    const auto next = [&](std::size_t size) {
        const std::string_view text = std::string_view(texts_).substr(at, size);
        at += size;
        return text;
    };
    warning.word = next(entry.wordSize);
    warning.detail.ja = next(entry.jaSize);
    // The marker is not a length: passing it to next would move `at` 255 bytes on and spoil the
    // text that follows.
    warning.detail.en = entry.enSize == kSameAsJa ? warning.detail.ja : next(entry.enSize);
    warning.detail.after = next(entry.afterSize);
    warning.detail.role = WordRoleNumbered(entry.role);
    warning.detail.intoPoint = entry.intoPoint;
    warning.detail.column = entry.column;
    warning.convertedColumn = entry.convertedColumn;
    warning.convertedLength = entry.convertedLength;
    return warning;
}

WarningList& WarningList::operator=(WarningList&& other) noexcept
{
    // Without this test, assigning a list to itself would empty its texts before they were moved.
    if (this != &other) {
        std::string().swap(texts_);
        entries_ = std::move(other.entries_);
        texts_ = std::move(other.texts_);
    }
    return *this;
}

void WarningList::clear() noexcept
{
    entries_.clear();
    texts_.clear();
}

void WarningList::EraseLine(std::size_t line)
{
    // The erased entries' texts stay in texts_, unused until the list is cleared or replaced, so
    // the offsets of the other entries remain right.
    std::erase_if(entries_, [line](const Entry& entry) { return entry.line == line; });
}

void WarningList::Append(const WarningList& other)
{
    const auto shift = static_cast<std::uint32_t>(texts_.size());
    if (other.texts_.size() > std::numeric_limits<std::uint32_t>::max() - texts_.size()) {
        throw std::length_error("more than 4 GB of warning texts");
    }
    texts_ += other.texts_;
    entries_.reserve(entries_.size() + other.entries_.size());
    for (Entry entry : other.entries_) {
        // With 100 bytes of text already held, an entry whose texts began at 12 now finds them at
        // 112.
        entry.textAt += shift;
        entries_.push_back(entry);
    }
}

void WarningList::MergeByColumn(std::size_t begin, std::size_t middle)
{
    const auto first = entries_.begin();
    // On equal columns the entries of the first run come first. Lines are not compared, so the
    // range should belong to one line.
    std::inplace_merge(first + static_cast<std::ptrdiff_t>(begin),
                       first + static_cast<std::ptrdiff_t>(middle), entries_.end(),
                       [](const Entry& a, const Entry& b) { return a.column < b.column; });
}

void WarningList::SortByPlace(std::size_t middle)
{
    const auto byPlace = [](const Entry& a, const Entry& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    const auto split = entries_.begin() + static_cast<std::ptrdiff_t>(middle);
    // Merging needs both runs sorted; one pass over the entries checks this. The stable sort gives
    // the same order when they are not, only with more work.
    if (std::is_sorted(entries_.begin(), split, byPlace) &&
        std::is_sorted(split, entries_.end(), byPlace)) {
        std::inplace_merge(entries_.begin(), split, entries_.end(), byPlace);
    } else {
        std::stable_sort(entries_.begin(), entries_.end(), byPlace);
    }
}

}  // namespace dotshift
