#include <gtest/gtest.h>

#include <string>

#include "engine/Cp932.h"
#include "engine/EditedText.h"

using namespace dotshift;

namespace {

TEST(EncodeEditedText, UnchangedLinesKeepTheirBytes)
{
    // 0xFF is no CP932 code; ED 40 is a duplicate code whose preferred form is FA 5C.
    const std::string odd = "X1\xFF \xED\x40";
    const Document original = Document::FromBytes(odd + "\r\nY2\r\n" + odd + "\r\n");
    const std::string shown = Cp932ToUtf8(original.ToBytes());

    EXPECT_EQ(EncodeEditedText(original, shown).bytes, original.ToBytes());

    // A changed middle line, a removed line and an added line leave the others as they were.
    const std::string line = Cp932ToUtf8(odd);
    EXPECT_EQ(EncodeEditedText(original, line + "\r\nY3 あ\r\n" + line + "\r\n").bytes,
              odd + "\r\nY3 \x82\xA0\r\n" + odd + "\r\n");
    EXPECT_EQ(EncodeEditedText(original, line + "\r\n" + line + "\r\n").bytes,
              odd + "\r\n" + odd + "\r\n");
    EXPECT_EQ(EncodeEditedText(original, "new\r\n" + line + "\r\nY2\r\n" + line).bytes,
              "new\r\n" + odd + "\r\nY2\r\n" + odd);
}

TEST(EncodeEditedText, FinalBreakFollowsThePane)
{
    const Document original = Document::FromBytes("A\r\nB");
    EXPECT_EQ(EncodeEditedText(original, "A\r\nB").bytes, "A\r\nB");
    EXPECT_EQ(EncodeEditedText(original, "A\r\nB\r\n").bytes, "A\r\nB\r\n");
    EXPECT_EQ(EncodeEditedText(original, "A\nB\n").bytes, "A\r\nB\r\n");
    EXPECT_EQ(EncodeEditedText(original, "").bytes, "");
}

TEST(EncodeEditedText, CharacterCp932CannotHoldNamesItsLine)
{
    const Document original = Document::FromBytes("A\r\nB\r\n");
    const EditedTextBytes result = EncodeEditedText(original, "A\r\nB €\r\n");
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->line, 2u);
    EXPECT_EQ(result.problem->character, "€");
    EXPECT_EQ(UnsavableCharacterMessage(*result.problem),
              "2行目の文字「€」は Shift-JIS (CP932) で保存できません。");
    EXPECT_TRUE(result.bytes.empty());
}

TEST(EncodeEditedText, EditedLineIsSavedAsItIsShown)
{
    // 81 stands alone before the line break; typed "A" after it, the bytes 81 41 would read back
    // as another character, so the line is not saved as if it were the text shown.
    const Document original = Document::FromBytes("X\x81\r\nmemo=\xEE\xEE\x65\r\n");
    const std::string shown = Cp932ToUtf8(original.ToBytes());
    EXPECT_EQ(shown, "X\uF781\r\nmemo=\uF7EE\uF7EE\x65\r\n");
    const EditedTextBytes joined =
        EncodeEditedText(original, "X\uF781A\r\nmemo=\uF7EE\uF7EE\x65\r\n");
    ASSERT_TRUE(joined.problem);
    EXPECT_EQ(joined.problem->line, 1u);
    EXPECT_EQ(joined.problem->character, "\uF781");
    // A changed line that keeps an unassigned code gives its bytes back.
    EXPECT_EQ(EncodeEditedText(original, "X\uF781\r\nmemo=\uF7EE\uF7EE\x65\x32\r\n").bytes,
              "X\x81\r\nmemo=\xEE\xEE\x65\x32\r\n");
}

TEST(EncodeEditedText, Utf8DocumentStaysUtf8)
{
    Document original = Document::FromBytes("\xEF\xBB\xBF(\xE3\x83\x88)\r\nX1\r\n");
    original.SetEncoding(TextEncoding::Utf8);
    // Unchanged: the same bytes. Edited: written as UTF-8, where "€" is no problem.
    EXPECT_EQ(EncodeEditedText(original, "\xEF\xBB\xBF(ト)\r\nX1\r\n").bytes, original.ToBytes());
    const EditedTextBytes edited = EncodeEditedText(original, "\xEF\xBB\xBF(ト)\r\nX1 €\r\n");
    EXPECT_FALSE(edited.problem);
    EXPECT_EQ(edited.bytes, "\xEF\xBB\xBF(\xE3\x83\x88)\r\nX1 \xE2\x82\xAC\r\n");
}

}  // namespace
