/*
 * Turns a warning kind into text: an ASCII name, a Japanese caption, and a full message in
 * Japanese and English. The kind alone decides the name and the caption, and a name can be turned
 * back into its kind by searching the same names. For a full message the kind also decides which
 * fields of the detail are read, so one field can mean different things from kind to kind. Nothing
 * is kept between calls: names and captions are views of literals, while messages own their text.
 */
#include "engine/WarningMessages.h"

#include <initializer_list>

namespace dotshift {

// The views point at string literals and stay valid for the whole run. The names must stay
// distinct, because WarningKindNamed compares against them and returns the first kind that
// matches.
std::string_view WarningKindName(WarningKind kind)
{
    switch (kind) {
        case WarningKind::Rounded:
            return "rounded";
        case WarningKind::Macro:
            return "macro";
        case WarningKind::Dwell:
            return "dwell";
        case WarningKind::FeedMode:
            return "feed-mode";
        case WarningKind::Mixed:
            return "mixed";
        case WarningKind::Digits:
            return "digits";
        case WarningKind::Feed:
            return "feed";
        case WarningKind::Count:
            return "count";
        case WarningKind::Sequence:
            return "sequence";
        case WarningKind::IncrementsOnly:
            return "increments-only";
        case WarningKind::Parameter:
            return "parameter";
        case WarningKind::Scale:
            return "scale";
        case WarningKind::Angle:
            return "angle";
        case WarningKind::MacroCall:
            return "macro-call";
        case WarningKind::FullWidth:
            return "full-width";
        case WarningKind::CommaPoint:
            return "comma-point";
        case WarningKind::Lowercase:
            return "lowercase";
        case WarningKind::Differs:
            return "differs";
        case WarningKind::MissingWord:
            return "missing-word";
        case WarningKind::ExtraWord:
            return "extra-word";
        case WarningKind::MissingLine:
            return "missing-line";
        case WarningKind::ExtraLine:
            return "extra-line";
        // Leaves the switch for the return below it, which gives every path a result. A value
        // outside the enumerators ends there too and gets the same name.
        case WarningKind::RoundedAsConverted:
            break;
    }
    return "rounded-as-converted";
}

std::string_view WarningKindCaption(WarningKind kind)
{
    switch (kind) {
        case WarningKind::Rounded:
            return "丸め";
        case WarningKind::Macro:
            return "マクロ";
        case WarningKind::Dwell:
            return "ドウェル";
        case WarningKind::FeedMode:
            return "送りモード";
        case WarningKind::Mixed:
            return "表記混在";
        case WarningKind::Digits:
            return "桁数";
        case WarningKind::Feed:
            return "送り";
        // The caption says count or selection because role rows use this kind for both: L on M98
        // is a repeat count, L on G10 selects the kind of data.
        case WarningKind::Count:
            return "回数・選択";
        // Role rows give this kind to program numbers as well, such as P on M98, not only to
        // sequence numbers.
        case WarningKind::Sequence:
            return "シーケンス番号";
        case WarningKind::IncrementsOnly:
            return "整数指令";
        case WarningKind::Parameter:
            return "パラメータ";
        case WarningKind::Scale:
            return "倍率";
        case WarningKind::Angle:
            return "角度";
        case WarningKind::MacroCall:
            return "マクロ引数";
        case WarningKind::FullWidth:
            return "全角文字";
        case WarningKind::CommaPoint:
            return "カンマ";
        case WarningKind::Lowercase:
            return "小文字";
        case WarningKind::Differs:
            return "値の違い";
        case WarningKind::MissingWord:
            return "語の欠落";
        case WarningKind::ExtraWord:
            return "余分な語";
        case WarningKind::MissingLine:
            return "行の欠落";
        case WarningKind::ExtraLine:
            return "余分な行";
        case WarningKind::RoundedAsConverted:
            break;
    }
    return "丸め (一致)";
}

// The match is exact and case-sensitive: "feed-mode" gives FeedMode, while "Feed-Mode" or an empty
// name gives nothing.
std::optional<WarningKind> WarningKindNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kWarningKindCount; ++i) {
        // The cast relies on the kinds being numbered from 0 without gaps. A number with no
        // enumerator would take the name "rounded-as-converted" and could be returned for it.
        const auto kind = static_cast<WarningKind>(i);
        if (WarningKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

namespace {

// Pieces joined into one string with a single allocation: a file may hold a warning for nearly
// every word.
std::string Joined(std::initializer_list<std::string_view> pieces)
{
    // Counts bytes, the unit reserve works in, so Japanese pieces are measured correctly and the
    // appends below never outgrow the buffer.
    std::size_t size = 0;
    for (const auto piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace

// The messages copy what they use, so `word` and the views in `detail` need to live only through
// the call. Each result lists Japanese first, then English; both are strings, so a swapped pair
// would still compile.
WarningMessages MakeWarningMessages(WarningKind kind, std::string_view word,
                                    const WarningDetail& detail)
{
    const std::string_view ja = detail.ja;
    const std::string_view en = detail.en;
    // Held in a local because Joined takes views of it. The number is printed as given, so the
    // caller must already count columns the way a reader does.
    const std::string column = std::to_string(detail.column);
    switch (kind) {
        case WarningKind::Rounded:
            return {Joined({word, " は丸めで値が ", ja, " 変わりました"}),
                    Joined({word, " was rounded: its value changed by ", en})};
        case WarningKind::Macro:
            return {Joined({"マクロ文の行で ", word, " を変換しました"}),
                    Joined({word, " converted on a line with macro syntax"})};
        case WarningKind::Dwell:
            return {Joined({"G04 (ドウェル) の行で ", word, " を変換しました"}),
                    Joined({word, " converted on a G04 (dwell) line"})};
        // With `word` F0.2 and `en` "G95 (feed per revolution)" the English reads "F0.2 converted
        // while G95 (feed per revolution) is in effect".
        case WarningKind::FeedMode:
            return {Joined({ja, " が有効な間に ", word, " を変換しました"}),
                    Joined({word, " converted while ", en, " is in effect"})};
        case WarningKind::Mixed:
            return {Joined({word, " はすでに変換後の表記のため、そのまま残しました"}),
                    Joined({word, " was already in the target notation and was left as it was"})};
        // `word` is not printed here: the text that is too long is the converted word, which comes
        // from `ja` and `en`.
        case WarningKind::Digits:
            return {Joined({"変換後の ", ja, " は 8 桁を超えています"}),
                    Joined({"converted word ", en, " has more than 8 digits"})};
        case WarningKind::Feed:
            // The direction decides the advice. When F300 gains a point, the text explains how a
            // bare F300 may be read. In the other direction, F0.3 to F300, the result is the bare
            // number, so `after` is named twice: as the new word and as the feed such a control
            // would take from it.
            if (detail.intoPoint) {
                return {
                    Joined({"毎分送り: ", word, " を ", detail.after,
                            " に変換しました。小数点の無い F を整数の毎分送り (F300 = "
                            "300/min) と読む制御装置では、F を変換しないｱﾄﾞﾚｽに加えてください"}),
                    Joined({"feed per minute: ", word, " was converted to ", detail.after,
                            "; where the control reads a feed without a point in whole units "
                            "(F300 = 300 per minute), keep F (add it to the kept letters)"})};
            }
            return {Joined({"毎分送り: ", word, " を ", detail.after,
                            " に変換しました。小数点の無い F を整数の毎分送りと読む制御装置では ",
                            detail.after,
                            " はその数の毎分送りです。F を変換しないｱﾄﾞﾚｽに加えて"
                            "ください"}),
                    Joined({"feed per minute: ", word, " was converted to ", detail.after,
                            "; where the control reads a feed without a point in whole units, ",
                            detail.after,
                            " is that many units per minute: keep F (add it to "
                            "the kept letters)"})};
        // These kinds share one sentence built from the role's own texts, so a new table row needs
        // no new case. For L3 on an M98 line it reads "subprogram call (M98/M97): L is the repeat
        // count; L3 was converted".
        case WarningKind::Count:
        case WarningKind::Sequence:
        case WarningKind::IncrementsOnly:
        case WarningKind::Parameter:
        case WarningKind::Scale:
        case WarningKind::Angle:
        case WarningKind::MacroCall:
            // Without a role there is no reading to quote, so the bare word is returned at the end
            // instead of following a null pointer.
            if (detail.role == nullptr) {
                break;
            }
            return {Joined({detail.role->readingJa, ": ", detail.role->whatJa, "。", word,
                            " を変換しました"}),
                    Joined({detail.role->readingEn, ": ", detail.role->whatEn, "; ", word,
                            " was converted"})};
        case WarningKind::FullWidth:
            return {Joined({column, " 桁目に", ja, " ", word,
                            " があります。制御装置は半角 (ASCII) "
                            "の文字しか読みません"}),
                    Joined({en, " ", word, " at column ", column,
                            ": the control reads ASCII characters only"})};
        // Only the column tells the reader where to look, as the word itself is not printed.
        case WarningKind::CommaPoint:
            return {Joined({column,
                            " 桁目の数字の間にカンマがあります。小数点のつもりなら、"
                            "この語は正しく変換されていません"}),
                    Joined({"comma between the digits of a word at column ", column,
                            ": if it stands for the point, the word was not converted as meant"})};
        case WarningKind::Lowercase:
            return {Joined({column, " 桁目のアドレス ", word,
                            " が小文字です。変換されず、"
                            "受け付けない制御装置もあります"}),
                    Joined({"address letter ", word, " in lower case at column ", column,
                            ": it is not converted, and some controls refuse it"})};
        // A verification's findings: `word` is what this program has (the source's, where this
        // one has nothing), `ja` the source's, `en` the source's line number.
        case WarningKind::Differs:
            return {Joined({word, " は元のプログラム ", en, " 行目の ", ja, " と違います"}),
                    Joined({word, " here, ", ja, " from the source line ", en})};
        // The missing word is printed from `ja`; `word` is left out because this program has
        // nothing to show in that place.
        case WarningKind::MissingWord:
            return {Joined({"元のプログラム ", en, " 行目の ", ja, " がこの行にありません"}),
                    Joined({"nothing here, ", ja, " from the source line ", en})};
        case WarningKind::ExtraWord:
            return {Joined({word, " は元のプログラム ", en, " 行目にありません"}),
                    Joined({word, " here, nothing from the source line ", en})};
        case WarningKind::MissingLine:
            return {Joined({"元のプログラム ", en, " 行目 (", ja, ") がこの行の後にありません"}),
                    Joined({"nothing after this line, ", ja, " from the source line ", en})};
        // An extra line has no counterpart in the source, so neither `ja` nor `en` is read.
        case WarningKind::ExtraLine:
            return {Joined({"この行 (", word, ") は元のプログラムにありません"}),
                    Joined({word, " here, no line in the source"})};
        case WarningKind::RoundedAsConverted:
            return {Joined({word, " は元のプログラム ", en, " 行目の ", ja,
                            " を変換で丸めた値です (一致)"}),
                    Joined({word, " here is ", ja, " from the source line ", en,
                            " rounded as converting rounds it"})};
    }
    // Reached by a role kind without its role, or by a value outside the enumerators. Both
    // languages then show just the word.
    return {std::string(word), std::string(word)};
}

}  // namespace dotshift
