// The memo as a person uses it: typing, line breaks, selection, clipboard, scrolling, Lines.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/controls/Clipboard.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// Every test gets a fresh memo on a shown form. Keyboard tests call Focus() before the first key,
// because key input goes to the focused control; tests that work through the memo's methods or the
// mouse can do without it.
class MemoTest : public StdCtrlsTest {
protected:
    MemoTest() {
        Memo = Make<TMemo>(10, 10, 200, 120);
        // This handler runs for typed and programmed changes alike. A test that sets up text and
        // counts afterwards must therefore reset Changes or compare with a saved count, or the
        // setup is counted too.
        Memo->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, Memo);
            ++Changes;
        };
        ShowForm();
    }
    // The queue is drained here so that messages posted by the focus change are handled before the
    // first key or check.
    void Focus() {
        Memo->SetFocus();
        DispatchPendingMessages();
    }
    TMemo* Memo;
    int Changes = 0;
};

// The steps build on each other: each one starts from the text and caret the step before left.
// Offsets count characters in Text(), where a line break is CR LF and takes two, so in "ab\r\ncd"
// the letter c is at 4 and the end is 6.
TEST_F(MemoTest, TypingReturnBackspaceShiftDownAndPasteGiveTextSelectionAndOneChangeEach) {
    Focus();
    TestInput::Type("ab");
    EXPECT_EQ(Changes, 2);
    TestInput::PressKey(VK_RETURN);
    TestInput::Type("cd");
    EXPECT_EQ(Memo->Text(), "ab\r\ncd");
    EXPECT_EQ(Memo->SelStart(), 6) << "CR LF counts two";
    EXPECT_EQ(Changes, 5);

    // Backspace at the start of a line joins it to the line before.
    TestInput::PressKey(VK_HOME);
    EXPECT_EQ(Memo->SelStart(), 4);
    TestInput::PressKey(VK_BACK);
    EXPECT_EQ(Memo->Text(), "abcd");
    EXPECT_EQ(Memo->SelStart(), 2);
    EXPECT_EQ(Changes, 6);

    // Shift+Down from the middle of the first line selects to the same column below.
    TestInput::PressKey(VK_RETURN);
    TestInput::PressKey(VK_END);
    // The typed \r acts as the Return key, so this adds a third line.
    TestInput::Type("\r" "efg");
    EXPECT_EQ(Memo->Text(), "ab\r\ncd\r\nefg");
    // The count is saved because the three steps above have raised OnChange several times; the
    // checks below look only at what is added from here.
    const int changesBefore = Changes;
    // Caret positions are column first, then line, both from 0. Point(1, 0) is offset 1, and one
    // row down at column 1 is offset 5, which makes the selection 5 - 1 = 4 characters long: b,
    // CR, LF, c.
    Memo->SetCaretPos(Point(1, 0));
    TestInput::PressKey(VK_DOWN, ssShift);
    EXPECT_EQ(Memo->SelStart(), 1);
    EXPECT_EQ(Memo->SelLength(), 4);
    EXPECT_EQ(Memo->SelText(), "b\r\nc");
    EXPECT_EQ(Memo->CaretPos(), Point(1, 1));
    EXPECT_EQ(Changes, changesBefore) << "selecting changes nothing";

    // A paste replaces the selection with the clipboard's lines in one change.
    Clipboard()->SetAsText("X\r\nY");
    // The four selected characters give way to the four pasted ones, so the caret lands at 1 + 4 =
    // 5, just after Y. Removing the selection and inserting the text must count as one change, not
    // two.
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(Memo->Text(), "aX\r\nYd\r\nefg");
    EXPECT_EQ(Memo->SelStart(), 5);
    EXPECT_EQ(Memo->SelLength(), 0);
    EXPECT_EQ(Changes, changesBefore + 1);
}

