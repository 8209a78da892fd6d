// TKivColor driven as a person would: cursor keys and the Shift selection rules, editing keys,
// the Ctrl+Alt characters, the clipboard, typed characters, mouse presses and drags.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/Clipboard.h"
#include "platform/win/Input.h"
#include "tests/highlight/KivColorFixture.h"

namespace {

struct TStep {
    int vk;
    unsigned shift;
    int col, line, selStart, selLength;
    bool backwards;
};

}  // namespace

TEST_F(KivColorTest, CursorKeysAndShiftSelection) {
    const struct {
        const char* name;
        TPoint caret;
        std::vector<TStep> steps;
    } cases[] = {
        {"Shift+Right then Shift+Down", {1, 0},
         {{VK_RIGHT, ssShift, 2, 0, 1, 1, false}, {VK_DOWN, ssShift, 2, 1, 1, 6, false}}},
        {"Shift+Home then Shift+End on one line", {2, 1},
         {{VK_HOME, ssShift, 0, 1, 5, 2, true}, {VK_END, ssShift, 2, 1, 7, 0, false}}},
        {"Shift+Up then Shift+End across a line", {1, 1},
         {{VK_UP, ssShift, 1, 0, 1, 5, true}, {VK_END, ssShift, 3, 0, 3, 3, true}}},
        {"Shift+Left, Shift+Right and over the line end", {3, 0},
         {{VK_LEFT, ssShift, 2, 0, 2, 1, true},
          {VK_RIGHT, ssShift, 3, 0, 3, 0, true},
          {VK_RIGHT, ssShift, 0, 1, 4, 1, false}}},
        {"moving the caret in front of the start", {0, 1},
         {{VK_RIGHT, ssShift, 1, 1, 5, 1, false},
          {VK_UP, ssShift, 1, 0, 5, -4, false},
          {VK_DOWN, ssShift, 1, 1, 5, 1, false}}},
        {"Shift+Home reverses at the start", {1, 0},
         {{VK_END, ssShift, 3, 0, 1, 2, false}, {VK_HOME, ssShift, 0, 0, 0, 1, true}}},
        {"Shift+Left at a line start selects the CR only", {0, 1}, {{VK_LEFT, ssShift, 3, 0, 3, 1, true}}},
        // Home and End extending a selection whose caret sits at its end, or at its start.
        {"Shift+End extends from the caret at the end", {1, 0},
         {{VK_RIGHT, ssShift, 2, 0, 1, 1, false}, {VK_END, ssShift, 3, 0, 1, 2, false}}},
        {"Shift+Home on a later line than the start", {1, 0},
         {{VK_DOWN, ssShift, 1, 1, 1, 5, false}, {VK_HOME, ssShift, 0, 1, 1, 4, false}}},
        {"Shift+Home with the caret at the start", {2, 0},
         {{VK_LEFT, ssShift, 1, 0, 1, 1, true}, {VK_HOME, ssShift, 0, 0, 0, 2, true}}},
        {"a cursor key without Shift collapses the selection", {1, 0},
         {{VK_RIGHT, ssShift, 2, 0, 1, 1, false}, {VK_DOWN, 0, 2, 1, 7, 0, false}}},
        {"Down to a shorter line keeps its end", {3, 0}, {{VK_DOWN, 0, 2, 1, 7, 0, false}}},
        {"Ctrl+End and Ctrl+Home", {1, 0}, {{VK_END, ssCtrl, 2, 1, 7, 0, false}, {VK_HOME, ssCtrl, 0, 0, 0, 0, false}}},
        {"Right at a line end goes to the next line", {3, 0}, {{VK_RIGHT, 0, 0, 1, 5, 0, false}}},
        {"Left at a line start goes to the end of the line before", {0, 1}, {{VK_LEFT, 0, 3, 0, 3, 0, false}}},
        // At the ends of the text the key changes nothing, the selection included.
        {"Right at the end of the text", {2, 1}, {{VK_RIGHT, 0, 2, 1, 7, 0, false}}},
        {"Left at the start of the text", {0, 0}, {{VK_LEFT, ssShift, 0, 0, 0, 0, false}}},
        {"Up on the first line keeps the column", {2, 0}, {{VK_UP, 0, 2, 0, 2, 0, false}}},
    };
    for (const auto& c : cases) {
        SetLines({"abc", "de"});
        ClickCaret(c.caret.X, c.caret.Y);
        ASSERT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), c.caret) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const TStep& s = c.steps[i];
            TestInput::PressKey(s.vk, s.shift);
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(s.col, s.line)) << where;
            EXPECT_EQ(Kiv->SelStart(), s.selStart) << where;
            EXPECT_EQ(Kiv->SelLength(), s.selLength) << where;
            EXPECT_EQ((Kiv->State() & ksBackwards) != 0, s.backwards) << where;
        }
    }
}

