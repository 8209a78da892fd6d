// TKivColor's data model: defaults, character sets, keywords, SelText, the caret and the host's
// replacement of lines.
#include <gtest/gtest.h>

#include "tests/highlight/KivColorFixture.h"

TEST_F(KivColorTest, NewControlHasItsDefaults) {
    TKivColor fresh(nullptr);
    EXPECT_EQ(fresh.Lines()->Count(), 1);
    EXPECT_EQ(fresh.Lines()->Get(0), "");
    EXPECT_EQ(fresh.KeyWords()->Text(), "alpha\r\nbeta\r\ngamma\r\n");
    EXPECT_TRUE(fresh.KeyWords()->Sorted());
    EXPECT_EQ(fresh.CaretCol(), 0);
    EXPECT_EQ(fresh.CaretLine(), 0);
    EXPECT_EQ(fresh.SelStart(), 0);
    EXPECT_EQ(fresh.SelLength(), 0);
    EXPECT_EQ(fresh.SelAnchor(), 0);
    EXPECT_EQ(fresh.VScroll(), 0);
    EXPECT_EQ(fresh.HScroll(), 0);
    EXPECT_EQ(fresh.LineHeight(), 0);
    EXPECT_EQ(fresh.State(), 0);
    EXPECT_EQ(fresh.Width(), 300);
    EXPECT_EQ(fresh.Height(), 300);
    EXPECT_TRUE(fresh.Visible());
    EXPECT_EQ(fresh.BevelKind(), TBevelKind::bkTile);
    EXPECT_TRUE(fresh.TabStop());
    EXPECT_EQ(fresh.Cursor(), crIBeam);
    EXPECT_EQ(fresh.Color(), clWindow);
    EXPECT_EQ(fresh.LineComment(), "//");
    EXPECT_EQ(fresh.QuoteChar(), '\'');

    const struct {
        TFont* font;
        TColor color;
        TFontStyles style;
    } fonts[] = {
        {fresh.CommentFont(), clGray, fsItalic}, {fresh.StandardFont(), clBlack, 0},
        {fresh.KeywordFont(), clRed, fsBold},    {fresh.StringFont(), clBlack, 0},
        {fresh.IntegerFont(), clBlue, 0},        {fresh.SymbolFont(), clBlack, 0},
    };
    for (const auto& f : fonts) {
        EXPECT_EQ(f.font->Name(), "Courier New");
        EXPECT_EQ(f.font->Height(), -12);
        EXPECT_EQ(f.font->Color(), f.color);
        EXPECT_EQ(f.font->Style(), f.style);
    }
}

TEST_F(KivColorTest, SymbolAndDelimiterSets) {
    TCharSet symbols;
    for (int c : {32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 91, 92, 93, 123,
                  125, 126, 167, 178, 180})
        symbols.set(static_cast<size_t>(c));
    EXPECT_EQ(Kiv->Symbols(), symbols);
    TCharSet delimiters = symbols;
    for (char c : std::string("'()*/{}")) delimiters.reset(static_cast<unsigned char>(c));
    EXPECT_EQ(Kiv->Delimiters(), delimiters);
    // Word characters, among others.
    for (int c : {int('$'), int('_'), int('@'), int('0'), int('9'), int('a'), int('Z'), int('\t'), 179, 181, 255}) EXPECT_FALSE(Kiv->Symbols()[static_cast<size_t>(c)]) << c;

    // Another line comment marker gives the slash back to the delimiters and takes the hyphen out.
    Kiv->SetLineComment("--");
    EXPECT_FALSE(Kiv->Delimiters()['-']);
    EXPECT_TRUE(Kiv->Delimiters()['/']);
    EXPECT_TRUE(Kiv->Symbols()['-']);
}

TEST_F(KivColorTest, KeywordsIgnoreCase) {
    Kiv->KeyWords()->Add("BETA");
    EXPECT_EQ(Kiv->KeyWords()->Count(), 3);
    int index = 0;
    EXPECT_TRUE(Kiv->KeyWords()->Find("GAMMA", index));
    EXPECT_FALSE(Kiv->KeyWords()->Find("delta", index));
}