// Three calls change the text: SetText, Add and SetSelText. Moving the selection in between raises
// nothing, which is why the count is 3 and not 5.
TEST_F(MemoTest, ProgramChangesRaiseOnChangeToo) {
    Memo->SetText("one");
    Memo->Lines()->Add("two");
    Memo->SetSelStart(0);
    Memo->SetSelLength(3);
    Memo->SetSelText("1");
    EXPECT_EQ(Memo->Text(), "1\r\ntwo\r\n");
    EXPECT_EQ(Changes, 3);
    Memo->SetText(Memo->Text());
    EXPECT_EQ(Changes, 3) << "setting the same text is no change";
}

// The TStrings object holds no separate copy to keep in step: edits through it show in Text(), and
// SetText shows in it at once, through the same pointer. A break at the end of the text closes the
// last line and does not open an empty one in Count().
TEST_F(MemoTest, LinesIsAViewOfTheText) {
    TStrings* lines = Memo->Lines();
    EXPECT_EQ(lines->Count(), 0);
    lines->Add("alpha");
    lines->Add("beta");
    EXPECT_EQ(Memo->Text(), "alpha\r\nbeta\r\n") << "every added line ends with a line break";
    EXPECT_EQ(lines->Count(), 2) << "no empty line after the final break";
    // Indexes refer to the list as it stands at each call. After the insert the lines are alpha,
    // mid, beta, so Delete(2) removes beta.
    lines->Insert(1, "mid");
    lines->Put(0, "ALPHA");
    lines->Delete(2);
    EXPECT_EQ(Memo->Text(), "ALPHA\r\nmid\r\n");
    EXPECT_EQ(lines->Text(), "ALPHA\r\nmid\r\n");

    // This text has no final break, yet y counts as a line. Add must first close it, or z would be
    // joined on as "yz".
    Memo->SetText("x\r\ny");
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Get(1), "y");
    lines->Add("z");
    EXPECT_EQ(Memo->Text(), "x\r\ny\r\nz\r\n") << "the last line is ended before the new one";
    lines->Delete(2);
    lines->Delete(1);
    EXPECT_EQ(Memo->Text(), "x\r\n");
    // One line is left, so index 1 is the first one out of range; Get and Delete both report this
    // by throwing and leave the text alone.
    EXPECT_THROW(lines->Get(1), EListError);
    EXPECT_THROW(lines->Delete(5), EListError);

    // Changes inside an update bracket reach OnChange once.
    Changes = 0;
    // Between BeginUpdate and EndUpdate the changes are only remembered, and the closing call
    // reports them together. The five new lines join the remaining "x", which gives 6.
    lines->BeginUpdate();
    for (int i = 0; i < 5; ++i)
        lines->Add("line");
    EXPECT_EQ(Changes, 0);
    lines->EndUpdate();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(lines->Count(), 6);
}

// Adding many lines at once (as a description's Lines.Strings are read) must leave what adding
// them one by one inside an update bracket leaves: the text, the lines, the caret, one change.
TEST_F(MemoTest, AddingLinesAtOnceEqualsAddingThemOneByOne) {
    // The second memo is the reference: it takes the same strings through single Add calls, while
    // Memo takes them through AddStrings.
    TMemo* other = Make<TMemo>(220, 10, 150, 120);
    int otherChanges = 0;
    other->OnChange = [&](TObject*) { ++otherChanges; };
    // The pieces put lone CR, lone LF and CR LF inside and at the ends of items, so one added
    // string can hold several lines or end in half a break. Two pieces are joined per item, and
    // "\r" followed by "\n" forms a full break.
    const char* const pieces[] = {"", "a", "begin", "x := 1;", "\r", "\n", "\r\n", "a\rb", "c\nd", "tail\r"};
    // A fixed seed makes the sequence repeat from run to run, so a failing round can be
    // reproduced. The shift drops the low 16 bits, which in a generator of this kind repeat with
    // short periods.
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // The starting texts cover an empty memo, a last line without a break, one closed by a break,
    // several lines, and a single empty line.
    for (const char* start : {"", "x", "x\r\n", "a\r\nb", "\r\n"}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<AnsiString> items;
            // A list has 0 to 11 items, so adding nothing at all is covered too. The order in
            // which the two next() calls of an item run is up to the compiler, but both memos are
            // given the same finished list.
            for (int i = 0, n = static_cast<int>(next() % 12); i < n; ++i)
                items.emplace_back(AnsiString(pieces[next() % std::size(pieces)]) + pieces[next() % std::size(pieces)]);
            Memo->SetText(start);
            other->SetText(start);
            // The counters are cleared after SetText, because setting the start text may itself
            // raise OnChange, depending on what the round before left.
            Changes = otherChanges = 0;
            Memo->Lines()->AddStrings(items);
            other->Lines()->BeginUpdate();
            for (const AnsiString& s : items)
                other->Lines()->Add(s);
            other->Lines()->EndUpdate();
            // The start text is wrapped in std::string so that the failure message shows it
            // quoted, with its control characters as escapes.
            SCOPED_TRACE(::testing::Message() << "start " << ::testing::PrintToString(std::string(start)) << ", round " << round);
            EXPECT_EQ(Memo->Text(), other->Text());
            EXPECT_EQ(Memo->Lines()->Count(), other->Lines()->Count());
            EXPECT_EQ(Memo->SelStart(), other->SelStart());
            EXPECT_EQ(Changes, otherChanges);
        }
    }
}

