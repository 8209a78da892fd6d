// Where the objects and values of a description lie in its text, and binary values laid out as
// the writer lays them out.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/FormStream.h"

namespace {

// Checks two ways of handling a description as text: the outline, which gives byte offsets into
// the source, and the layout of binary values. The outline test cuts the source at the returned
// offsets and compares the pieces, so a shifted offset shows up as wrong text. The layout test
// compares whole strings, line breaks and indent included.
TEST(FormOutline, GivesTheOffsetsOfObjectsPropertiesAndValues) {
    const std::string text =
        "object Form1: TForm\r\n"
        "  Caption = 'a' +\n"
        "    'b'\n"
        "  object KivEditor1: TKivEditor\n"
        "    Controls.UnterKomponenten = {\n"
        "      0000\n"
        "      0000}\n"
        "    Items.Strings = (\n"
        "      'x')\n"
        "  END\n"
        "end";
    // The text mixes one CRLF with bare LFs; offsets count both of its bytes, line numbers count
    // it as one break.
    const TFormTextObject root = OutlineComponentRes(text);
    auto slice = [&](size_t b, size_t e) { return text.substr(b, e - b); };
    EXPECT_EQ(root.ClassName, "TForm");
    EXPECT_EQ(root.Begin, 0u);
    EXPECT_EQ(slice(root.EndKeyword, text.size()), "end");
    ASSERT_EQ(root.Props.size(), 1u);
    // A value runs from its first token to just past its last, so a joined string keeps the break
    // and indent between its parts.
    EXPECT_EQ(slice(root.Props[0].ValueBegin, root.Props[0].ValueEnd), "'a' +\n    'b'");
    ASSERT_EQ(root.Children.size(), 1u);
    const TFormTextObject& editor = root.Children[0];
    EXPECT_EQ(editor.Name, "KivEditor1");
    EXPECT_EQ(editor.Line, 4);
    EXPECT_EQ(slice(editor.Begin, editor.Begin + 6), "object");
    EXPECT_EQ(slice(editor.EndKeyword, editor.EndKeyword + 3), "END");
    ASSERT_EQ(editor.Props.size(), 2u);
    EXPECT_EQ(editor.Props[0].Path, "Controls.UnterKomponenten");
    EXPECT_EQ(editor.Props[0].Line, 5);
    EXPECT_EQ(slice(editor.Props[0].Begin, editor.Props[0].Begin + 8), "Controls");
    EXPECT_EQ(slice(editor.Props[0].ValueBegin, editor.Props[0].ValueEnd), "{\n      0000\n      0000}");
    EXPECT_EQ(slice(editor.Props[1].ValueBegin, editor.Props[1].ValueEnd), "(\n      'x')");

    EXPECT_THROW(OutlineComponentRes("object Form1: TForm\n  Left = \nend\n"), EFormError);
}

TEST(FormOutline, BinaryValuesAreLaidOutAsTheWriterWritesThem) {
    EXPECT_EQ(FormatBinaryValue({}, "    "), "{}");
    EXPECT_EQ(FormatBinaryValue({0x01, 0xAB}, "  "), "{\n  01AB}");
    EXPECT_EQ(FormatBinaryValue({0x01, 0xAB}, "\t", "\r\n"), "{\r\n\t01AB}");
    std::string line;
    for (int i = 0; i < 32; ++i)
        line += "5A";
    // 33 bytes fill one line of 32, which is 64 digits, and leave one byte for the next; the brace
    // closes on that line.
    EXPECT_EQ(FormatBinaryValue(std::vector<uint8_t>(33, 0x5A), "      "), "{\n      " + line + "\n      5A}");
}

}  // namespace