TEST_F(KivColorTest, ClassIsRegisteredWithItsProperties) {
    RegisterClass(TKivColor::StaticClass());
    const TClassInfo* info = FindClass("TKivColor");
    ASSERT_TRUE(info);
    for (const char* name : {"BevelKind", "VScroll", "HScroll", "SelText"}) EXPECT_TRUE(info->FindProp(name)) << name;
    // The window always has both scroll bars.
    EXPECT_EQ(GetWindowStyle(Kiv->Handle()) & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
}

TEST_F(KivColorTest, SelTextReadsTheSelectedPartOfTheJoinedText) {
    SetLines({"abc", "de"});
    const struct {
        int start, length;
        std::string text;
    } cases[] = {{4, 3, "\nde"}, {4, 0, ""}, {4, -2, ""}, {-3, 5, "ab"}, {7, 10, "\r\n"}, {0, 9, "abc\r\nde\r\n"}};
    for (const auto& c : cases) {
        Kiv->SetSelection(c.start, c.length);
        EXPECT_EQ(Kiv->GetSelText(), c.text) << c.start << "," << c.length;
    }
}

TEST_F(KivColorTest, SelTextWrites) {
    const struct {
        const char* name;
        int selStart, selLength, caretCol, caretLine;
        std::string value;
        const char* text;
        int newCol, newLine, newSelStart;
    } cases[] = {
        {"replace a selection", 1, 3, 0, 0, "x", "ax|de", 2, 0, 1},
        {"empty the text", 0, 9, 0, 0, "", "", 0, 0, 0},
        {"caret past the last line goes to the end", 6, 3, 0, 0, "z\r\n", "abc|dz", 2, 1, 6},
        {"Return breaks the line", 0, 0, 1, 0, "\r", "a|bc|de", 0, 1, 0},
        {"line breaks inside the inserted text", 0, 0, 1, 1, "pq\r\nrs", "abc|dpq|rse", 0, 2, 0},
        {"a backspace further on is inserted", 0, 0, 1, 0, "a\bb", "aa\bbbc|de", 4, 0, 0},
        {"insert at the end of the text", 0, 0, 2, 1, "!", "abc|de!", 3, 1, 0},
        // The caret lands on IndexToCaret of a negative index: a negative column on line 0.
        {"a selection from before the text", -5, 3, 1, 0, "q", "qabc|de", -4, 0, -5},
        // A NUL ends the inserted text; the rest of the document stays.
        {"NUL inside inserted text", 0, 0, 1, 0, std::string("x\0y", 3), "axbc|de", 2, 0, 0},
        {"NUL replacing a selection", 1, 1, 0, 0, std::string("\0z", 2), "ac|de", 1, 0, 1},
    };
    for (const auto& c : cases) {
        SetLines({"abc", "de"});
        Kiv->SetSelection(c.selStart, c.selLength);
        Kiv->SetCaret(c.caretCol, c.caretLine);
        Kiv->SetSelText(c.value);
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(Kiv->CaretCol(), c.newCol) << c.name;
        EXPECT_EQ(Kiv->CaretLine(), c.newLine) << c.name;
        EXPECT_EQ(Kiv->SelStart(), c.newSelStart) << c.name;
        EXPECT_LE(Kiv->SelLength(), 0) << c.name;
        EXPECT_FALSE(Kiv->State() & ksBackwards) << c.name;
    }
}

TEST_F(KivColorTest, SelTextStartingWithBackspaceChangesNothing) {
    SetLines({"abc", "de"});
    Kiv->SetSelection(1, 2);
    Kiv->SetCaret(1, 0);
    StartLog();
    Kiv->SetSelText("\bxyz");
    EXPECT_EQ(Text(), "abc|de");
    EXPECT_EQ(Kiv->SelLength(), 2);
    EXPECT_EQ(Blits(), 0);
    // Any other write repaints at once.
    Kiv->SetSelText("x");
    EXPECT_EQ(Blits(), 1);
}

TEST_F(KivColorTest, InsertingKeepsTheSelectionFieldsWithoutASelection) {
    SetLines({"abc"});
    Kiv->SetSelection(2, -3);
    Kiv->SetCaret(3, 0);
    Kiv->SetSelText("d");
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(Kiv->SelStart(), 2);
    EXPECT_EQ(Kiv->SelLength(), -3);
}

TEST_F(KivColorTest, ReplacingTheLinesFromOutsideKeepsOneLineAndTheCaretLineInside) {
    SetLines({"first", "second line", "third"});
    Kiv->SetCaret(9, 2);
    SetLines({"only"});
    EXPECT_EQ(Kiv->CaretLine(), 0);
    EXPECT_EQ(Kiv->CaretCol(), 9);  // the column stays for the key rules to bring in
    SetLines({});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Kiv->Lines()->Count(), 1);
    EXPECT_EQ(Kiv->CaretCol(), 9);
    // A source line holding line breaks becomes several lines.
    SetLines({"a\r\nb", "c"});
    EXPECT_EQ(Text(), "a|b|c");
}