// The lines start at offsets 0, 12 and 20, and the text ends at 35. Wrapping is off so that Home,
// End, Up and Down work on whole lines whatever the memo's width.
TEST_F(MemoTest, NavigationKeysAndShiftSelection) {
    Memo->SetWordWrap(false);
    Memo->SetText("first line\r\nsecond\r\nthird line here");
    Focus();
    // One key press and the selection expected after it. selStart is the lower end whichever way
    // the selection was made: after the last row the caret is at 18 and the fixed end at 31, so
    // the result is 18 with length 13.
    struct Case {
        int key;
        unsigned shift;
        int selStart, selLength;
    };
    // From the start, each key in turn.
    const Case cases[] = {
        {VK_END, 0, 10, 0},            // end of "first line"
        {VK_DOWN, 0, 18, 0},           // "second" is shorter: its end
        {VK_DOWN, 0, 30, 0},           // back to column 10 on the third line
        {VK_HOME, ssShift, 20, 10},    // Shift+Home selects to the line start
        {VK_LEFT, 0, 20, 0},           // Left collapses to the selection's start
        {VK_RIGHT, ssCtrl, 26, 0},     // the next word
        {VK_HOME, ssCtrl, 0, 0},
        {VK_END, ssCtrl | ssShift, 0, 35},
        {VK_RIGHT, 0, 35, 0},          // Right collapses to the end
        {VK_LEFT, ssCtrl, 31, 0},      // start of "here"
        {VK_UP, ssShift, 18, 13},      // column 11 of "second" is its end
    };
    // The rows are one continuous walk, so their order matters. The wanted column outlives a short
    // line: End sets column 10, Down stops at 18 because "second" has only 6 characters, and the
    // next Down returns to 20 + 10 = 30.
    for (const Case& c : cases) {
        TestInput::PressKey(c.key, c.shift);
        EXPECT_EQ(Memo->SelStart(), c.selStart) << "key " << c.key << " shift " << c.shift;
        EXPECT_EQ(Memo->SelLength(), c.selLength) << "key " << c.key << " shift " << c.shift;
    }
}

