// The single-line edit as a person uses it, and as the value list drives it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/controls/Clipboard.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// Drives a single-line edit on a shown form through simulated keys, mouse gestures and clipboard
// access, then checks its text, selection, scrolling, size and painting. The constructor places
// the edit, hooks a change counter to it and shows the form; a test that types first calls Focus,
// because keys go to whichever control has the focus. Expected numbers follow from the caret's
// position after the preceding step, so the order of the steps within a test matters. Tests that
// need a second control to hold the focus add a button below the edit.
class EditTest : public StdCtrlsTest {
protected:
    EditTest() {
        Edit = Make<TEdit>(20, 20, 100, 21);
        Edit->OnChange = [this](TObject*) { ++Changes; };
        ShowForm();
    }
    // The pending messages are worked off here so that everything the focus change sets going is
    // done before the first key arrives.
    void Focus() {
        Edit->SetFocus();
        DispatchPendingMessages();
    }
    TEdit* Edit;
    int Changes = 0;
};

TEST_F(EditTest, OnKeyDownSeesUpAndDownAndTheKeyStillReachesTheEdit) {
    std::vector<std::pair<WORD, TShiftState>> seen;
    // The key comes by reference, so a handler can change or clear what the edit gets to see
    // afterwards.
    Edit->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
        EXPECT_EQ(sender, Edit);
        // The Shift key is left out so that the indices below count only the keys under test: End
        // is 0, Up is 1, Shift+Down is 2 and Shift+Left is 3.
        if (key != VK_SHIFT)
            seen.emplace_back(key, shift);
        if (key == VK_UP)
            Edit->SetText("replaced by the handler");   // as the value list does on a row change
    };
    Edit->SetText("abc");
    Focus();
    TestInput::PressKey(VK_END);
    TestInput::PressKey(VK_UP);
    TestInput::PressKey(VK_DOWN, ssShift);
    TestInput::PressKey(VK_LEFT, ssShift);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1], std::make_pair(WORD(VK_UP), TShiftState(0)));
    EXPECT_EQ(seen[2].first, VK_DOWN);
    EXPECT_TRUE(seen[2].second & ssShift);
    EXPECT_EQ(Edit->Text(), "replaced by the handler");
    // End had put the caret at 3 in "abc"; the handler's SetText during Up moved it to 0, and
    // neither Up, Shift+Down nor Shift+Left takes it further.
    EXPECT_EQ(Edit->SelStart(), 0) << "setting the text put the caret at its start";
    // The keys went on to the edit: Shift+Left from the start selects nothing, End moved the caret.
    EXPECT_EQ(Edit->SelLength(), 0);
    TestInput::PressKey(VK_END, ssShift);
    // The whole of "replaced by the handler" is 23 characters, selected from the anchor at 0.
    EXPECT_EQ(Edit->SelLength(), 23);

    // A handler that clears the key keeps it from the edit.
    Edit->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_HOME)
            key = 0;
    };
    TestInput::PressKey(VK_HOME);
    // Had Home reached the edit, it would have dropped the selection; an unchanged 23 shows that
    // it did not.
    EXPECT_EQ(Edit->SelLength(), 23);
}

TEST_F(EditTest, TypingEditingKeysAndOneChangeEach) {
    Focus();
    TestInput::Type("hello");
    EXPECT_EQ(Edit->Text(), "hello");
    EXPECT_EQ(Changes, 5);
    // From the end of "hello" two steps left put the caret at 3. Backspace removes the first l and
    // Delete the second, which leaves "heo" with the caret at 2. Each removal is one change: 5 + 2
    // = 7.
    TestInput::PressKey(VK_LEFT);
    TestInput::PressKey(VK_LEFT);
    TestInput::PressKey(VK_BACK);
    TestInput::PressKey(VK_DELETE);
    EXPECT_EQ(Edit->Text(), "heo");
    EXPECT_EQ(Changes, 7);
    TestInput::PressKey(VK_RETURN);
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_EQ(Edit->Text(), "heo") << "a single line takes no line break";
    EXPECT_EQ(Changes, 7);
    // With the caret at 2, Shift+Home selects "he", and the X typed over it gives "Xo" with the
    // caret behind the X.
    TestInput::PressKey(VK_HOME, ssShift);
    TestInput::Type("X");
    EXPECT_EQ(Edit->Text(), "Xo");
    EXPECT_EQ(Edit->SelStart(), 1);
}