TEST_F(KivColorTest, AColumnKeptPastTheEndOfAReplacedLineMeetsTheKeyRules) {
    SetLines({"abcdef", "xyz"});
    ClickCaret(5, 0);
    SetLines({"abc", "xyz"});
    PressKeys({VK_LEFT});
    EXPECT_EQ(Kiv->CaretLine(), 1);
    EXPECT_EQ(Kiv->CaretCol(), 0);
}

TEST_F(KivColorTest, PositionConversions) {
    SetLines({"abc", "de"});
    TPoint p;
    Kiv->IndexToCaret(5, p);
    EXPECT_EQ(p, Point(5, 0));
    Kiv->IndexToCaret(6, p);
    EXPECT_EQ(p, Point(1, 1));
    EXPECT_EQ(Kiv->CaretToIndex(0, 5), 9);
    EXPECT_EQ(Kiv->CaretToIndex(2, -3), 2);
}

TEST_F(KivColorTest, CaretActionsPlaceAndKeepTheSystemCaret) {
    SetLines({"abc", "defgh", "ijklm"});
    ClickCaret(3, 2);
    TCaretState caret = GetCaretState();
    EXPECT_EQ(caret.Window, Kiv->Handle());
    EXPECT_EQ(caret.Pos, Point(W * 3 + 1, 2 * H));
    EXPECT_EQ(caret.Width, 2);
    EXPECT_EQ(caret.Height, H);

    // While a key is held the caret is only moved and shown, never created anew.
    TestInput::KeyDown(VK_LEFT);
    EXPECT_TRUE(Kiv->State() & ksKeyHeld);
    EXPECT_EQ(GetCaretState().Pos, Point(W * 2 + 1, 2 * H));
    Kiv->CaretAction(caHideCaret, 0, 0);
    Kiv->CaretAction(caShowCaret, 0, 0);
    EXPECT_EQ(GetCaretState().Window, nullptr);
    TestInput::KeyUp(VK_LEFT);
    EXPECT_FALSE(Kiv->State() & ksKeyHeld);
    Kiv->CaretAction(caShowCaret, 0, 0);
    EXPECT_EQ(GetCaretState().Window, Kiv->Handle());

    // Codes without an action do nothing.
    for (int code : {0, 4, 6, 9, -1}) Kiv->CaretAction(code, 0, 0);
    EXPECT_EQ(Kiv->CaretCol(), 2);
}

TEST_F(KivColorTest, FocusMeasuresTheLineHeightAndOwnsTheCaret) {
    // A control that has not painted yet takes the focus.
    TKivColor* fresh = new TKivColor(Form.get());
    fresh->SetParent(Form.get());
    fresh->SetBounds(340, 20, 200, 200);
    EXPECT_EQ(fresh->LineHeight(), 0);
    fresh->SetFocus();
    // The caret is made with the height known at that moment (0: the window system's thinnest),
    // then the font is measured; the next paint makes it again at the line height.
    EXPECT_EQ(GetCaretState().Window, fresh->Handle());
    EXPECT_LE(GetCaretState().Height, 1);
    EXPECT_EQ(fresh->LineHeight(), H);
    fresh->Refresh();
    EXPECT_EQ(GetCaretState().Height, H);

    // Losing the focus destroys the caret; the control that gains it makes its own.
    Kiv->SetFocus();
    EXPECT_EQ(GetCaretState().Window, Kiv->Handle());
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(fresh->Focused());
    EXPECT_EQ(GetCaretState().Window, fresh->Handle());
}