// Both key families are used here, Ctrl+C, Ctrl+X and Ctrl+V's older partner Shift+Insert, with
// Shift+Delete for cutting.
TEST_F(MemoTest, ClipboardKeysAndUndo) {
    Memo->SetText("hello world");
    Focus();
    Memo->SetSelStart(0);
    Memo->SetSelLength(5);
    TestInput::PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "hello");
    TestInput::PressKey(VK_END);
    TestInput::PressKey(VK_INSERT, ssShift);
    EXPECT_EQ(Memo->Text(), "hello worldhello");
    // Offsets 5 to 11 hold " world" with its leading blank, between the original "hello" and the
    // pasted one.
    Memo->SetSelStart(5);
    Memo->SetSelLength(6);
    TestInput::PressKey(VK_DELETE, ssShift);
    EXPECT_EQ(Memo->Text(), "hellohello");
    EXPECT_EQ(Clipboard()->AsText(), " world");
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Memo->Text(), "hello worldhello") << "undo puts the cut text back";
    // The memo keeps a single undo step, and undoing swaps it with the present state, so a
    // repeated Ctrl+Z goes back and forth between two texts.
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Memo->Text(), "hellohello") << "a second undo undoes the undo";
    Memo->SetSelStart(0);
    Memo->SetSelLength(5);
    TestInput::PressKey('X', ssCtrl);
    EXPECT_EQ(Memo->Text(), "hello");
    // The cut above left "hello" on the clipboard. A copy with an empty selection must do nothing,
    // as storing the empty string would lose that text.
    TestInput::PressKey(VK_INSERT, ssCtrl);   // nothing selected: the clipboard keeps its text
    EXPECT_EQ(Clipboard()->AsText(), "hello");
    TestInput::PressKey('A', ssCtrl);
    EXPECT_EQ(Memo->SelLength(), 5);
}

// Typing, deleting and pasting are refused, while selecting and copying still work. The clipboard
// holds "pasted" before the final copy, so finding "fixed" there shows that Ctrl+C really ran.
TEST_F(MemoTest, ReadOnlyMemoMovesAndCopiesButDoesNotChange) {
    Memo->SetText("fixed");
    Memo->SetReadOnly(true);
    Focus();
    TestInput::Type("x\r");
    TestInput::PressKey(VK_BACK);
    TestInput::PressKey(VK_DELETE);
    Clipboard()->SetAsText("pasted");
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(Memo->Text(), "fixed");
    TestInput::PressKey(VK_END, ssShift);
    TestInput::PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "fixed");
}

// With WantTabs off, the key serves the form's focus order and the text stays empty; with it on,
// the memo keeps the focus and inserts a tab character.
TEST_F(MemoTest, TabsGoToTheMemoOnlyWhenItWantsThem) {
    TButton* next = Make<TButton>(10, 200, 75, 25);
    Focus();
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(next->Focused()) << "Tab moves on";
    EXPECT_EQ(Memo->Text(), "");
    Memo->SetWantTabs(true);
    Focus();
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(Memo->Focused());
    EXPECT_EQ(Memo->Text(), "\t");
}

// Points are taken from PosFromChar, so the test does not depend on the font's character widths.
// Half a line height is added to Y to hit the middle of a row and not its upper edge.
TEST_F(MemoTest, MouseClickDragAndDoubleClick) {
    Memo->SetWordWrap(false);
    Memo->SetText("alpha beta\r\ngamma delta");
    const int h = Memo->LineHeight();
    // A click places the caret at the nearest character boundary.
    const TPoint gamma = Memo->PosFromChar(Memo->Text().find("gamma"));
    ClickAt(Memo, gamma.X + 1, gamma.Y + h / 2);
    EXPECT_TRUE(Memo->Focused()) << "a click focuses the memo";
    EXPECT_EQ(Memo->SelStart(), 12);
    EXPECT_EQ(Memo->SelLength(), 0);

    // A drag selects from the press to the release.
    const TPoint beta = Memo->PosFromChar(6);
    const TPoint delta = Memo->PosFromChar(18);
    TestInput::Drag(Memo, beta.X, beta.Y + h / 2, delta.X, delta.Y + h / 2);
    // Advancing the clock separates the gestures, since presses close together in time and place
    // can be taken for a double click.
    Backend.Advance(1000);
    EXPECT_EQ(Memo->SelStart(), 6);
    EXPECT_EQ(Memo->SelLength(), 12);

    // A double click selects the word under the pointer.
    const TPoint mid = Memo->PosFromChar(20);
    TestInput::DoubleClick(Memo, mid.X, mid.Y + h / 2);
    EXPECT_EQ(Memo->SelText(), "delta");

    // Shift+click extends from the caret.
    Backend.Advance(1000);
    Memo->SetSelStart(0);
    // Shift is held down across the click and must be let go afterwards, or later input would
    // still count as shifted. The selection runs from the caret at 0 to the boundary before "beta"
    // at 6.
    TestInput::KeyDown(VK_SHIFT);
    TestInput::Click(Memo, beta.X, beta.Y + h / 2);
    TestInput::KeyUp(VK_SHIFT);
    EXPECT_EQ(Memo->SelText(), "alpha ");
}

