#include "engine/CommandedLine.h"

#include <array>

#include "engine/Cp932Chars.h"

namespace dotshift {

namespace {

enum : unsigned char {
    kLetter = 1,  // 'A'..'Z': as the conversion reads letters, a lower-case one is no address
    kDigit = 2,
    kPoint = 4,
    kMinus = 8,
    kBlank = 16,  // ' ', which a number may hold
    kTab = 32,
    kOpenParen = 64,
};

constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes[c] = kLetter;
    }
    for (int c = '0'; c <= '9'; ++c) {
        classes[c] = kDigit;
    }
    classes['.'] = kPoint;
    classes['-'] = kMinus;
    classes[' '] = kBlank;
    classes['\t'] = kTab;
    classes['('] = kOpenParen;
    return classes;
}();

// Reads the word whose letter is at `letter`, with its number and the number's value, in one
// pass; returns where the number ends (its blanks after it included).
std::size_t ReadWord(std::string_view bytes, std::size_t letter, CommandedItem& word)
{
    const std::size_t n = bytes.size();
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t k = letter + 1;
    while (k < n && bytes[k] == ' ') {
        ++k;
    }
    const std::size_t first = k;
    word.negative = k < n && bytes[k] == '-';
    k += word.negative ? 1 : 0;
    std::size_t point = kNone;
    std::size_t firstSignificant = kNone;
    std::size_t lastSignificant = 0;
    std::size_t last = first;  // one past the last byte that is no blank
    bool anyDigit = false;
    bool blankSeen = false;
    bool readable = true;  // a second point or sign, a blank inside: no number
    for (; k < n; ++k) {
        const char c = bytes[k];
        const unsigned char cls = kClasses[static_cast<unsigned char>(c)];
        if (cls & kDigit) {
            anyDigit = true;
            if (c != '0') {
                firstSignificant = firstSignificant == kNone ? k : firstSignificant;
                lastSignificant = k;
            }
        } else if (cls & kPoint) {
            readable = readable && point == kNone;
            point = k;
        } else if (cls & kBlank) {
            blankSeen = true;
            continue;
        } else if (cls & kMinus) {
            readable = false;
        } else {
            break;
        }
        readable = readable && !blankSeen;
        last = k + 1;
    }
    word.letter = bytes[letter];
    word.text = bytes.substr(first, last - first);
    word.column = letter + 1;
    word.length = (last > first ? last : letter + 1) - letter;
    if (!readable || (!anyDigit && point == kNone)) {
        return k;  // empty, a lone sign, or no number
    }
    word.isNumber = true;
    word.hasPoint = point != kNone;
    if (firstSignificant == kNone) {
        word.negative = false;  // "-0" is zero
        return k;
    }
    word.significant = bytes.substr(firstSignificant, lastSignificant - firstSignificant + 1);
    if (word.hasPoint && point > firstSignificant && point < lastSignificant) {
        word.pointInSignificant = point - firstSignificant;
    }
    const std::size_t integerEnd = word.hasPoint ? point : last;
    word.lastPower = lastSignificant < integerEnd
                         ? static_cast<long>(integerEnd - lastSignificant - 1)
                         : -static_cast<long>(lastSignificant - point);
    return k;
}

}  // namespace

void ReadCommandedLine(CommandedLine& line, TextEncoding encoding)
{
    line.items.clear();
    line.others.clear();
    const std::string_view bytes = line.bytes;
    const std::size_t n = bytes.size();
    line.namesProgram = n > 0 && (bytes[0] == 'O' || bytes[0] == ':');
    const bool cp932 = encoding == TextEncoding::Cp932;
    // The others between two words gather in `others`; their items are made once all are read,
    // as `others` may move while it grows.
    struct OtherRun {
        std::size_t begin, end, column, length;
    };
    std::vector<OtherRun> runs;
    std::size_t runBegin = 0;
    std::size_t runColumn = 0;
    std::size_t runLast = 0;  // one past the run's last byte in the line
    bool inRun = false;
    const auto closeRun = [&] {
        if (inRun) {
            runs.push_back({runBegin, line.others.size(), runColumn, runLast - runColumn + 1});
            line.items.emplace_back().kind = CommandedItem::Kind::Other;
            inRun = false;
        }
    };
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const unsigned char cls = kClasses[c];
        if (cls & kLetter) {
            closeRun();
            i = ReadWord(bytes, i, line.items.emplace_back());
            continue;
        }
        if (cls & (kBlank | kTab)) {
            ++i;
            continue;
        }
        if (cls & kOpenParen) {
            const std::size_t close = bytes.find(')', i + 1);
            // In CP932 no second byte is ")" (they start at 0x40): a plain search is exact.
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        // Anything else commands something (a macro expression, a block skip): its bytes count.
        std::size_t next = i + 1;
        if (cp932 && next < n && IsCp932LeadByte(c) &&
            IsCp932TrailByte(static_cast<unsigned char>(bytes[next]))) {
            ++next;
        }
        if (!inRun) {
            inRun = true;
            runBegin = line.others.size();
            runColumn = i + 1;
        }
        line.others.append(bytes.substr(i, next - i));
        runLast = next;
        i = next;
    }
    closeRun();
    std::size_t run = 0;
    for (CommandedItem& item : line.items) {
        if (item.kind == CommandedItem::Kind::Other) {
            const OtherRun& r = runs[run++];
            item.text = std::string_view(line.others).substr(r.begin, r.end - r.begin);
            item.column = r.column;
            item.length = r.length;
        }
    }
    if (line.items.size() == 1 && line.items[0].kind == CommandedItem::Kind::Other &&
        line.items[0].text == "%") {
        line.items.clear();  // the tape's start or end
    }
}

}  // namespace dotshift
