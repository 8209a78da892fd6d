// Element rules that need no window: the hit test, the base answers, spin values and scrolling.
#include <gtest/gtest.h>

#include <climits>

#include "components/designer/kivcontrols.h"
#include "platform/controls/Clipboard.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// The comparison is strict on all four sides. With left 10 and width 5 the hits are x 11 to 14,
// and with top 20 and height 4 they are y 21 to 23, so x 10 and 15 and y 20 and 24 miss.
TEST(ElementHitTest, EveryEdgeLineIsOutside) {
    TKivControl e;
    e.FLeft = 10;
    e.FTop = 20;
    e.FWidth = 5;
    e.FHeight = 4;
    struct Case { int x, y; bool inside; };
    for (const Case c : {Case{11, 21, true}, Case{14, 23, true}, Case{10, 22, false}, Case{12, 20, false},
                         Case{15, 22, false}, Case{12, 24, false}, Case{9, 22, false}}) {
        EXPECT_EQ(e.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // A width of 1 puts the edges at 10 and 11 with no whole pixel between them, so it can no more
    // be hit than a width of 0 or -3. The same holds for the height.
    for (int size : {0, 1, -3}) {
        e.FWidth = size;
        e.FHeight = 4;
        EXPECT_FALSE(e.Contains(10, 22));
        EXPECT_FALSE(e.Contains(11, 22));
        e.FWidth = 5;
        e.FHeight = size;
        EXPECT_FALSE(e.Contains(12, 20));
        EXPECT_FALSE(e.Contains(12, 21));
    }
    // Bounds from outside may be anything: no overflow.
    e.FLeft = INT_MAX - 1;
    // Left plus width now comes to about twice INT_MAX, which an int cannot hold. The point at x 0
    // lies left of the element and has to miss.
    e.FWidth = INT_MAX;
    EXPECT_FALSE(e.Contains(0, 22));
}

TEST(ElementBase, AnswersFalseToEveryEventAndShowsTheArrow) {
    TKivControl e;
    bool notified = false;
    // Captures the flag by reference, so a call from one of the events below is still seen at the
    // end.
    e.FOnNotify = [&](TObject*, int32_t, uint8_t) { notified = true; };
    EXPECT_FALSE(e.KeyPress(' '));
    EXPECT_FALSE(e.KeyDown(VK_RETURN));
    EXPECT_FALSE(e.KeyUp(VK_SPACE));
    EXPECT_FALSE(e.MouseLeave());
    EXPECT_FALSE(e.Reserved());
    EXPECT_FALSE(e.MouseDown(1, 1));
    EXPECT_FALSE(e.MouseUp(1, 1));
    EXPECT_FALSE(e.TimerTick());
    EXPECT_EQ(e.GetCursor(1, 1), crArrow);
    EXPECT_FALSE(notified);
}

TEST(ElementBase, NewElementsHaveEveryFieldZero) {
    // No initialiser is given, so the zeros have to come from the class; otherwise the fields
    // would hold whatever was on the stack.
    TKivSpinEdit spin;
    EXPECT_FALSE(spin.FFocused);
    EXPECT_FALSE(spin.FEnabled);
    // An OR is zero only when each operand is, negative ones included, so one comparison covers
    // the whole group.
    EXPECT_EQ(spin.FLeft | spin.FTop | spin.FWidth | spin.FHeight | spin.FIndex, 0);
    EXPECT_EQ(spin.FCaret | spin.FScroll | spin.FMin | spin.FMax | spin.FSpinState, 0);
    EXPECT_EQ(spin.FCanvasRef, nullptr);
    EXPECT_FALSE(spin.FOnNotify);
    TKivButton button;
    EXPECT_FALSE(button.FRound || button.FPressed);
    TKivCheckBox box;
    EXPECT_FALSE(box.FChecked);
}

TEST(ElementClicks, ButtonAndCheckBoxReportTheirIndexWithKindTwo) {
    std::vector<std::pair<int, int>> calls;
    auto notify = [&](TObject* sender, int32_t index, uint8_t kind) {
        EXPECT_EQ(sender, nullptr);
        calls.push_back({index, kind});
    };
    TKivButton button;
    button.FIndex = 3;
    button.FOnNotify = notify;
    // Press and release of the space bar are both consumed but yield a single report, while 'A' is
    // refused both ways and yields none.
    EXPECT_TRUE(button.KeyDown(VK_SPACE));
    EXPECT_FALSE(button.KeyDown('A'));
    EXPECT_FALSE(button.KeyUp('A'));
    EXPECT_TRUE(button.KeyUp(VK_SPACE));
    TKivCheckBox box;
    box.FIndex = 5;
    box.FOnNotify = notify;
    EXPECT_FALSE(box.KeyPress('x'));
    EXPECT_TRUE(box.KeyPress(13));
    EXPECT_TRUE(box.MouseUp(0, 0));          // a release toggles without a notification
    // Enter had set the mark and the release cleared it again, although only Enter was reported.
    EXPECT_FALSE(box.FChecked);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3, 2}, {5, 2}}));

    TKivButton silent;                       // an unset notification is skipped
    EXPECT_TRUE(silent.KeyUp(VK_RETURN));
}