TEST_F(MemoTest, CaretWhileFocused) {
    Memo->SetText("abc");
    TButton* other = Make<TButton>(10, 200, 75, 25);
    other->SetFocus();
    DispatchPendingMessages();
    EXPECT_EQ(GetCaretState().Window, nullptr);
    Focus();
    // This is a snapshot; the checks after later steps call GetCaretState() again to see the moved
    // or removed caret.
    const TCaretState caret = GetCaretState();
    EXPECT_EQ(caret.Window, Memo->Handle());
    EXPECT_EQ(caret.Width, 1);
    EXPECT_EQ(caret.Height, Memo->LineHeight());
    EXPECT_GT(caret.ShowCount, 0);
    TestInput::PressKey(VK_END);
    EXPECT_EQ(GetCaretState().Pos, Memo->PosFromChar(3));
    other->SetFocus();
    DispatchPendingMessages();
    EXPECT_EQ(GetCaretState().Window, nullptr) << "the caret goes with the focus";
}

TEST_F(MemoTest, WordWrapIsOnByDefaultAndBreaksAfterBlanks) {
    EXPECT_TRUE(Memo->WordWrap());
    Memo->SetText("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm");
    const TRect area = Memo->TextArea();
    // Every row fits the width, no word is cut, and the rows cover the text.
    const TEditText& text = Memo->Buffer();
    int rows = 0;
    // Each character's left edge must lie within the text area. The row number comes from Y: a
    // character at area.Top is in row 1, one two line heights lower in row 3.
    for (int i = 0; i < text.Length(); ++i) {
        const TPoint p = Memo->PosFromChar(i);
        EXPECT_LT(p.X, area.Right) << i;
        rows = std::max(rows, (p.Y - area.Top) / Memo->LineHeight() + 1);
    }
    EXPECT_GT(rows, 1);
    EXPECT_EQ(Memo->Lines()->Count(), 1) << "wrapping does not make lines";
    Memo->SetWordWrap(false);
    // Without wrapping even the position after the last character is on the top row.
    EXPECT_EQ(Memo->PosFromChar(text.Length()).Y, area.Top);
}

TEST_F(MemoTest, ScrollBarPositionsAreTheFirstVisibleLineAndThePixelOffset) {
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(TScrollStyle::ssBoth);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + (i == 5 ? std::string(100, 'w') : "") + "\r\n";
    Memo->SetText(text);
    Focus();
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), 0);
    const int visible = Memo->TextArea().Height() / Memo->LineHeight();
    // The caret ends on row visible + 3, and the view moves just far enough to show it as the last
    // full row: visible + 3 - visible + 1 = 4.
    for (int i = 0; i < visible + 3; ++i)
        TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(Memo->TopRow(), 4);
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), 4);
    // The caret on the long line's end scrolls the text left by whole pixels.
    Memo->SetCaretPos(Point(0, 5));
    TestInput::PressKey(VK_END);
    const int offset = GetScrollPos(Memo->Handle(), SB_HORZ);
    EXPECT_GT(offset, 0);
    EXPECT_EQ(offset, Memo->HorzOffset());
    const TPoint caret = Memo->PosFromChar(Memo->SelStart());
    EXPECT_GE(caret.X, Memo->TextArea().Left);
    EXPECT_LT(caret.X, Memo->TextArea().Right);
    // The wheel and the bar's messages scroll without moving the caret.
    const int selStart = Memo->SelStart();
    // One wheel notch down moves three rows, from 4 to 7; the line-up message then takes one back.
    // SB_BOTTOM stops at 41 - visible, where the last row is at the bottom of the view.
    TestInput::Wheel(Memo, 20, 20, -1);
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), 7);
    SendMessage(Memo->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Memo->TopRow(), 6);
    SendMessage(Memo->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Memo->TopRow(), 41 - visible);
    EXPECT_EQ(Memo->SelStart(), selStart);
}

