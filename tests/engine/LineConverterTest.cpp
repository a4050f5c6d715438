/*
 * Feeds single lines to LineConverter and compares the rewritten text, in both directions: whole
 * increments into numbers with a decimal point, and back. A table of named rows covers the
 * formatting rules, and separate tests cover encodings, increments, failures and the comment
 * state. That state lives in the converter and passes from one line to the next, so tests that
 * reuse a converter depend on the order of their lines. The last test runs random lines through
 * the normal and the byte-by-byte reading side by side.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/TextEncoding.h"

using namespace dotshift;

namespace {

// With three places, P turns "X1000" into "X1.000" and W turns "X1.0" into "X1000".
constexpr auto P = ConversionDirection::WithPoint;
constexpr auto W = ConversionDirection::WithoutPoint;

// Options with an increment of 10^-places.
ConversionOptions Options(ConversionDirection direction, int places, bool noTrailingZeros = false,
                          int alignDigits = 0, std::string keep = "ONGMSDHTP")
{
    // The encoding is not set here. The rows with CP932 kana rely on the default being Cp932, or
    // "L10" in the second half of a kana would be converted; tests about encodings set it
    // themselves.
    ConversionOptions options;
    options.direction = direction;
    // The cast checks no range, which lets a test hand 0, -1 or 7 to the converter's constructor.
    options.increment = static_cast<Increment>(places);
    // One digit stays behind the point even when it is zero: 1000 at three places becomes "1.0",
    // not "1.".
    options.noTrailingZeros = noTrailingZeros;
    // The part before the point is padded with blanks to alignDigits + 1 characters, the sign
    // included. With 3, "1.000" gets three blanks and "-2.500" two. A longer number is not cut,
    // zero or less pads nothing, and the padding stops at 35 blanks.
    options.alignDigits = alignDigits;
    // Words of these letters stay as they are, so "T0101 M06" survives. Case in the list does not
    // matter: "x" also keeps X100.
    options.keepLetters = std::move(keep);
    return options;
}

// One line with its options and the text it must become. The name ends up in the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct Row {
    const char* name;
    ConversionOptions options;
    std::string line;
    std::string expected;
};

// GoogleTest finds this through Row's namespace and prints the name for a failing row instead of
// the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// Holds no state of its own; it only ties the test body to the rows instantiated below.
class ConvertLineRows : public testing::TestWithParam<Row> {};

// Each row gets a new converter, so a comment left open in one row cannot reach another.
TEST_P(ConvertLineRows, RewritesTheLine)
{
    const Row& row = GetParam();
    LineConverter converter(row.options);
    EXPECT_EQ(converter.ConvertLine(row.line), row.expected);
}

// Kanji and kana in CP932 bytes, written out so that the source stays ASCII.
const std::string kKi = "\x83\x4C";           // キ: second byte is 'L'
// The second byte is 'O', one of the letters kept by default.
const std::string kZenkakuZero = "\x82\x4F";  // ０: second byte is 'O'
const std::string kZo = "\x83\x5D";           // ゾ: second byte is ']'
const std::string kChouon = "\x81\x5B";       // ー: second byte is '['

// The blanks after a converted number go with it, while those after a word left alone stay: "X10
// Y2.5" gives "X10 Y2500". A number already in the target notation is not touched, so "X1.2.3"
// passes into the point notation unread. Rounding goes half away from zero, "X-1.0005" to
// "X-1001", and a result of zero loses its minus sign. The rows with more than 18 digits need
// exact decimal digits, which a double or a 64-bit integer could not give.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConvertLineRows,
    testing::Values(
        Row{"point_basic", Options(P, 3), "N10 G01 X1000 Y-2500 F300",
            "N10 G01 X1.000Y-2.500F0.300"},
        Row{"point_keta3", Options(P, 3, false, 3), "N10 G01 X1000 Y-2500 F300",
            "N10 G01 X   1.000Y  -2.500F   0.300"},
        Row{"point_no_trailing_zeros", Options(P, 3, true), "N10 G01 X1000 Y-2500 F300",
            "N10 G01 X1.0Y-2.5F0.3"},
        Row{"point_no_trailing_zeros_keta2", Options(P, 3, true, 2), "N10 G01 X1000 Y-2500 F300",
            "N10 G01 X  1.0Y -2.5F  0.3"},
        Row{"nopoint_basic", Options(W, 3), "G01 X1.0 Y-2.5 F0.3", "G01 X1000Y-2500F300"},
        Row{"nopoint_integer_left_alone", Options(W, 3), "G01 X10 Y2.5", "G01 X10 Y2500"},
        Row{"nopoint_rounds", Options(W, 3), "X1.23456 Y-0.0004 Z.5", "X1235Y0Z500"},
        Row{"nopoint_half_away_from_zero", Options(W, 3), "X1.0005 Y-1.0005", "X1001Y-1001"},
        Row{"nopoint_missing_digits", Options(W, 2), "X-1.5 Y.5 Z-.25", "X-150Y50Z-25"},
        Row{"nopoint_trailing_point", Options(W, 1), "X5.", "X50"},
        Row{"nopoint_negative_zero", Options(W, 3), "X-0.0", "X0"},
        Row{"nopoint_type6", Options(W, 6), "X1.5", "X1500000"},
        Row{"point_zero_and_negative_zero", Options(P, 3), "X0 Y-0", "X0.000Y0.000"},
        Row{"point_type6", Options(P, 6), "X123456", "X0.123456"},
        Row{"point_type6_keta5", Options(P, 6, true, 5), "X1", "X     0.000001"},
        Row{"point_negative_keta2", Options(P, 1, false, 2), "X-1", "X -0.1"},
        Row{"point_long_integer_not_cut", Options(P, 1, false, 2), "X12345", "X1234.5"},
        Row{"nopoint_comment_kept", Options(W, 3), "G00 X1.5 (MOVE X2.0)", "G00 X1500(MOVE X2.0)"},
        Row{"point_comment_converted", Options(P, 3), "G00 X1500 (MOVE X2000)",
            "G00 X1.500(MOVE X2.000)"},
        Row{"point_after_comment", Options(P, 3), "(TOOL CHANGE) X1000", "(TOOL CHANGE) X1.000"},
        Row{"program_number_line", Options(P, 3), "O1234 X100", "O1234 X100"},
        Row{"colon_line", Options(P, 3), ":0001 X100", ":0001 X100"},
        Row{"lower_case_letter", Options(P, 3), "x100 X100", "x100 X0.100"},
        Row{"no_convert_letters", Options(P, 3), "T0101 M06 X100", "T0101 M06 X0.100"},
        Row{"no_convert_lower_case_listed", Options(P, 3, false, 0, "x"), "X100", "X100"},
        Row{"lone_minus", Options(P, 3), "X-", "X-"},
        Row{"blank_after_letter", Options(P, 3), "X 100", "X0.100"},
        Row{"number_at_line_start", Options(P, 3), "100 X5", "100 X0.005"},
        Row{"semicolon_comment", Options(P, 3), "X5 ;COMMENT", "X0.005;COMMENT"},
        Row{"point_numbers_left_alone", Options(P, 3), "G90 G54 X0 Y0 Z50.",
            "G90 G54 X0.000Y0.000Z50."},
        Row{"point_two_points_left_alone", Options(P, 3), "X1.2.3", "X1.2.3"},
        Row{"nopoint_blank_inside_left_alone", Options(W, 3), "X1 2", "X1 2"},
        Row{"macro_variables", Options(W, 3), "#100=1.5 X#100", "#100=1.5 X#100"},
        Row{"stray_lf_becomes_cr", Options(P, 3), "X100\n", "X0.100\r"},
        Row{"stray_lf_on_program_number_line", Options(P, 3), "O100\n", "O100\r"},
        Row{"empty_line", Options(P, 3), "", ""}, Row{"lf_only", Options(W, 3), "\n", "\r"},
        Row{"blanks_behind_unconverted_number_stay", Options(P, 3), "G01 X1000", "G01 X1.000"},
        Row{"keta_caps_at_35_blanks", Options(P, 1, false, 1000), "X1",
            "X" + std::string(35, ' ') + "0.1"},
        Row{"negative_keta_aligns_nothing", Options(P, 3, false, -4), "X1", "X0.001"},
        Row{"rounding_carries_into_new_digit", Options(W, 2), "X9.995 Y-9.999", "X1000Y-1000"},
        Row{"more_than_18_digits_written_exactly", Options(P, 3), "X123456789012345678901234567",
            "X123456789012345678901234.567"},
        Row{"product_beyond_1e18_written_exactly", Options(W, 6), "X123456789012345.5",
            "X123456789012345500000"},
        Row{"long_fraction_rounded_exactly", Options(W, 3), "X0.00049999999999999999999999", "X0"},
        // A CP932 double-byte character is one character: never a letter, number or bracket.
        Row{"kana_second_byte_is_not_a_letter", Options(P, 3), "(" + kKi + "10)X5",
            "(" + kKi + "10)X0.005"},
        Row{"kana_second_byte_is_not_a_bracket", Options(W, 3), "X1.5" + kZo + " Y2.5",
            "X1500" + kZo + " Y2500"},
        Row{"kana_second_byte_is_not_a_no_convert_letter", Options(P, 3),
            "X" + kZenkakuZero + "5 Y5", "X" + kZenkakuZero + "5 Y0.005"},
        Row{"long_vowel_is_not_a_comment_end", Options(W, 3), "(A" + kChouon + "X1.5)Y2.5",
            "(A" + kChouon + "X1.5)Y2500"},
        Row{"double_byte_char_ends_a_number", Options(P, 3), "X1" + kKi + "5",
            "X0.001" + kKi + "5"},
        Row{"lead_byte_at_line_end_is_single", Options(P, 3), "X5\x83", "X0.005\x83"},
        Row{"half_width_kana_is_single_byte", Options(P, 3), "\xB1X5", "\xB1X0.005"}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The same program text in both encodings: a character beyond ASCII is never a letter, a digit
// or a bracket, and swallows no byte that is not its own.
TEST(ConvertLine, EncodingsDecideWhichBytesFormACharacter)
{
    // Read as CP932, the last byte 0x88 would take the 'X' (0x58) after it as its second half, and
    // X100 would no longer be a word.
    const std::string utf8To = "\xE3\x83\x88";  // ト in UTF-8; its last byte is a CP932 lead byte
    const std::string cp932To = "\x83\x67";     // ト in CP932
    struct Case {
        const char* name;
        TextEncoding encoding;
        ConversionDirection direction;
        std::string line;
        std::string expected;
    };
    // A lead byte takes the next byte only if that may be a second byte. ')' is 0x29 and '5' is
    // 0x35, both below 0x40, so they stand alone; 'X' is 0x58 and is swallowed, which leaves
    // "\x81X5" unconverted. The literals are split after \x81 because the escape would otherwise
    // read the '5' as another hex digit. A byte-order mark does not hide a program number: "O100
    // X5" behind it is still kept whole.
    const std::vector<Case> cases = {
        {"utf8 kana right before an address letter", TextEncoding::Utf8, P,
         "G01" + utf8To + "X100Y200", "G01" + utf8To + "X0.100Y0.200"},
        {"utf8 kana inside a comment", TextEncoding::Utf8, W, "G00 X1.5 (X2.0 " + utf8To + ")",
         "G00 X1500(X2.0 " + utf8To + ")"},
        {"utf8 kana after a number", TextEncoding::Utf8, P, "X5" + utf8To, "X0.005" + utf8To},
        {"utf8 byte-order mark keeps the first word", TextEncoding::Utf8, P, "\xEF\xBB\xBFX5 Y6",
         "\xEF\xBB\xBFX0.005Y0.006"},
        {"utf8 byte-order mark before a program number", TextEncoding::Utf8, P,
         "\xEF\xBB\xBFO100 X5", "\xEF\xBB\xBFO100 X5"},
        {"cp932 kana right before an address letter", TextEncoding::Cp932, P,
         "G01" + cp932To + "X100Y200", "G01" + cp932To + "X0.100Y0.200"},
        {"cp932 kana inside a comment", TextEncoding::Cp932, W, "G00 X1.5 (X2.0 " + cp932To + ")",
         "G00 X1500(X2.0 " + cp932To + ")"},
        {"cp932 lone lead byte leaves the bracket after it", TextEncoding::Cp932, W,
         "G00 X1.5 (X2.0 \x81)", "G00 X1500(X2.0 \x81)"},
        {"cp932 lone lead byte leaves the digit after it", TextEncoding::Cp932, P,
         "X\x81"
         "5 Y5",
         "X\x81"
         "5 Y0.005"},
        {"cp932 lead byte takes a letter as its second byte", TextEncoding::Cp932, P, "\x81X5 Y5",
         "\x81X5 Y0.005"},
        {"cp932 read as utf8 leaves letters alone", TextEncoding::Utf8, P, "\x81X5", "\x81X0.005"},
    };
    for (const auto& c : cases) {
        ConversionOptions options = Options(c.direction, 3);
        options.encoding = c.encoding;
        LineConverter converter(options);
        EXPECT_EQ(converter.ConvertLine(c.line), c.expected) << c.name;
    }
}

// Plain ASCII counts as CP932. UTF-8 needs a byte-order mark or at least one character beyond
// ASCII, and without a mark a single invalid or cut-off sequence turns the whole text to CP932.
TEST(DetectEncoding, WholeFileDecidesOnce)
{
    // The malformed entries have the bit pattern of UTF-8 but are not allowed in it: C0 AF would
    // be '/' in two bytes, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const std::vector<std::tuple<const char*, std::string, TextEncoding>> cases = {
        {"ascii", "G01 X1.0\r\n", TextEncoding::Cp932},
        {"valid utf8 with kana", "(\xE3\x83\x88)\r\nX1\r\n", TextEncoding::Utf8},
        {"byte-order mark only", "\xEF\xBB\xBFX1", TextEncoding::Utf8},
        {"cp932 kana", "(\x83\x67)X1", TextEncoding::Cp932},
        {"utf8 then one invalid byte", "(\xE3\x83\x88)\xFF", TextEncoding::Cp932},
        {"cut-off utf8 character", "X1(\xE3\x83", TextEncoding::Cp932},
        {"overlong form", "\xC0\xAF", TextEncoding::Cp932},
        {"surrogate", "\xED\xA0\x80", TextEncoding::Cp932},
        {"above U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Cp932},
        {"four-byte character", "\xF0\x9F\x94\xA7 X1", TextEncoding::Utf8},
    };
    for (const auto& [name, bytes, expected] : cases) {
        EXPECT_EQ(DetectEncoding(bytes), expected) << name;
    }
}

// A line is scanned from its end, so a ")" enters a comment and a "(" leaves it. A comment whose
// "(" is missing carries over to the line converted next.
TEST(ConvertLine, CommentStateCarriesAcrossLines)
{
    LineConverter converter(Options(W, 3));
    // The order matters. X1.5 is converted before the scan meets ")", which leaves the comment
    // open. X2.5 is then inside it, and so is X3.5, since the scan of the third line is in the
    // comment until it reaches "(". Y4.5 is outside again.
    const std::vector<std::tuple<std::string, std::string, bool>> lines = {
        {"A) X1.5", "A) X1500", true},
        {"X2.5", "X2.5", true},
        {"(B) X3.5", "(B) X3.5", false},
        {"Y4.5", "Y4500", false},
    };
    for (const auto& [line, expected, inComment] : lines) {
        EXPECT_EQ(converter.ConvertLine(line), expected) << line;
        EXPECT_EQ(converter.InComment(), inComment) << line;
    }
}

// The letter of one line must not pair with digits of another: neither the lone "X" with the "100"
// after it, nor that "100", which has no letter before it, with anything in the third line.
TEST(ConvertLine, NothingCollectedPassesToTheNextLine)
{
    LineConverter converter(Options(P, 3));
    EXPECT_EQ(converter.ConvertLine("X"), "X");
    EXPECT_EQ(converter.ConvertLine("100 X5"), "100 X0.005");
    EXPECT_EQ(converter.ConvertLine("5"), "5");
}

// Only a word the direction would convert can fail. "X1 2" fails into the point notation, yet a
// row above leaves it alone in the other direction, as it has no point.
TEST(ConvertLine, WordThatIsNotANumberFailsAndLeavesTheLine)
{
    struct Case {
        ConversionOptions options;
        std::string line;
        std::string text;
        std::string word;
    };
    // Text() is the number without blanks in front but with those inside, and Word() is the word
    // as it stands in the line, so "Y 21-.5" keeps its blank. A minus alone fails after a blank,
    // while the row "X-" passes unchanged.
    const std::vector<Case> cases = {
        {Options(P, 3), "G01 X1 2 Y5", "1 2", "X1 2"},
        {Options(P, 3), "X--5", "--5", "X--5"},
        {Options(P, 3), "X -", "-", "X -"},
        {Options(W, 3), "X1.2.3", "1.2.3", "X1.2.3"},
        // Of two words that cannot be read, the error names the last.
        {Options(W, 3), "G0X1 0.Y 21-.5 F0.3", "21-.5", "Y 21-.5"},
        {Options(P, 3), "X1-2 Y3-4", "3-4", "Y3-4"},
    };
    for (const auto& c : cases) {
        LineConverter converter(c.options);
        // The marker shows that a failing call writes nothing to the output, not even words it had
        // already passed, such as F0.3 behind "Y 21-.5".
        std::string out = "untouched";
        try {
            converter.ConvertLine(c.line, out);
            // Without this, a line that converts without an error would pass the case unnoticed.
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const NumberError& error) {
            EXPECT_EQ(error.Text(), c.text);
            EXPECT_EQ(error.Word(), c.word);
            // The message quotes the number alone, not the letter before it.
            EXPECT_EQ(std::string(error.what()), "'" + c.text + "' は浮動小数点数ではありません");
        }
        EXPECT_EQ(out, "untouched");
    }
}

// A caller may go on after a NumberError, so the comment state has to be that of the point where
// the scan stopped, not the one from before the line.
TEST(ConvertLine, FailureKeepsTheCommentStateReached)
{
    LineConverter converter(Options(W, 3));
    // The ")" has no "(" in this line, so the next line starts inside a comment.
    converter.ConvertLine("A)");
    ASSERT_TRUE(converter.InComment());
    // Scanned from the end: still in the comment up to "(", then X1.2.3 fails.
    EXPECT_THROW(converter.ConvertLine("X1.2.3 (B"), NumberError);
    // The scan passed "(B" before it met X1.2.3, so the comment is closed although the line
    // failed; Y1.5 below is therefore converted.
    EXPECT_FALSE(converter.InComment());
    EXPECT_EQ(converter.ConvertLine("Y1.5"), "Y1500");
}

// The constructor itself throws, so no line is ever converted with an unusable increment.
TEST(ConvertLine, IncrementOutsideOneToSixPlacesIsRefused)
{
    for (int reng : {0, -1, 7}) {
        EXPECT_THROW(LineConverter(Options(P, reng)), std::invalid_argument) << reng;
        EXPECT_THROW(LineConverter(Options(W, reng)), std::invalid_argument) << reng;
    }
}

// Ten increments at three places are 0.010, or 0.01 without trailing zeros, and "X1." is 1000
// increments. At one place both forms are "X1.0", because the last digit behind the point is kept.
TEST(ConvertLine, EveryIncrementWritesItsPlaces)
{
    // X10 with all places, X10 without trailing zeros, X1. into increments.
    const std::vector<std::tuple<int, std::string, std::string, std::string>> rows = {
        {1, "X1.0", "X1.0", "X10"},
        {2, "X0.10", "X0.1", "X100"},
        {3, "X0.010", "X0.01", "X1000"},
        {4, "X0.0010", "X0.001", "X10000"},
        {5, "X0.00010", "X0.0001", "X100000"},
        {6, "X0.000010", "X0.00001", "X1000000"},
    };
    for (const auto& [reng, withZeros, withoutZeros, increments] : rows) {
        EXPECT_EQ(LineConverter(Options(P, reng)).ConvertLine("X10"), withZeros) << reng;
        EXPECT_EQ(LineConverter(Options(P, reng, true)).ConvertLine("X10"), withoutZeros) << reng;
        EXPECT_EQ(LineConverter(Options(W, reng)).ConvertLine("X1."), increments) << reng;
    }
}

}  // namespace

// Lines are read sixteen bytes at a time where they can be; the result must be the byte-by-byte
// reading's, whatever the line, the direction and the comment state carried between lines.
TEST(ConvertLine, WideReadingAgreesWithByteByByte)
{
    // The pieces are chosen to collide when joined. "\x81\x5b" hides a '[' in CP932 and shows it
    // in UTF-8; "\xe3\x81\x82" is one character in UTF-8, but in CP932 a pair and a lead byte that
    // may take the start of the next piece. 'O' and ':' can make program number lines, and
    // unmatched parentheses carry comments over.
    const std::vector<std::string> pieces = {
        "X", "Y", "Z",  "N",       "G", "F", "A", "x", "1", "0",        "25",       "-",
        ".", " ", " ",  "(",       ")", "[", "]", "#", "=", "\x82\xa0", "\x81\x5b", "\xe3\x81\x82",
        "O", ":", "\n", "1234567", "*", "%"};
    std::uint64_t state = 3;
    auto next = [&state](std::uint64_t bound) {
        // The state runs on through all four combinations, so each gets different lines, yet every
        // run of the test gets the same ones.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (const auto direction :
         {ConversionDirection::WithPoint, ConversionDirection::WithoutPoint}) {
        for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            ConversionOptions options;
            options.direction = direction;
            options.encoding = encoding;
            // Both converters live through all 20000 lines, so the comment state carried from line
            // to line is tested too.
            LineConverter wide(options);
            LineConverter plain(options);
            // Noting is switched on in both because their kept letters are compared below; only
            // the second is set to read byte by byte.
            wide.SetNoteKeptWords(true);
            plain.SetNoteKeptWords(true);
            plain.SetByteByByte(true);
            for (int i = 0; i < 20000; ++i) {
                std::string line;
                // Between 0 and 29 pieces, so empty lines occur as well.
                const auto count = next(30);
                for (std::uint64_t k = 0; k < count; ++k) {
                    line += pieces[next(pieces.size())];
                }
                // Both start from the same marker. If both fail, the comparison of the outputs
                // still holds, and it shows when only one of them has written something.
                std::string fromWide = "untouched";
                std::string fromPlain = "untouched";
                bool wideThrew = false;
                bool plainThrew = false;
                std::string wideError;
                std::string plainError;
                try {
                    wide.ConvertLine(line, fromWide);
                } catch (const NumberError& error) {
                    wideThrew = true;
                    wideError = error.Word();
                }
                // A try block of its own, so that an error in the first converter does not skip
                // the second and leave their comment states a line apart.
                try {
                    plain.ConvertLine(line, fromPlain);
                } catch (const NumberError& error) {
                    plainThrew = true;
                    plainError = error.Word();
                }
                // The first difference ends the test, since later lines would start from states
                // that may no longer match.
                ASSERT_EQ(wideThrew, plainThrew) << line;
                // With several unreadable words in a line, both readings have to name the same
                // one.
                ASSERT_EQ(wideError, plainError) << line;
                ASSERT_EQ(fromWide, fromPlain) << line;
                // Compared after a failure too, because the state reached then is what the next
                // line starts from.
                ASSERT_EQ(wide.InComment(), plain.InComment()) << line;
                // The noted letters and converted words are compared only for lines that went
                // through.
                if (!wideThrew) {
                    ASSERT_EQ(wide.KeptWordLetters(), plain.KeptWordLetters()) << line;
                    // The counts must be equal before the loop, which uses one index for both
                    // converters.
                    ASSERT_EQ(wide.ConvertedWordCount(), plain.ConvertedWordCount()) << line;
                    for (std::size_t w = 0; w < wide.ConvertedWordCount(); ++w) {
                        ASSERT_EQ(wide.ConvertedWordAt(w).letter, plain.ConvertedWordAt(w).letter);
                        ASSERT_EQ(wide.ConvertedWordAt(w).newNumber,
                                  plain.ConvertedWordAt(w).newNumber);
                    }
                }
            }
        }
    }
}