TEST_F(EditTest, ClipboardKeys) {
    struct Case {
        const char* name;
        int key;
        unsigned shift;
        const char* text;        // after the key, with "Hello world" and "world" selected
        const char* clipboard;   // after the key ("board" before it)
    };
    const Case cases[] = {
        {"Ctrl+C", 'C', ssCtrl, "Hello world", "world"},
        {"Ctrl+Insert", VK_INSERT, ssCtrl, "Hello world", "world"},
        {"Ctrl+X", 'X', ssCtrl, "Hello ", "world"},
        {"Shift+Delete", VK_DELETE, ssShift, "Hello ", "world"},
        {"Ctrl+V", 'V', ssCtrl, "Hello board", "board"},
        {"Shift+Insert", VK_INSERT, ssShift, "Hello board", "board"},
    };
    Focus();
    for (const Case& c : cases) {
        Edit->SetText("Hello world");
        // The start is set before the length: 6 and 5 mark "world" in "Hello world".
        Edit->SetSelStart(6);
        Edit->SetSelLength(5);
        // Filled anew for each case, since "world" left over from an earlier copy would make a
        // copy that does nothing look right.
        Clipboard()->SetAsText("board");
        TestInput::PressKey(c.key, c.shift);
        EXPECT_EQ(Edit->Text(), c.text) << c.name;
        EXPECT_EQ(Clipboard()->AsText(), c.clipboard) << c.name;
    }
    // A paste of several lines takes the first.
    Edit->SetText("");
    Clipboard()->SetAsText("first\r\nsecond");
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(Edit->Text(), "first");
}

TEST_F(EditTest, AFailingClipboardChangesNothing) {
    Focus();
    for (auto [key, shift] : {std::pair<int, unsigned>{'X', ssCtrl}, {VK_DELETE, ssShift}, {'V', ssCtrl}}) {
        Edit->SetText("Hello world");
        Edit->SetSelStart(6);
        Edit->SetSelLength(5);
        Clipboard()->SetAsText("board");
        Backend.FailClipboard("no clipboard today");
        EXPECT_THROW(TestInput::PressKey(key, shift), EClipboardException) << key;
        // The failure is lifted before the checks, because they read the clipboard themselves.
        Backend.FailClipboard("");
        // The exception cuts PressKey short, so keys may still count as held. Releasing the key
        // and both modifiers keeps them from colouring the next round.
        for (int held : {static_cast<int>(key), static_cast<int>(VK_CONTROL), static_cast<int>(VK_SHIFT)}) TestInput::KeyUp(held);
        EXPECT_EQ(Edit->Text(), "Hello world") << key;
        EXPECT_EQ(Edit->SelText(), "world") << key;
        EXPECT_EQ(Clipboard()->AsText(), "board") << key;
    }
}

TEST_F(EditTest, ShiftSelectionHomeEndAndMaxLength) {
    Edit->SetText("one two three");
    Focus();
    TestInput::PressKey(VK_HOME);
    // The anchor stays at 0 through all three selections: the word step goes to 4, past the blank,
    // Shift+End to 13, and Shift+Left back to 12.
    TestInput::PressKey(VK_RIGHT, ssShift | ssCtrl);
    EXPECT_EQ(Edit->SelText(), "one ");
    TestInput::PressKey(VK_END, ssShift);
    EXPECT_EQ(Edit->SelText(), "one two three");
    TestInput::PressKey(VK_LEFT, ssShift);
    EXPECT_EQ(Edit->SelText(), "one two thre");
    // The limit is set while 13 characters are in the edit, so the text is emptied before typing.
    // Of the seven letters typed the last two are refused.
    Edit->SetMaxLength(5);
    Edit->SetText("");
    TestInput::Type("abcdefg");
    EXPECT_EQ(Edit->Text(), "abcde");
}

TEST_F(EditTest, MouseDragDoubleClickAndOnDblClick) {
    Edit->SetText("first second third");
    int dblClicks = 0;
    Edit->OnDblClick = [&](TObject*) {
        ++dblClicks;
        EXPECT_EQ(Edit->SelText(), "second") << "the word is selected before OnDblClick";
    };
    const int y = Edit->ClientHeight() / 2;
    // Character 8 is the c of "second", which starts at 6, so two pixels further right is well
    // inside the word.
    const TPoint second = Edit->PosFromChar(8);
    TestInput::DoubleClick(Edit, second.X + 2, y);
    EXPECT_EQ(dblClicks, 1);
    EXPECT_EQ(Edit->SelText(), "second");
    // Time passes so that the press that starts the drag is not taken as a continuation of the
    // double click.
    Backend.Advance(1000);
    const TPoint a = Edit->PosFromChar(0);
    const TPoint b = Edit->PosFromChar(5);
    TestInput::Drag(Edit, a.X, y, b.X, y);
    EXPECT_EQ(Edit->SelText(), "first");
}