TEST_F(MemoTest, WithoutScrollBarsTheBarPositionsStayZero) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "row\r\n";
    Memo->SetText(text);
    Focus();
    TestInput::PressKey(VK_END, ssCtrl);
    EXPECT_GT(Memo->TopRow(), 0) << "the memo still scrolls to the caret";
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), 0);
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_HORZ), 0);
}

// With the caret at column 0 on row 0, Page Down moves caret and view by the same number of rows.
// The unshifted Page Up counts from the caret at 2 * visible, not from the selection's start, and
// drops the selection.
TEST_F(MemoTest, PageKeysMoveByTheVisibleRows) {
    Memo->SetWordWrap(false);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i) + "\r\n";
    Memo->SetText(text);
    Focus();
    const int visible = Memo->TextArea().Height() / Memo->LineHeight();
    TestInput::PressKey(VK_NEXT);
    EXPECT_EQ(Memo->CaretPos().Y, visible);
    EXPECT_EQ(Memo->TopRow(), visible);
    TestInput::PressKey(VK_NEXT, ssShift);
    EXPECT_EQ(Memo->CaretPos().Y, 2 * visible);
    EXPECT_EQ(Memo->SelStart(), Memo->Buffer().LineStart(visible));
    TestInput::PressKey(VK_PRIOR);
    EXPECT_EQ(Memo->CaretPos().Y, visible);
    EXPECT_EQ(Memo->SelLength(), 0);
}

// Ten thousand lines: every edit touches one line, and the view follows the caret.
TEST_F(MemoTest, TenThousandLinesStayEditable) {
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "line number " + std::to_string(i) + " of the long text\r\n";
    Memo->SetText(text);
    Focus();
    TestInput::PressKey(VK_END, ssCtrl);
    EXPECT_EQ(Memo->CaretPos(), Point(0, 10000));
    for (int i = 0; i < 50; ++i)
        TestInput::PressKey(VK_UP, ssShift);
    TestInput::Type("replaced");
    EXPECT_EQ(Memo->Lines()->Count(), 9951);
    EXPECT_EQ(Memo->Lines()->Get(9950), "replaced");
    Memo->SetCaretPos(Point(4, 5000));
    TestInput::Type("\r");
    EXPECT_EQ(Memo->Lines()->Get(5000), "line");
    EXPECT_EQ(Memo->Lines()->Get(5001), " number 5000 of the long text");
    EXPECT_EQ(Memo->SelStart(), Memo->Buffer().LineStart(5001));
    // The caret row 5001 must lie between the first visible row and the last full one.
    const int top = GetScrollPos(Memo->Handle(), SB_VERT);
    EXPECT_LE(top, 5001);
    EXPECT_GT(top + Memo->TextArea().Height() / Memo->LineHeight(), 5001);
}


// A memo that paints over its own text after the memo has painted, as a highlighting memo does.
class TOverlayMemo : public TMemo {
public:
    using TMemo::TMemo;
    std::vector<std::string> Order;
    void WndProc(TMessage& msg) override {
        if (msg.Msg != WM_PAINT) {
            TMemo::WndProc(msg);
            return;
        }
        TMemo::WndProc(msg);
        Order.push_back("memo painted");
        // The base class has already completed the paint cycle, so the square is drawn through a
        // DC from GetDC, which is not limited to the update region.
        HDC dc = GetDC(Handle());
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(clYellow);
        canvas.FillRect(Rect(0, 0, 5, 5));
        // The canvas gives up the handle before it is released, so that it does not hold on to a
        // DC that is no longer valid.
        canvas.SetHandle(nullptr);
        ReleaseDC(Handle(), dc);
        Order.push_back("overlay painted");
    }
protected:
    void Paint() override {
        Order.push_back("text");
        TMemo::Paint();
    }
};

class OverlayMemoTest : public StdCtrlsTest {};

