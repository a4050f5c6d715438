// dotshift-cli reads each program in its own encoding: UTF-8 or CP932, decided over the whole file.
#include "CliFixture.h"

using namespace dotshift::testing;

namespace {

// ト in each encoding: in UTF-8 its last byte 0x88 would be a CP932 lead byte taking the next one.
constexpr const char* kToUtf8 = "\xE3\x83\x88";
// Its second byte, 67, is also the ASCII letter g, so the pair has to be taken as one character.
constexpr const char* kToCp932 = "\x83\x67";

// Makes a std::string of the literal, so that a plain char pointer can be added to it; two
// pointers cannot be joined with +.
std::string operator""_s(const char* text, std::size_t size)
{
    return std::string(text, size);
}

TEST_F(Cli, EachLineIsReadInTheFilesEncoding)
{
    const std::string to8 = kToUtf8;
    const std::string to932 = kToCp932;
    struct Row {
        std::string name;
        std::string args;
        std::string source;
        std::string expected;
    };
    const std::string point = kPoint;
    const std::string noPoint = kNoPoint;
    // An address letter that was recognised shows by its changed number: X100 becomes X0.100, or
    // X1.5 becomes X1500 in the other direction. Read as CP932, the bytes E3 83 88 58 form two
    // pairs, the second of which swallows the X (58), so X100 stays and only Y200 changes. A
    // second byte in CP932 is 40 or higher, so a blank (20), CR (0D) or the digit 1 (31) after a
    // lone lead byte is never taken.
    for (const auto& row : {
             Row{"utf-8: kana right before an address letter", point, "G01" + to8 + "X100Y200",
                 "G01" + to8 + "X0.100Y0.200"},
             Row{"utf-8: kana inside a comment", noPoint, "G00 X1.5 (X2.0 " + to8 + ")",
                 "G00 X1500(X2.0 " + to8 + ")"},
             Row{"utf-8: kana right before a comment's closing bracket", noPoint,
                 "G00 X1.5[X2.0 " + to8 + "]Y2.5", "G00 X1500[X2.0 " + to8 + "]Y2500"},
             Row{"utf-8: a byte-order mark is kept", point, "\xEF\xBB\xBFG01 X100\r\nY200" + to8,
                 "\xEF\xBB\xBFG01 X0.100\r\nY0.200" + to8},
             Row{"utf-8: --encoding cp932 reads the same bytes as CP932",
                 point + " --encoding cp932", "G01" + to8 + "X100Y200", "G01" + to8 + "X100Y0.200"},
             Row{"cp932: kana right before an address letter", point, "G01" + to932 + "X100Y200",
                 "G01" + to932 + "X0.100Y0.200"},
             Row{"cp932: kana inside a comment", noPoint, "G00 X1.5 (X2.0 " + to932 + ")",
                 "G00 X1500(X2.0 " + to932 + ")"},
             Row{"cp932: a lead byte takes a valid second byte, a letter too", point,
                 "G01\x81X100 Y200", "G01\x81X100 Y0.200"},
             Row{"cp932: lone lead bytes leave blanks and digits alone", point,
                 "X100\x81 Y200\x9F\r\nZ\xE0\x31", "X0.100\x81 Y0.200\x9F\r\nZ\xE0\x31"},
             Row{"cp932: --encoding utf-8 takes every high byte for itself",
                 point + " --encoding utf-8", "G01\x81X100", "G01\x81X0.100"},
             Row{"ascii", point + " --encoding auto", "G01X100", "G01X0.100"},
         }) {
        Write("in.nc", row.source);
        const CliResult r = Run(row.args + " in.nc");
        EXPECT_EQ(r.status, 0) << row.name << ": " << r.err;
        EXPECT_EQ(r.out, row.expected) << row.name;
    }
}

// One line that is UTF-8, far from the line that decides the encoding.
std::string ProgramEndingWith(const std::string& lastLine)
{
    // The kana stands directly before the X, so the converted first line reveals which encoding
    // was chosen for the whole file.
    std::string program = "G01"_s + kToUtf8 + "X100\r\n";
    for (int i = 0; i < 600000; ++i) {
        program += "X1\r\n";  // 2.4 MB: more than one read of the input
    }
    return program + lastLine + "\r\n";
}

// The expected counterpart of ProgramEndingWith. The first line is passed in because it depends on
// the encoding, while X1 becomes X0.001 either way; the two loop counts must stay equal.
std::string ConvertedEndingWith(const std::string& firstLine, const std::string& lastLine)
{
    std::string program = firstLine + "\r\n";
    for (int i = 0; i < 600000; ++i) {
        program += "X0.001\r\n";
    }
    return program + lastLine + "\r\n";
}

TEST_F(Cli, TheWholeFileDecidesItsEncoding)
{
    const std::string utf8Line = "G01"_s + kToUtf8 + "X0.100";
    // Still the UTF-8 bytes of the kana, but read as CP932: the last of them pairs with the X, and
    // 100 is left as it was.
    const std::string cp932Line = "G01"_s + kToUtf8 + "X100";
    struct Row {
        std::string name;
        std::string lastLine;
        std::string expected;
    };
    // The last line is a comment and comes through unchanged, yet it decides how the first one is
    // converted. A single sequence that is not UTF-8, be it 83 67 or the cut-off E3 83, makes the
    // whole file CP932. Choosing by the first block read would get the last two rows wrong.
    for (const auto& row : {
             Row{"valid UTF-8 to the end", "("_s + kToUtf8 + ")",
                 ConvertedEndingWith(utf8Line, "("_s + kToUtf8 + ")")},
             Row{"a CP932 character at the end", "("_s + kToCp932 + ")",
                 ConvertedEndingWith(cp932Line, "("_s + kToCp932 + ")")},
             Row{"a cut-off UTF-8 character at the end", "(\xE3\x83",
                 ConvertedEndingWith(cp932Line, "(\xE3\x83")},
         }) {
        Write("in.nc", ProgramEndingWith(row.lastLine));
        const std::string args = std::string(kPoint) + " -o out.nc";
        struct Input {
            const char* how;
            std::string file;  // an argument
            std::string stdinFile;
            std::string before;
        };
        // A pipe cannot be rewound, so the program has to reach its decision there without reading
        // the input a second time.
        for (const auto& input :
             {Input{"named file", " in.nc", "/dev/null", ""},
              Input{"redirected file", "", "in.nc", ""}, Input{"pipe", "", "", "cat in.nc |"}}) {
            // Removes the result of the previous round, which would otherwise satisfy the check if
            // this run wrote nothing.
            std::filesystem::remove(Path("out.nc"));
            const CliResult r = Run(args + input.file, input.stdinFile, input.before);
            EXPECT_EQ(r.status, 0) << row.name << ", " << input.how << ": " << r.err;
            // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of
            // text, as EXPECT_EQ would.
            EXPECT_TRUE(Read("out.nc") == row.expected) << row.name << ", " << input.how;
        }
    }
}

// A value outside the choices must end with status 2 and a message that names the option, and not
// fall back to automatic detection.
TEST_F(Cli, EncodingIsAChoiceOfThree)
{
    Write("in.nc", "X1\r\n");
    const CliResult r = Run(std::string(kPoint) + " --encoding latin1 in.nc");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--encoding"), std::string::npos) << r.err;
    const CliResult help = Run("--help");
    EXPECT_NE(help.out.find("--encoding"), std::string::npos);
}

}  // namespace