TEST_F(KivColorTest, PressAfterBackwardDragKeepsTheDirectionBit) {
    SetLines({"abc", "de"});
    Backend.Advance(1000);
    TestInput::Drag(Kiv, 3 * W, H / 2, 0, H / 2);
    EXPECT_TRUE(Kiv->State() & ksBackwards);
    ClickCaret(0, 0);
    EXPECT_TRUE(Kiv->State() & ksBackwards);
    EXPECT_EQ(Kiv->SelStart(), 0);
    EXPECT_EQ(Kiv->SelLength(), 0);
    TestInput::PressKey(VK_END, ssShift);
    EXPECT_EQ(Kiv->SelStart(), 0);
    EXPECT_EQ(Kiv->SelLength(), 3);
    EXPECT_FALSE(Kiv->State() & ksBackwards);
    TestInput::PressKey(VK_LEFT, ssShift);
    EXPECT_EQ(Kiv->SelLength(), 2);
}

TEST_F(KivColorTest, PageKeys) {
    std::vector<std::string> lines(30, "abcdefgh");
    const int page = Kiv->ClientHeight() / H;
    lines[static_cast<size_t>(page)] = "ab";
    lines[29] = "ab";
    SetLines(lines);
    ClickCaret(5, 0);
    // Landing on a line shorter than the column puts the caret at the start of the line after.
    TestInput::PressKey(VK_NEXT);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, page + 1));
    TestInput::PressKey(VK_PRIOR);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 1));
    TestInput::PressKey(VK_PRIOR);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 0));
    // Landing on the last line, shorter than the column: the end of the text, without a repaint
    // and without touching the selection.
    ClickCaret(5, 15);
    TestInput::PressKey(VK_RIGHT, ssShift);
    const int selStart = Kiv->SelStart();
    StartLog();
    TestInput::PressKey(VK_NEXT);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(2, 29));
    EXPECT_EQ(Kiv->SelStart(), selStart);
    EXPECT_EQ(Kiv->SelLength(), 1);
    EXPECT_EQ(Blits(), 0);
}

TEST_F(KivColorTest, BackspaceAndDelete) {
    const struct {
        const char* name;
        TPoint caret;
        int vk;
        unsigned shift;
        const char* text;
        TPoint after;
        bool repaints;
    } cases[] = {
        {"Backspace joins with the line before", {0, 1}, VK_BACK, 0, "abcde", {3, 0}, true},
        {"Backspace removes the character before", {2, 0}, VK_BACK, 0, "ac|de", {1, 0}, true},
        {"Backspace at the start of the text", {0, 0}, VK_BACK, 0, "abc|de", {0, 0}, false},
        {"Delete joins the next line", {3, 0}, VK_DELETE, 0, "abcde", {3, 0}, true},
        {"Delete removes the character after", {1, 1}, VK_DELETE, 0, "abc|d", {1, 1}, true},
        {"Delete at the end of the text", {2, 1}, VK_DELETE, 0, "abc|de", {2, 1}, false},
    };
    for (const auto& c : cases) {
        SetLines({"abc", "de"});
        ClickCaret(c.caret.X, c.caret.Y);
        StartLog();
        TestInput::PressKey(c.vk, c.shift);
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), c.after) << c.name;
        EXPECT_EQ(Blits() > 0, c.repaints) << c.name;
    }
}

TEST_F(KivColorTest, DeletingASelection) {
    for (int vk : {VK_BACK, VK_DELETE}) {
        SetLines({"abc", "de"});
        ClickCaret(1, 0);
        PressKeys({VK_RIGHT, VK_RIGHT, VK_RIGHT}, ssShift);
        TestInput::PressKey(vk);
        EXPECT_EQ(Text(), "ade") << vk;
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(1, 0)) << vk;
        EXPECT_EQ(Kiv->SelLength(), 0);
    }
}