TEST_F(EditTest, EnteringByKeyboardSelectsAllByMouseDoesNot) {
    auto* before = Make<TButton>(20, 60, 75, 25);
    Edit->SetText("some text");
    before->SetFocus();
    DispatchPendingMessages();
    // The button and the edit are the two controls the tests put on the form, so Tab on the button
    // comes round to the edit.
    TestInput::PressKey(VK_TAB);
    ASSERT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->SelLength(), 9);
    before->SetFocus();
    DispatchPendingMessages();
    ClickAt(Edit, Edit->PosFromChar(4).X, 5);
    EXPECT_EQ(Edit->SelLength(), 0);
    EXPECT_EQ(Edit->SelStart(), 4);
}

TEST_F(EditTest, HorizontalScrollingKeepsTheCaretVisible) {
    Focus();
    const TRect area = Edit->TextArea();
    TestInput::Type("a long text that does not fit into the edit at all");
    EXPECT_GT(Edit->HorzOffset(), 0);
    const TPoint caret = GetCaretState().Pos;
    // The caret has to lie in the half-open range from Left up to, but not including, Right.
    EXPECT_GE(caret.X, area.Left);
    EXPECT_LT(caret.X, area.Right);
    TestInput::PressKey(VK_HOME);
    EXPECT_EQ(Edit->HorzOffset(), 0);
    EXPECT_EQ(GetCaretState().Pos.X, area.Left);
    TestInput::PressKey(VK_END);
    TestInput::PressKey(VK_BACK);
    EXPECT_LE(Edit->PosFromChar(Edit->GetTextLen()).X, area.Right) << "no empty space scrolled in";
}

TEST_F(EditTest, BorderStyleAndAutoSize) {
    const int lineHeight = Edit->LineHeight();
    // The 8 pixels are a two-pixel edge above and below plus 4 inside it, which is why the client
    // height just below is the line height plus 4.
    EXPECT_EQ(Edit->Height(), lineHeight + 8) << "a bordered edit fits its font";
    EXPECT_EQ(Edit->ClientHeight(), lineHeight + 4);
    Edit->SetBorderStyle(TBorderStyle::bsNone);
    DispatchPendingMessages();
    EXPECT_EQ(Edit->Height(), lineHeight);
    EXPECT_EQ(Edit->ClientWidth(), Edit->Width()) << "no bevel";
    Edit->SetHeight(13);
    Edit->Font()->SetName("Courier New");
    Edit->Font()->SetHeight(-20);
    EXPECT_EQ(Edit->Height(), Edit->LineHeight()) << "height follows the font";
    EXPECT_GT(Edit->LineHeight(), lineHeight);
    // With AutoSize off the font no longer sets the height, so the 40 outlives the smaller font.
    Edit->SetAutoSize(false);
    Edit->SetHeight(40);
    Edit->Font()->SetHeight(-11);
    EXPECT_EQ(Edit->Height(), 40);
}

TEST_F(EditTest, SelectionPaintsInTheHighlightColoursOnlyWhileFocused) {
    Edit->SetText("select");
    Edit->SelectAll();
    auto* other = Make<TButton>(20, 60, 75, 25);
    other->SetFocus();
    DispatchPendingMessages();
    TGdiLog log;
    Edit->Repaint();
    // The first drawing of the word decides, so the records must be cleared before the second
    // repaint, or the unfocused drawing would answer again.
    auto highlighted = [&log] {
        for (const TGdiRecord& r : log.Records)
            if (r.kind == TGdiRecord::Text && r.text == "select")
                return r.textColor == clHighlightText;
        return false;
    };
    EXPECT_FALSE(highlighted());
    Focus();
    log.Records.clear();
    Edit->Repaint();
    EXPECT_TRUE(highlighted());
    const TPoint p = Edit->PosFromChar(1);
    EXPECT_EQ(PixelAt(Edit, p.X, p.Y + 1), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
