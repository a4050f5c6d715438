/*
 * Tests how the review reads a letter from the words around it: as a count, a sequence number, an
 * angle, a macro argument and so on, since such a word may not mean the same once it has a point.
 * Short programs go through the helper Review, which converts and reviews them for one direction
 * and machine kind and returns the warnings with their English messages. The large table runs each
 * program for three machine kinds; the tests after it cover kept letters, mixed notation, message
 * texts and the modes that pass from line to line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineConverter.h"
#include "engine/Review.h"
#include "support/ReviewedProgram.h"

using namespace dotshift;

namespace {

constexpr auto P = ConversionDirection::WithPoint;
constexpr auto W = ConversionDirection::WithoutPoint;
constexpr auto kGeneric = MachineKind::Generic;
constexpr auto kMill = MachineKind::Mill;
constexpr auto kLathe = MachineKind::Lathe;

// The two lists run in step: messages[i] is the text of warnings[i].
struct Found {
    std::vector<std::string> warnings;  // "line:column kind word"
    std::vector<std::string> messages;  // English
};

// Words whose letter is in keep are left unconverted. The default includes P, so a test about
// converted P words has to pass a list without it.
Found Review(const std::vector<std::string>& lines, ConversionDirection direction,
             MachineKind machine, std::string keep = "ONGMSDHTP")
{
    ConversionOptions options;
    options.direction = direction;
    options.machine = machine;
    options.keepLetters = std::move(keep);
    const Reviewer reviewer = dotshift::testing::ReviewedProgram(lines, options);
    Found found;
    for (const auto& w : reviewer.Warnings()) {
        found.warnings.push_back(dotshift::testing::PlaceKindWord(w));
        found.messages.push_back(w.MessageEn());
    }
    return found;
}

// The same program can be right on one machine and wrong on another, so each kind has its own
// list. The generic kind does not know which machine it has and is expected to warn where either
// reading would: K3 in the G73 drilling cycle, as on a mill, and R3 in the G73 with U and W, as on
// a lathe.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    ConversionDirection direction;
    // What each machine kind finds: generic, mill, lathe.
    std::vector<std::string> generic;
    std::vector<std::string> mill;
    std::vector<std::string> lathe;
};

// Each reading where it must warn, and its near misses: the same letters on lines of another
// shape, which must not.
TEST(WordRoles, EachReadingWarnsOnItsShapeOnly)
{
    using V = std::vector<std::string>;
    // The G code alone does not settle a letter. G76 with P, Q and R only, or with X and Z, is
    // lathe threading and its Q is in increments; with a Y as well it is a boring cycle, and Q
    // gives no warning. F300 is an ordinary feed after G71 but a macro argument after G65. G10 L50
    // holds until G11, so the R words on the lines between are parameters and X100 after it is
    // not, whereas G10 L2 leaves the next line alone.
    const std::vector<Case> cases = {
        // counts and selectors
        {"G10 L selects the data",
         {"G10L2P1X100"},
         P,
         {"1:4 count L2"},
         {"1:4 count L2"},
         {"1:4 count L2"}},
        {"M98 L repeats", {"M98P1000L3"}, P, {"1:9 count L3"}, {"1:9 count L3"}, {"1:9 count L3"}},
        {"near miss: L and K on a motion line", {"G01 X100 L3 K5"}, P, {}, {}, {}},
        {"drilling cycle K",
         {"G81 X10 Y10 Z-5 R2 K3"},
         P,
         V{"1:20 count K3"},
         V{"1:20 count K3"},
         V{"1:20 count K3"}},
        {"mill G73 K; no lathe reading of its R or Q",
         {"G73 X10 Y10 Z-5 R2 Q1000 K3"},
         P,
         {"1:26 count K3"},
         {"1:26 count K3"},
         {}},
        {"near miss: peck depth Q of a machining centre's G83",
         {"G83 X10 Y10 Z-20 R2 Q3000"},
         P,
         {},
         {},
         {}},
        {"lathe G73 first block R counts the divisions",
         {"G73 U2000 W2000 R3"},
         P,
         {"1:17 count R3"},
         {},
         {"1:17 count R3"}},
        {"lathe G10 Q is the tool nose",
         {"G10 L11 P1 X0 Z0 Q3"},
         P,
         {"1:5 count L11", "1:18 count Q3"},
         {"1:5 count L11"},
         {"1:5 count L11", "1:18 count Q3"}},
        // sequence numbers
        {"lathe G70 P Q", {"G70P10Q20"}, P, {"1:7 sequence Q20"}, {}, {"1:7 sequence Q20"}},
        {"lathe G71 second block",
         {"G71 P10 Q20 U400 W100 F300"},
         P,
         {"1:9 sequence Q20", "1:23 feed F300"},
         {"1:23 feed F300"},
         {"1:9 sequence Q20", "1:23 feed F300"}},
        {"M98 Q starts at a sequence number",
         {"M98 P1000 Q20"},
         P,
         {"1:11 sequence Q20"},
         {"1:11 sequence Q20"},
         {"1:11 sequence Q20"}},
        // values read in increments only
        {"lathe G76 first block",
         {"G76P020060Q100R50"},
         P,
         {"1:11 increments-only Q100"},
         {},
         {"1:11 increments-only Q100"}},
        {"lathe G76 second block",
         {"G76 X20000 Z-30000 P1200 Q300"},
         P,
         {"1:26 increments-only Q300"},
         {},
         {"1:26 increments-only Q300"}},
        {"near miss: mill G76 shift Q", {"G76 X10 Y10 Z-20 R2 Q500 P1000"}, P, {}, {}, {}},
        {"lathe G74 peck Q",
         {"G74 Z-13500 Q6000"},
         P,
         {"1:13 increments-only Q6000"},
         {},
         {"1:13 increments-only Q6000"}},
        {"near miss: mill G74 tapping with a peck Q", {"G74 X10 Y10 Z-20 R3 Q5000"}, P, {}, {}, {}},
        {"lathe thread start angle",
         {"G92 X20 Z-30 Q90000"},
         P,
         {"1:14 increments-only Q90000"},
         {},
         {"1:14 increments-only Q90000"}},
        {"near miss: setting a zero with G92", {"G92 X0 Y0 Z100"}, P, {}, {}, {}},
        // scale, angle, macro arguments
        {"G51 scale factors, not the centre",
         {"G51 X100 Y0 I1500 J1500"},
         P,
         {"1:13 scale I1500", "1:19 scale J1500"},
         {"1:13 scale I1500", "1:19 scale J1500"},
         {"1:13 scale I1500", "1:19 scale J1500"}},
        {"G68 R",
         {"G68 X0 Y0 R45000"},
         P,
         {"1:11 angle R45000"},
         {"1:11 angle R45000"},
         {"1:11 angle R45000"}},
        {"G65 arguments; L counts; F is an argument",
         {"G65 P9010 A1000 L2 F300"},
         P,
         {"1:11 macro-call A1000", "1:17 count L2", "1:20 macro-call F300"},
         {"1:11 macro-call A1000", "1:17 count L2", "1:20 macro-call F300"},
         {"1:11 macro-call A1000", "1:17 count L2", "1:20 macro-call F300"}},
        // a zero has its value in both notations; a point on it is still refused
        {"zero argument",
         {"G65 P9010 A0 B30"},
         P,
         {"1:14 macro-call B30"},
         {"1:14 macro-call B30"},
         {"1:14 macro-call B30"}},
        {"zero depth in increments",
         {"G76 P020060 Q0 R0"},
         P,
         {"1:13 increments-only Q0"},
         {},
         {"1:13 increments-only Q0"}},
        // parameter input: modal from G10 L50 to G11
        {"parameter input",
         {"G10 L50", "N1322 P3 R4500", "N3404 R00000100 F300", "G11", "X100"},
         P,
         {"1:5 count L50", "2:10 parameter R4500", "3:7 parameter R00000100",
          "3:17 parameter F300"},
         {"1:5 count L50", "2:10 parameter R4500", "3:7 parameter R00000100",
          "3:17 parameter F300"},
         {"1:5 count L50", "2:10 parameter R4500", "3:7 parameter R00000100",
          "3:17 parameter F300"}},
        {"near miss: G10 L2 starts no parameter input",
         {"G10 L2 P1 X0", "G01 R4500"},
         P,
         {"1:5 count L2"},
         {"1:5 count L2"},
         {"1:5 count L2"}},
        // feeds: G99 is a feed mode on a lathe only, and a return level with a canned cycle
        {"G99 feed per revolution on a lathe",
         {"G99G01X10.F0.2"},
         W,
         {"1:11 feed-mode F0.2"},
         {"1:11 feed F0.2"},
         {"1:11 feed-mode F0.2"}},
        {"G98 ends G99 on a lathe only",
         {"G95", "G98", "F0.2"},
         W,
         {"3:1 feed-mode F0.2"},
         {"3:1 feed-mode F0.2"},
         {"3:1 feed F0.2"}},
        {"near miss: G99 with a drilling cycle is a return level",
         {"G99 G81 X10. Y10. Z-5. R2.", "G01 X20. F0.2"},
         W,
         {"2:10 feed F0.2"},
         {"2:10 feed F0.2"},
         {"2:10 feed F0.2"}},
    };
    // The machine kind is the only thing that differs between the three runs, so a difference in
    // the lists comes from the reading alone.
    for (const auto& c : cases) {
        EXPECT_EQ(Review(c.lines, c.direction, kGeneric).warnings, c.generic) << c.name;
        EXPECT_EQ(Review(c.lines, c.direction, kMill).warnings, c.mill) << c.name << " (mill)";
        EXPECT_EQ(Review(c.lines, c.direction, kLathe).warnings, c.lathe) << c.name << " (lathe)";
    }
}

TEST(WordRoles, ProtectedLettersWarnOnlyWhenConverted)
{
    // P is kept by default: M99 P and G65 P are roles only once P is converted.
    EXPECT_EQ(Review({"M99 P20", "G65 P9010"}, P, kGeneric).warnings, std::vector<std::string>{});
    // Without P in the list, P20 becomes a number with a point and its role matters; M99 and G65
    // are both expected to report it as a sequence number.
    EXPECT_EQ(Review({"M99 P20", "G65 P9010"}, P, kGeneric, "ONGMSDHT").warnings,
              (std::vector<std::string>{"1:5 sequence P20", "2:5 sequence P9010"}));
}

// The points taken out of X1.5, Y2.5, Z-5. and R2. make this a program with converted words, in
// which X10 without a point stands out. K3 and L3 look just like it but count repeats, so they
// must stay silent.
TEST(WordRoles, WordsRightWithoutAPointAreNotMixed)
{
    // Into increments, a count or a sequence number kept without a point is as it should be.
    EXPECT_EQ(
        Review({"G81 X1.5 Y2.5 Z-5. R2. K3", "M98 P1000 L3", "G01 X10 Y1.5"}, W, kGeneric).warnings,
        (std::vector<std::string>{"3:5 mixed X10"}));
}

TEST(WordRoles, MessagesNameTheReading)
{
    // Into increments Q100 is kept, right as it is; R50 is a length, kept among converted words.
    const Found found = Review({"G76P020060Q100R50", "G99", "G01 F0.2"}, W, kGeneric);
    EXPECT_EQ(found.warnings, (std::vector<std::string>{"1:15 mixed R50", "3:5 feed-mode F0.2"}));
    // Stops the test before messages[1] could be read beyond the end.
    ASSERT_EQ(found.messages.size(), 2u);
    EXPECT_EQ(found.messages[1],
              "F0.2 converted while G99 (feed per revolution on a lathe) is in effect");
    const Found lathe = Review({"G76P020060Q100R50"}, P, kLathe);
    ASSERT_EQ(lathe.messages.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks the prefix without
    // searching the rest.
    EXPECT_EQ(lathe.messages[0].rfind("lathe threading cycle (G76, first block): ", 0), 0u)
        << lathe.messages[0];
    EXPECT_NE(lathe.messages[0].find("Q is the minimum depth of cut, in increments"),
              std::string::npos)
        << lathe.messages[0];
}

TEST(WordRoles, ModesCarryOverToAReviewerStartedMidway)
{
    // What the review carries from line to line can be handed to another reviewer, which then
    // finds what one reviewer of the whole program would.
    ConversionOptions options;
    options.direction = P;
    // One converter serves both reviewers; only the review is split, after the second line.
    LineConverter converter(options);
    Reviewer first(options);
    const std::vector<std::string> lines = {"G95", "G10 L50", "N1322 R4500", "G11 F300"};
    for (std::size_t i = 0; i < 2; ++i) {
        converter.ConvertLine(lines[i]);
        first.ReviewLine(i + 1, lines[i], converter);
    }
    Reviewer second(options);
    // Set before the second reviewer sees its first line, or that line would be read without the
    // modes in effect.
    second.SetModes(first.Modes());
    for (std::size_t i = 2; i < lines.size(); ++i) {
        converter.ConvertLine(lines[i]);
        second.ReviewLine(i + 1, lines[i], converter);
    }
    std::vector<std::string> kinds;
    for (const auto& w : second.Warnings()) {
        kinds.emplace_back(WarningKindName(w.kind));
    }
    // Both kinds depend on the handover. R4500 is a parameter only because of G10 L50, and F300 is
    // a feed-mode case only because of G95; a reviewer without the modes would see a plain R and a
    // plain feed. G11 ends the parameter input for the F300 on its own line already.
    EXPECT_EQ(kinds, (std::vector<std::string>{"parameter", "feed-mode"}));
}

}  // namespace