TEST_F(KivColorTest, CtrlAltCharacters) {
    const struct {
        int vk;
        unsigned char byte;
    } table[] = {
        {'0', 125}, {'2', 178}, {'3', 179}, {'7', 123}, {'8', 91},  {'9', 93},  {'A', 198}, {'E', 128},
        {'F', 131}, {'L', 163}, {'M', 181}, {'O', 216}, {'Q', 64},  {'R', 174}, {'T', 153}, {'Y', 165},
        {VK_OEM_PLUS, 126}, {VK_OEM_MINUS, 177}, {VK_OEM_4, 92}, {VK_OEM_102, 124},
    };
    for (const auto& t : table) {
        SetLines({"abc", "de"});
        ClickCaret(1, 0);
        TestInput::PressKey(t.vk, ssCtrl | ssAlt);
        EXPECT_EQ(Text(), std::string("a") + static_cast<char>(t.byte) + "bc|de") << t.vk;
        EXPECT_EQ(Kiv->CaretCol(), 2) << t.vk;
    }
    // Ctrl+Alt+C inserts its byte and then copies the empty selection; Ctrl+Alt+X likewise cuts.
    for (int vk : {'C', 'X'}) {
        SetLines({"abc", "de"});
        ClickCaret(1, 0);
        Clipboard()->SetAsText("before");
        TestInput::PressKey(vk, ssCtrl | ssAlt);
        EXPECT_EQ(Text(), std::string("a") + static_cast<char>(vk == 'C' ? 169 : 215) + "bc|de");
        EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
        EXPECT_EQ(Clipboard()->AsText(), "");
    }
    // Without Alt, or with Alt alone, nothing is inserted.
    SetLines({"abc"});
    ClickCaret(1, 0);
    TestInput::PressKey('Q', ssCtrl);
    TestInput::PressKey('Q', ssAlt);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(KivColorTest, Clipboard) {
    SetLines({"abc", "de"});
    ClickCaret(1, 0);
    Backend.ClearClipboard();
    // Copy with nothing selected puts an empty text there.
    TestInput::PressKey('C', ssCtrl);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "");
    // Paste without a text changes nothing but repaints.
    Backend.ClearClipboard();
    StartLog();
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(Text(), "abc|de");
    EXPECT_GT(Blits(), 0);

    // Shift+Delete and Ctrl+X cut the selection once.
    for (auto cut : std::vector<std::pair<int, unsigned>>{{VK_DELETE, ssShift}, {'X', ssCtrl}}) {
        SetLines({"abc", "de"});
        ClickCaret(1, 0);
        PressKeys({VK_RIGHT, VK_RIGHT}, ssShift);
        TestInput::PressKey(cut.first, cut.second);
        EXPECT_EQ(Clipboard()->AsText(), "bc");
        EXPECT_EQ(Text(), "a|de");
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(1, 0));
    }
    // Shift+Delete without a selection removes a character, then cuts nothing.
    SetLines({"abc", "de"});
    ClickCaret(1, 0);
    TestInput::PressKey(VK_DELETE, ssShift);
    EXPECT_EQ(Text(), "ac|de");
    EXPECT_EQ(Clipboard()->AsText(), "");

    // Ctrl+C copies a selection over a line end as CR LF; Ctrl+V and Shift+Insert paste.
    SetLines({"abc", "de"});
    ClickCaret(2, 0);
    PressKeys({VK_RIGHT, VK_RIGHT, VK_RIGHT}, ssShift);
    TestInput::PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "c\r\nd");
    TestInput::PressKey(VK_END, ssCtrl);
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(Text(), "abc|dec|d");
    // The column grows by the pasted length across its line break: the caret stops at the start
    // of the next line.
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 2));
    TestInput::PressKey(VK_INSERT, ssShift);
    EXPECT_EQ(Text(), "abc|dec|c|dd");
}

// A clipboard that does not take or give a text: every clipboard key reports why to its caller
// and leaves the text, the selection and the caret as they were; a cut removes nothing.
TEST_F(KivColorTest, AFailingClipboardChangesNothing) {
    const std::pair<int, unsigned> keys[] = {
        {'X', ssCtrl}, {VK_DELETE, ssShift}, {'C', ssCtrl}, {'V', ssCtrl}, {VK_INSERT, ssShift}};
    for (auto [key, shift] : keys) {
        SetLines({"abc", "de"});
        ClickCaret(1, 0);
        PressKeys({VK_RIGHT, VK_RIGHT, VK_RIGHT}, ssShift);   // "bc" and the line break
        Backend.SetClipboardText("board");
        Backend.FailClipboard("no clipboard today");
        std::string reason;
        try {
            TestInput::PressKey(key, shift);
        } catch (const EClipboardException& e) {
            reason = e.what();
        }
        Backend.FailClipboard("");
        for (int held : {static_cast<int>(key), static_cast<int>(VK_CONTROL), static_cast<int>(VK_SHIFT)}) TestInput::KeyUp(held);
        EXPECT_EQ(reason, "no clipboard today") << key;
        EXPECT_EQ(Text(), "abc|de") << key;
        EXPECT_EQ(std::make_pair(Kiv->SelStart(), Kiv->SelLength()), std::make_pair(1, 4)) << key;
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 1)) << key;
        EXPECT_EQ(Backend.GetClipboardText(), "board") << key;
    }
}