TEST_F(OverlayMemoTest, TheMemoPaintsItsTextFirstThenTheDescendantPaintsOver) {
    auto* memo = Make<TOverlayMemo>(10, 10, 150, 80);
    memo->Lines()->Add("alpha");
    ShowForm();
    // Showing the form may already have painted, so the log is emptied and exactly one repaint is
    // requested.
    memo->Order.clear();
    memo->Invalidate();
    DispatchPendingMessages();
    EXPECT_EQ(memo->Order, (std::vector<std::string>{"text", "memo painted", "overlay painted"}));
    EXPECT_EQ(PixelAt(memo, 2, 2), RGB(255, 255, 0)) << "the overlay stays on top";
    EXPECT_EQ(PixelAt(memo, 20, 40), GetSysColor(COLOR_WINDOW));
}


// Putting the caret at the end of the 200 wide letters scrolls the view both down and right. The
// edits then shrink the text under it, and neither offset may stay beyond what is left.
TEST_F(MemoTest, ProgramChangesKeepTheViewAndTheBarsInsideTheText) {
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(TScrollStyle::ssBoth);
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Memo->SetText(text + std::string(200, 'w'));
    Memo->SetSelStart(Memo->GetTextLen());
    ASSERT_GT(Memo->TopRow(), 0);
    ASSERT_GT(Memo->HorzOffset(), 0);
    // Deleting lines from under the view: it moves up, and the bars follow.
    while (Memo->Lines()->Count() > 2)
        Memo->Lines()->Delete(0);
    EXPECT_EQ(Memo->TopRow(), 0);
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), 0);
    Memo->Lines()->Put(1, "short");
    EXPECT_EQ(Memo->HorzOffset(), 0) << "the long line went";
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_HORZ), 0);
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(Memo->Handle(), SB_VERT, &si);
    // The range runs from row 0 to the last row, so two lines give a maximum of 1 and the extra
    // break below gives 2.
    EXPECT_EQ(si.nMax, 1);
    // A typed line break that needs no scrolling still grows the range.
    Focus();
    TestInput::PressKey(VK_HOME, ssCtrl);
    TestInput::PressKey(VK_RETURN);
    GetScrollInfo(Memo->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nMax, 2);
    EXPECT_EQ(Memo->TopRow(), 0);
}


TEST_F(MemoTest, OnChangeSeesTheCaretWhereTheChangeLeftIt) {
    std::vector<int> seen;
    // This replaces the fixture's counting handler and records the caret at the moment of each
    // call. A handler that ran before the caret was moved would record the old offsets.
    Memo->OnChange = [&](TObject*) { seen.push_back(Memo->SelStart()); };
    Focus();
    TestInput::Type("ab\r");
    TestInput::PressKey(VK_BACK);
    Memo->Lines()->Add("next");
    // a and b give 1 and 2, the break adds two for 4, and Backspace takes it back to 2. Adding
    // "next" closes "ab" and ends the new line: 2 + 2 + 4 + 2 = 10.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 2, 10}));
}

TEST_F(MemoTest, ADragPastTheBottomKeepsScrollingWhileHeld) {
    Memo->SetWordWrap(false);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "row " + std::to_string(i) + "\r\n";
    Memo->SetText(text);
    TestInput::Press(Memo, 1, 5);
    // The pointer is held 10 pixels below the memo. No further mouse moves follow, so any
    // scrolling after this comes from time passing.
    TestInput::MoveTo(Memo, 5, Memo->Height() + 10);
    const int afterMove = Memo->TopRow();
    Backend.Advance(500);
    EXPECT_GT(Memo->TopRow(), afterMove) << "the held drag scrolls on by itself";
    const int selected = Memo->SelLength();
    EXPECT_GT(selected, 0);
    TestInput::Release(Memo, 5, Memo->Height() + 10);
    // The position is read again after the release, and the same half second that scrolled before
    // must now change neither the view nor the selection.
    const int top = Memo->TopRow();
    Backend.Advance(500);
    EXPECT_EQ(Memo->TopRow(), top) << "the release stops it";
    EXPECT_EQ(Memo->SelStart(), 0);
    EXPECT_EQ(Memo->SelLength(), selected);
}

}  // namespace