TEST(SpinEditValue, StepsAndBoundsOnTimerTicks) {
    // State 1 steps up, 2 steps down and 0 only checks the bounds. The answer is true whenever a
    // step is active, even if the value cannot move, as with 10 at a maximum of 10.
    struct Case { const char* text; uint8_t state; int32_t min, max; const char* after; bool answer; };
    const Case cases[] = {
        {"3", 1, 0, 10, "4", true},
        {"3", 2, 0, 10, "2", true},
        {"3", 0, 0, 10, "3", false},
        {"10", 1, 0, 10, "10", true},
        {"50", 0, 0, 10, "10", false},
        {"-5", 0, 0, 10, "0", false},
        {"1.5", 0, 0, 10, "1.5", false},
        {"1.5", 1, 0, 10, "1", true},
        {" +7", 0, 0, 10, " +7", false},
        {"0x10", 2, 0, 100, "15", true},
        {"7", 0, 10, 5, "5", false},
        {"7", 1, 10, 5, "5", true},
        {"2147483647", 1, INT_MIN, INT_MAX, "2147483647", true},
        {"-2147483648", 2, INT_MIN, INT_MAX, "-2147483648", true},
        {"2147483648", 0, -1, 3, "2147483648", false},   // unreadable: FMin, inside the bounds
    };
    // In state 0 a text is rewritten only if its value breaks a bound, so " +7" keeps its form.
    // Unreadable text counts as FMin: "1.5" with a step up gives 0 + 1 = 1. "0x10" is read as
    // hexadecimal, so a step down gives 16 - 1 = 15. When the bounds are reversed the maximum
    // wins: 7 with minimum 10 and maximum 5 becomes 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TKivSpinEdit spin;
        spin.FText = c.text;
        spin.FSpinState = c.state;
        spin.FMin = c.min;
        spin.FMax = c.max;
        EXPECT_EQ(spin.TimerTick(), c.answer);
        EXPECT_EQ(spin.FText, c.after);
    }
}

TEST(SpinEditValue, ButtonColumnStartsElevenPixelsFromTheRight) {
    TKivSpinEdit spin;
    spin.FLeft = 100;
    spin.FTop = 0;
    spin.FWidth = 50;
    spin.FHeight = 20;
    spin.FMax = 100;
    spin.FText = "7";
    // Offset 39 of 50 still counts as text. Offset 40 already shows the arrow, but a press steps
    // the value only from 41 on.
    EXPECT_EQ(spin.GetCursor(100 + 39, 5), crIBeam);
    EXPECT_EQ(spin.GetCursor(100 + 40, 5), crArrow);
    spin.MouseDown(100 + 40, 5);              // the arrow shows, yet the caret is placed
    EXPECT_EQ(spin.FText, "7");
    EXPECT_EQ(spin.FSpinState, 0);
    spin.FCaret = 1;
    // A height of 20 splits at 10: y 9 steps up and y 10 steps down. The press steps at once,
    // without waiting for a timer tick, and puts the caret back to 0; it was moved to 1 to make
    // that visible.
    spin.MouseDown(100 + 41, 9);
    EXPECT_EQ(spin.FText, "8");
    EXPECT_EQ(spin.FCaret, 0);
    EXPECT_EQ(spin.FSpinState, 1);
    spin.MouseDown(100 + 41, 10);
    EXPECT_EQ(spin.FText, "7");
    EXPECT_EQ(spin.FSpinState, 2);
    // The release lies outside the element and still ends the step, otherwise later ticks would go
    // on counting.
    EXPECT_FALSE(spin.MouseUp(0, 0));
    EXPECT_EQ(spin.FSpinState, 0);

    // A step past the 32-bit range stops at the bound.
    spin.FMax = INT_MAX;
    // One more would not fit in 32 bits, and FMax is this very number, so a wrapped sum would look
    // small and slip under the bound.
    spin.FText = "2147483647";
    spin.MouseDown(100 + 45, 2);
    EXPECT_EQ(spin.FText, "2147483647");
    spin.FMin = INT_MIN;
    spin.FText = "-2147483648";
    spin.MouseDown(100 + 45, 15);
    EXPECT_EQ(spin.FText, "-2147483648");
}