TEST_F(KivColorTest, TypedCharacters) {
    SetLines({"abc", "de"});
    ClickCaret(1, 0);
    TestInput::Type("xy");
    EXPECT_EQ(Text(), "axybc|de");
    // Backspace removes one character: its character message is dropped.
    TestInput::PressKey(VK_BACK);
    EXPECT_EQ(Text(), "axbc|de");
    // Return breaks the line; Escape inserts its character.
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Text(), "ax|bc|de");
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 1));
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_EQ(Text(), "ax|\x1b" "bc|de");
    // Characters typed with Ctrl held are not inserted.
    TestInput::PressKey('B', ssCtrl);
    EXPECT_EQ(Text(), "ax|\x1b" "bc|de");
    // Typing over a selection replaces it.
    PressKeys({VK_RIGHT, VK_RIGHT}, ssShift);
    TestInput::Type("Z");
    EXPECT_EQ(Text(), "ax|\x1bZ|de");
}

TEST_F(KivColorTest, TabStaysWithTheForm) {
    TKivColor* other = new TKivColor(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(340, 20, 200, 200);
    SetLines({"abc"});
    ClickCaret(1, 0);
    TestInput::PressKey(VK_TAB);
    EXPECT_EQ(Text(), "abc");
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(SendMessage(Kiv->Handle(), WM_GETDLGCODE, 0, 0), 13);
    EXPECT_EQ(SendMessage(Kiv->Handle(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(KivColorTest, MousePressPlacesTheCaret) {
    SetLines({"abc", "de"});
    const struct {
        int x, y;
        TPoint caret;
    } cases[] = {
        {10, 3, {1, 0}},  // (3 + 10) div 7
        {11, 3, {2, 0}},
        {200, 3, {3, 0}},  // clamped to the line's length
        {0, 200, {0, 1}},  // clamped to the last line
        {70, 200, {2, 1}},
        {3, 20, {0, 1}},
    };
    for (const auto& c : cases) {
        Backend.Advance(1000);
        TestInput::Click(Kiv, c.x, c.y);
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), c.caret) << c.x << "," << c.y;
        EXPECT_EQ(Kiv->SelStart(), Kiv->CaretToIndex(c.caret.X, c.caret.Y));
        EXPECT_EQ(Kiv->SelAnchor(), Kiv->SelStart());
        EXPECT_EQ(Kiv->SelLength(), 0);
    }
    EXPECT_TRUE(Kiv->Focused());
    // With Shift held a press still starts a new, empty selection.
    PressKeys({VK_LEFT}, ssShift);
    EXPECT_NE(Kiv->SelLength(), 0);
    Backend.Advance(1000);
    TestInput::KeyDown(VK_SHIFT);
    TestInput::Click(Kiv, 0, 3);
    TestInput::KeyUp(VK_SHIFT);
    EXPECT_EQ(Kiv->SelLength(), 0);
}

TEST_F(KivColorTest, DragSelectsFromTheAnchor) {
    SetLines({"abcdef", "gh"});
    Backend.Advance(1000);
    TestInput::Press(Kiv, 4 * W, 3);
    EXPECT_EQ(Kiv->SelAnchor(), 4);
    TestInput::MoveTo(Kiv, 1 * W, 3);
    EXPECT_EQ(Kiv->SelStart(), 1);
    EXPECT_EQ(Kiv->SelLength(), 3);
    EXPECT_TRUE(Kiv->State() & ksBackwards);
    TestInput::MoveTo(Kiv, 6 * W, 3);
    EXPECT_EQ(Kiv->SelStart(), 4);
    EXPECT_EQ(Kiv->SelLength(), 2);
    EXPECT_FALSE(Kiv->State() & ksBackwards);
    // Below the last line: up to the index CaretToIndex gives, past the end by the column.
    TestInput::MoveTo(Kiv, 0, 40);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 2));
    EXPECT_EQ(Kiv->SelLength(), 12 - 4);
    // Above the control: line -1, and an index equal to the column.
    TestInput::MoveTo(Kiv, 2 * W, -20);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(2, -1));
    EXPECT_EQ(Kiv->SelStart(), 2);
    EXPECT_EQ(Kiv->SelLength(), 2);
    EXPECT_TRUE(Kiv->State() & ksBackwards);
    TestInput::Release(Kiv, 2 * W, -20);
}

