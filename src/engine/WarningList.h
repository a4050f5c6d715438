#pragma once

#include <cstddef>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/WarningKind.h"
#include "engine/WarningMessages.h"

namespace dotshift {

// One warning of the review: where it stands, its kind, the word it is about and what its
// messages say besides; the messages themselves are made when they are shown.
struct ReviewWarning {
    std::size_t line = 0;    // from 1
    std::size_t column = 0;  // of the address letter (of the character, for notation), from 1
    // The word before conversion, e.g. "X1.23456", 80 bytes at most, then "…"; for notation
    // kinds the character, in UTF-8.
    std::string_view word;
    WarningKind kind = WarningKind::Rounded;
    WarningDetail detail;
    // Where the word (the character, for notation) stands in the converted line: its first byte
    // from 1, and its bytes. 0 when not known (a review without marks, as the command line's, or
    // a line reviewed in pieces): then `column` is the best guess.
    std::size_t convertedColumn = 0;
    std::size_t convertedLength = 0;

    std::string MessageJa() const { return MakeWarningMessages(kind, word, detail).ja; }
    std::string MessageEn() const { return MakeWarningMessages(kind, word, detail).en; }
};

// The kinds that have warnings, with their counts, the most frequent first (ties in the kinds'
// order).
std::vector<std::pair<WarningKind, std::size_t>> KindsByCount(
    const std::array<std::size_t, kWarningKindCount>& byKind);

// Warnings held compactly, since a program may have one for nearly every word: each as a few
// numbers, its texts (the word and the details, at most a few dozen bytes each) in one block.
// Two million warnings take tens of megabytes.
class WarningList {
public:
    WarningList() = default;
    WarningList(const WarningList&) = default;
    WarningList(WarningList&&) noexcept = default;
    WarningList& operator=(const WarningList&) = default;
    // The warnings held before go, room and all (a std::string keeps its room when a short one
    // is moved over it).
    WarningList& operator=(WarningList&& other) noexcept;

    // Texts longer than 80 bytes are cut as messages show them (Shortened).
    void Add(std::size_t line, std::size_t column, std::string_view word, WarningKind kind,
             const WarningDetail& detail = {});
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    ReviewWarning operator[](std::size_t i) const noexcept;
    std::size_t LineOf(std::size_t i) const noexcept
    {
        return static_cast<std::size_t>(entries_[i].line);
    }
    void clear() noexcept;
    // Room for that many more warnings and bytes of their texts, so that a long list is never
    // moved as it grows (two million warnings would need room for twice their size at each
    // doubling); room not touched costs no memory.
    void Reserve(std::size_t warnings, std::size_t textBytes)
    {
        entries_.reserve(entries_.size() + warnings);
        texts_.reserve(texts_.size() + textBytes);
    }

    // Where warning i's word stands in the converted line (ReviewWarning::convertedColumn).
    void SetConvertedPlace(std::size_t i, std::size_t column, std::size_t length) noexcept
    {
        entries_[i].convertedColumn = static_cast<std::uint32_t>(column);
        entries_[i].convertedLength =
            static_cast<std::uint16_t>(std::min<std::size_t>(length, UINT16_MAX));
    }
    std::size_t ColumnOf(std::size_t i) const noexcept { return entries_[i].column; }
    WarningKind KindOf(std::size_t i) const noexcept { return entries_[i].kind; }
    std::size_t WordSizeOf(std::size_t i) const noexcept { return entries_[i].wordSize; }
    // How many warnings of each kind, by the kind's number.
    std::array<std::size_t, kWarningKindCount> CountByKind() const noexcept
    {
        std::array<std::size_t, kWarningKindCount> counts{};
        for (const Entry& entry : entries_) {
            ++counts[static_cast<std::size_t>(entry.kind)];
        }
        return counts;
    }
    // Drops the warnings of that line.
    void EraseLine(std::size_t line);
    // Appends the other list's warnings.
    void Append(const WarningList& other);
    // The warnings from `begin` on, two runs each in order of column (the second from
    // `middle`), merged into one.
    void MergeByColumn(std::size_t begin, std::size_t middle);
    // All warnings in order of line and column, keeping the order of those at one place; the
    // two runs before and from `middle` are each in that order already, most of the time.
    void SortByPlace(std::size_t middle);

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ReviewWarning;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ReviewWarning;
        const_iterator() = default;
        const_iterator(const WarningList* list, std::size_t at) : list_(list), at_(at) {}
        ReviewWarning operator*() const { return (*list_)[at_]; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const WarningList* list_ = nullptr;
        std::size_t at_ = 0;
    };
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, entries_.size()}; }

private:
    static constexpr std::uint8_t kSameAsJa = 0xFF;
    struct Entry {
        std::uint64_t line;
        std::uint32_t column;
        std::uint32_t textAt;  // the word, then the details' Japanese, English and "after"
        std::uint32_t convertedColumn;
        std::uint16_t convertedLength;  // at most 65,535: a longer word is marked in part
        std::uint16_t role;             // WordRoleNumber
        std::uint8_t wordSize;
        std::uint8_t jaSize;
        std::uint8_t enSize;  // kSameAsJa: the English detail is the Japanese one
        std::uint8_t afterSize;
        WarningKind kind;
        bool intoPoint;
    };
    static_assert(sizeof(Entry) == 32);
    std::vector<Entry> entries_;
    std::string texts_;
};

}  // namespace dotshift