// Elements measure text through a pointer to a canvas slot, so the fixture keeps a slot that
// outlives them. Slot is declared after Bitmap because its initialiser asks the bitmap for the
// canvas.
class EditScrollTest : public HeadlessTest {
protected:
    EditScrollTest() { Bitmap.SetSize(10, 10); }
    TBitmap Bitmap;
    TCanvasSlot Slot = Bitmap.Canvas();
};

// The scroll offset follows the caret on key-down only, from the prefix before a new character.
TEST_F(EditScrollTest, KeyDownScrollsTheCaretIntoTheTextArea) {
    const std::string text = "scrolling text beyond the field";
    const int full = Slot->TextWidth(text);
    const int half = Slot->TextWidth(text.substr(0, 10));
    struct Case { bool spin; int width, caret, scrollBefore, scrollAfter; };
    // Once the text left of the caret is wider than the field, the offset becomes the excess plus
    // 5: one pixel too wide gives 1 + 5 = 6. A spin edit loses 10 pixels to its buttons, so it
    // already scrolls at full + 9, and at width 40 the offset is half - 30 + 5.
    const Case cases[] = {
        {false, full, 31, 0, 0},
        {false, full - 1, 31, 0, 6},
        {false, 40, 31, 0, full - 40 + 5},
        {false, 1000, 31, 7, 7},                 // fits: the offset stays
        {false, 1000, 0, 7, 0},                  // caret left of the offset: back to 0
        {true, full + 10, 31, 0, 0},
        {true, full + 9, 31, 0, 6},
        {true, 40, 10, 0, half - 40 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spin << " " << c.width << " " << c.caret);
        TKivEdit edit;
        TKivSpinEdit spin;
        // One branch is cast so that the conditional yields a reference to the base class. Caret
        // and offset are picked from the concrete objects by the same flag.
        TKivControl& e = c.spin ? static_cast<TKivControl&>(spin) : edit;
        int32_t& caret = c.spin ? spin.FCaret : edit.FCaret;
        int32_t& scroll = c.spin ? spin.FScroll : edit.FScroll;
        e.FCanvasRef = &Slot;
        e.FWidth = c.width;
        e.FText = text;
        caret = c.caret;
        scroll = c.scrollBefore;
        EXPECT_TRUE(e.KeyDown('A'));
        EXPECT_EQ(scroll, c.scrollAfter);
    }
}

TEST_F(EditScrollTest, PasteIsNotFilteredAndCopyTakesTheWholeText) {
    TKivSpinEdit spin;
    spin.FText = "12";
    // The caret stands between 1 and 2, so the paste goes in there and the caret moves on by the
    // two new characters, from 1 to 3. Letters pass although the field holds a number.
    spin.FCaret = 1;
    Backend.SetClipboardText("ab");
    spin.PasteFromClipboard();
    EXPECT_EQ(spin.FText, "1ab2");
    EXPECT_EQ(spin.FCaret, 3);
    spin.FCaret = 9;                            // beyond the end: inserts at the end
    spin.PasteFromClipboard();
    EXPECT_EQ(spin.FText, "1ab2ab");
    spin.CopyToClipboard();
    EXPECT_EQ(Backend.GetClipboardText(), "1ab2ab");
    TKivEdit edit;
    edit.FText = "whole";
    // The caret does not limit the cut: the whole text goes, not just a part on one side of it.
    edit.FCaret = 2;
    edit.CutToClipboard();
    EXPECT_EQ(Backend.GetClipboardText(), "whole");
    EXPECT_EQ(edit.FText, "");
    EXPECT_EQ(edit.FCaret, 2);                  // brought back only by the next key-down
}

TEST_F(EditScrollTest, AFailingClipboardLeavesTheTextAsItWas) {
    TKivEdit edit;
    edit.FText = "whole";
    edit.FCaret = 2;
    Backend.SetClipboardText("ab");
    Backend.FailClipboard("no clipboard today");
    // The clipboard has to be filled before the text is emptied; in the other order the exception
    // would lose the text.
    EXPECT_THROW(edit.CutToClipboard(), EClipboardException);
    EXPECT_THROW(edit.PasteFromClipboard(), EClipboardException);
    Backend.FailClipboard("");
    EXPECT_EQ(edit.FText, "whole");
    EXPECT_EQ(edit.FCaret, 2);
    EXPECT_EQ(Backend.GetClipboardText(), "ab");
}

}  // namespace