TEST_F(KivColorTest, DragPastTheEdgeScrollsTheViewOn) {
    SetLines(std::vector<std::string>(60, "x"));
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    Backend.Advance(1000);
    TestInput::Press(Kiv, 0, 3);
    TestInput::MoveTo(Kiv, 0, -30);
    // Not clamped: the view scrolls before the first line.
    EXPECT_EQ(Kiv->CaretLine(), -2);
    EXPECT_EQ(Kiv->VScroll(), -2 * H);
    TestInput::Release(Kiv, 0, -30);
    // The next press puts the caret back into the text.
    Backend.Advance(1000);
    TestInput::Click(Kiv, 0, 3);
    EXPECT_EQ(Kiv->CaretLine(), 0);
}

TEST_F(KivColorTest, CaretLeftOutsideTheTextByADrag) {
    // Shift alone moves a caret past a line's end to the next line's start, selection untouched.
    SetLines({"abc", "de"});
    Backend.Advance(1000);
    TestInput::Drag(Kiv, 1 * W, 3, 10 * W, 3);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(10, 0));
    const int selLength = Kiv->SelLength();
    StartLog();
    TestInput::PressKey(VK_SHIFT);
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(0, 1));
    EXPECT_EQ(Kiv->SelLength(), selLength);
    EXPECT_GT(Blits(), 0);

    // Dragged straight up from the first line: a caret above the text with nothing selected.
    // Ctrl+V inserts before the key-down brings the caret back; the caret lands after the text.
    auto dragAbove = [this] {
        SetLines({"abc", "de"});
        Backend.Advance(1000);
        TestInput::Press(Kiv, 2 * W, 3);
        TestInput::MoveTo(Kiv, 2 * W, -20);
        TestInput::Release(Kiv, 2 * W, -20);
        ASSERT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(2, -1));
        ASSERT_EQ(Kiv->SelLength(), 0);
    };
    // (Ctrl goes down before the drag: its own key-down would bring the caret back first.)
    TestInput::KeyDown(VK_CONTROL);
    dragAbove();
    Clipboard()->SetAsText("!");
    TestInput::PressKey('V');
    TestInput::KeyUp(VK_CONTROL);
    EXPECT_EQ(Text(), "ab!c|de");
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(3, 0));
    // A character that comes without a key-down (one the keyboard map lacks) does the same.
    dragAbove();
    WinInput::Char(0xE9);
    DispatchPendingMessages();
    EXPECT_EQ(Text(), "ab\xE9" "c|de");
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(3, 0));
}

TEST_F(KivColorTest, CaretOutsideAfterTheHostReplacesTheLines) {
    // The host puts fewer lines straight into the list: the caret at (4, 2) lies below them.
    auto replace = [this] {
        SetLines({"one", "two", "three"});
        ClickCaret(4, 2);
        TStringList fewer;
        fewer.Add("x");
        Kiv->Lines()->Assign(&fewer);
    };
    const struct {
        int vk;
        unsigned shift;
        const char* text;
        TPoint caret;
    } cases[] = {
        {VK_END, 0, "x", {1, 0}},
        {VK_BACK, 0, "", {0, 0}},   // at the end of the text
        {VK_DELETE, 0, "x", {1, 0}},
        {'V', ssCtrl, "x|!", {1, 1}},  // appended, the caret after it
    };
    for (const auto& c : cases) {
        // Ctrl is held from before, or its own key-down would bring the caret back first.
        if (c.shift & ssCtrl) TestInput::KeyDown(VK_CONTROL);
        replace();
        Clipboard()->SetAsText("!");
        TestInput::PressKey(c.vk);
        if (c.shift & ssCtrl) TestInput::KeyUp(VK_CONTROL);
        EXPECT_EQ(Text(), c.text) << c.vk;
        EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), c.caret) << c.vk;
    }
    // An emptied list counts as one empty line.
    Kiv->Lines()->Clear();
    TestInput::Type("y");
    EXPECT_EQ(Text(), "y");
    EXPECT_EQ(Point(Kiv->CaretCol(), Kiv->CaretLine()), Point(1, 0));
}
