// The workbench driven as a person drives it: selecting, dragging and resizing on the canvas,
// the keyboard, the palette, and the property list, with the picture where the look matters.
#include <gtest/gtest.h>

#include "tests/workbench/WorkbenchFixture.h"

namespace {

// Its pixels run from 20 to 133 across and from 24 to 54 down, so the tests that press at 30, 30
// hit its body, clear of the corner handle that reaches 2 pixels around 20, 24. The left side is
// off the 8-pixel grid and the top is on it.
const TElementRecord kEdit{"TKivEdit", 20, 24, 114, 31, 1, ""};

TEST_F(WorkbenchTest, TheFormIsLaidOutAsDescribed) {
    EXPECT_EQ(Form->Caption(), "Kiv workbench");
    EXPECT_EQ(Form->ClientWidth(), 1000);
    EXPECT_EQ(Form->ClientHeight(), 600);
    // The order is a contract for the other tests, which pick a kind by its index in Palette: 0
    // adds a button, 1 a label, 4 a spin edit.
    const char* captions[] = {"TKivButton", "TKivLabel", "TKivCheckBox", "TKivEdit", "TKivSpinEdit", "TKivControl"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Form->Palette[static_cast<size_t>(i)]->Caption(), captions[i]);
        // A step of 30 with a height of 25 leaves 5 pixels between buttons. The sixth ends at 8 +
        // 150 + 25 = 183, above the Test button at 200.
        EXPECT_EQ(Form->Palette[static_cast<size_t>(i)]->BoundsRect(), Bounds(8, 8 + 30 * i, 100, 25));
    }
    EXPECT_EQ(Form->TestButton->Caption(), "Test");
    EXPECT_EQ(Form->TestButton->BoundsRect(), Bounds(8, 200, 100, 25));
    EXPECT_EQ(Canvas->Name(), "Canvas1");
    EXPECT_EQ(Canvas->BoundsRect(), Bounds(120, 8, 560, 584));
    EXPECT_TRUE(Canvas->Designing());
    EXPECT_EQ(Form->Properties1->Name(), "Properties1");
    EXPECT_EQ(Form->Properties1->BoundsRect(), Bounds(690, 8, 300, 400));
    EXPECT_EQ(Form->StatusLabel->Left(), 690);
    EXPECT_EQ(Form->StatusLabel->Top(), 420);
}

TEST_F(WorkbenchTest, AClickSelectsTheTopmostElementDisabledOnesTooAndEmptyCanvasClears) {
    Open({{"TKivButton", 10, 10, 100, 50, 1, "under"}, {"TKivLabel", 60, 30, 100, 50, 0, "over, disabled"},
          {"TKivEdit", 300, 300, 114, 31, 1, ""}});
    struct Step {
        int x, y;
        int selected;
    };
    // The button covers 10..109 by 10..59 and the label 60..159 by 30..79, so 80, 40 lies in both
    // and goes to the later element although it is disabled. 159, 79 is the label's last pixel,
    // and 250, 250 hits nothing, which gives -1.
    const Step steps[] = {{20, 20, 0}, {80, 40, 1}, {150, 70, 1}, {159, 79, 1}, {250, 250, -1}, {310, 310, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        Backend.Advance(600);
        TestInput::Click(Canvas, s.x, s.y);
        EXPECT_EQ(Selection(), s.selected);
        EXPECT_TRUE(Canvas->Focused());
    }
    // \xD7 is the multiplication sign as a single byte. The space after it also ends the hex
    // escape, which would otherwise take the digits of the height as its own.
    EXPECT_EQ(Status(), "TKivEdit 2: 300, 300, 114 \xD7 31");
    EXPECT_EQ(Row("Kind"), "TKivEdit");
    EXPECT_EQ(Row("Nr:"), "2");
    // With nothing selected the list changes from the element's rows to those of the whole design,
    // and that is where the Elements row is found.
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_EQ(Selection(), -1);
    EXPECT_EQ(Row("Elements"), "3");
    EXPECT_EQ(Form->Block(), Form->History().Opened()) << "selecting changes nothing";
}

// The picture: a grid dot every 8 pixels, eight black 5 x 5 handles on the selection's outline.
TEST_F(WorkbenchTest, TheSelectionShowsEightHandlesOverTheGrid) {
    Open({{"TKivLabel", 40, 32, 60, 20, 1, ""}});
    TCanvas* c = Canvas->Canvas();
    const COLORREF grey = ColorToRGB(clGray), face = ColorToRGB(clBtnFace), black = 0;
    EXPECT_EQ(c->Pixel(16, 16), grey);
    EXPECT_EQ(c->Pixel(17, 16), face);
    EXPECT_EQ(c->Pixel(40 - 3, 32), face) << "no handles before the selection";
    TestInput::Click(Canvas, 50, 40);
    // Clockwise from the top left, the order in which handles are numbered. The right and bottom
    // centres lie on the element's last pixel, 40 + 60 - 1 = 99 and 32 + 20 - 1 = 51; the middle
    // ones at 40 + 30 = 70 and 32 + 10 = 42.
    const TPoint centres[8] = {{40, 32}, {70, 32}, {99, 32}, {99, 42}, {99, 51}, {70, 51}, {40, 51}, {40, 42}};
    for (const TPoint& p : centres) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                EXPECT_EQ(c->Pixel(p.X + dx, p.Y + dy), black);
        // One step diagonally past the 5 x 5 square, so a handle drawn too large towards the top
        // left fails here.
        EXPECT_NE(c->Pixel(p.X - 3, p.Y - 3), black);
    }
}

// The position comes from the whole distance since the press, added to the bounds at the press and
// then rounded to the nearest multiple of 8. Rounding therefore does not add up over the moves: at
// 45, 37 the sums 20 + 15 = 35 and 24 + 7 = 31 both give 32.
TEST_F(WorkbenchTest, DraggingTheBodyMovesItOnTheGridUnlessAltIsHeld) {
    Open({kEdit});
    std::vector<std::string> live;
    TestInput::Press(Canvas, 30, 30);
    EXPECT_EQ(GetCapture(), Canvas->Handle());
    TestInput::MoveTo(Canvas, 45, 37);
    live.push_back(Status());
    // The sum is 20 + 670 = 690, rounded to 688. The canvas is 560 wide, so the status adds its
    // note, but the element is not held back at the edge.
    TestInput::MoveTo(Canvas, 700, 37);   // outside the canvas: the capture keeps the drag
    live.push_back(Status());
    TestInput::MoveTo(Canvas, 61, 52);
    TestInput::Release(Canvas, 61, 52);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(live, (std::vector<std::string>{"TKivEdit 0: 32, 32, 114 \xD7 31", "TKivEdit 0: 688, 32, 114 \xD7 31 (outside the canvas)"}));
    EXPECT_EQ(BoundsOf(0), Bounds(48, 48, 114, 31));   // 20 + 31 = 51 -> 48, 24 + 22 = 46 -> 48
    EXPECT_EQ(Row("X:"), "48");
    // The count includes the state as opened, so 2 means a single change. The positions passed on
    // the way reached the status but not the history.
    EXPECT_EQ(Form->History().Count(), 2u) << "one drag, one step";

    TestInput::KeyDown(VK_MENU);
    // Alt is down before the press and until after the release, and the distance of 3, 5 is taken
    // as it is: 48 + 3 = 51 and 48 + 5 = 53.
    TestInput::Drag(Canvas, 60, 60, 63, 65);
    TestInput::KeyUp(VK_MENU);
    EXPECT_EQ(BoundsOf(0), Bounds(51, 53, 114, 31));

    // A click without a move changes nothing and records nothing.
    TestInput::Click(Canvas, 60, 60);
    EXPECT_EQ(BoundsOf(0), Bounds(51, 53, 114, 31));
    EXPECT_EQ(Form->History().Count(), 3u);
}

// A handle moves the sides it sits on and the opposite ones stay. Handle 1 is in the middle of the
// top, so it ignores the 7 across and takes the 6 up: top 34, height 66. Handle 0 pulled by 500,
// 500 stops at 138, 98, two pixels short of the fixed right side 140 and bottom 100.
TEST_F(WorkbenchTest, EachHandleResizesFromItsSideNeverBelowTwoByTwo) {
    struct Case {
        int handle;
        int dx, dy;
        TRect bounds;
    };
    // The element spans 40..140 x 40..100; handles sit on its outline. Alt keeps the grid out.
    const Case cases[] = {
        {0, -5, -3, Bounds(35, 37, 105, 63)}, {1, 7, -6, Bounds(40, 34, 100, 66)},
        {2, 9, 4, Bounds(40, 44, 109, 56)},   {3, 11, 50, Bounds(40, 40, 111, 60)},
        {4, -20, -30, Bounds(40, 40, 80, 30)}, {5, 0, 17, Bounds(40, 40, 100, 77)},
        {6, 3, 2, Bounds(43, 40, 97, 62)},    {7, -1, 9, Bounds(39, 40, 101, 60)},
        {3, -500, 0, Bounds(40, 40, 2, 60)},  {5, 0, -500, Bounds(40, 40, 100, 2)},
        {0, 500, 500, Bounds(138, 98, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("handle " + std::to_string(c.handle) + " by " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        // Opening anew gives each case the same starting bounds, so no case builds on the one
        // before.
        Open({{"TKivButton", 40, 40, 100, 60, 1, "b"}});
        TestInput::Click(Canvas, 60, 60);
        const TRect h = Form->Surface().HandleRect(c.handle);
        const int x = h.Left + 2, y = h.Top + 2;
        // The rectangle and the hit test have to agree about the handle's centre. If they did not,
        // the drag below would grab something else and the bounds would fail for a misleading
        // reason.
        ASSERT_EQ(Form->Surface().HandleAt(x, y), c.handle);
        TestInput::KeyDown(VK_MENU);
        TestInput::Drag(Canvas, x, y, x + c.dx, y + c.dy);
        TestInput::KeyUp(VK_MENU);
        EXPECT_EQ(BoundsOf(0), c.bounds);
    }
    // On the grid the moved side lands on a grid line.
    Open({{"TKivButton", 40, 40, 100, 60, 1, "b"}});
    TestInput::Click(Canvas, 60, 60);
    // 139, 99 is the centre of the bottom right handle. The right side goes to 140 + 11 = 151,
    // rounded to 152, and the bottom to 100 + 22 = 122, rounded to 120, which makes the size 112 x
    // 80.
    TestInput::Drag(Canvas, 139, 99, 150, 121);
    EXPECT_EQ(BoundsOf(0), Bounds(40, 40, 112, 80));
}

TEST_F(WorkbenchTest, TheKeyboardNudgesResizesDeletesSelectsAndReorders) {
    Open({{"TKivButton", 40, 40, 100, 60, 1, "a"}, {"TKivLabel", 200, 40, 50, 20, 1, "b"}, {"TKivEdit", 200, 100, 3, 20, 1, "c"}});
    TestInput::Click(Canvas, 60, 60);
    struct Step {
        const char* name;
        int key;
        unsigned shift;
        int selected;
        TRect bounds;   // of the selection
    };
    // The steps form a chain, each starting from the state the last one left. Ctrl moves by 8
    // without rounding, from 39 to 47, which is off the grid. Shift changes the size by one pixel,
    // stopping at 2. Page Down and Page Up change the place in the list, and the selection goes
    // along with the element.
    const Step steps[] = {
        {"right", VK_RIGHT, 0, 0, Bounds(41, 40, 100, 60)},
        {"up", VK_UP, 0, 0, Bounds(41, 39, 100, 60)},
        {"ctrl down", VK_DOWN, ssCtrl, 0, Bounds(41, 47, 100, 60)},
        {"ctrl left", VK_LEFT, ssCtrl, 0, Bounds(33, 47, 100, 60)},
        {"shift right", VK_RIGHT, ssShift, 0, Bounds(33, 47, 101, 60)},
        {"shift up", VK_UP, ssShift, 0, Bounds(33, 47, 101, 59)},
        {"tab", VK_TAB, 0, 1, Bounds(200, 40, 50, 20)},
        {"tab", VK_TAB, 0, 2, Bounds(200, 100, 3, 20)},
        {"shift left", VK_LEFT, ssShift, 2, Bounds(200, 100, 2, 20)},
        {"shift left at the smallest", VK_LEFT, ssShift, 2, Bounds(200, 100, 2, 20)},
        {"tab wraps", VK_TAB, 0, 0, Bounds(33, 47, 101, 59)},
        {"shift tab wraps back", VK_TAB, ssShift, 2, Bounds(200, 100, 2, 20)},
        {"ctrl page down: earlier", VK_NEXT, ssCtrl, 1, Bounds(200, 100, 2, 20)},
        {"ctrl page down", VK_NEXT, ssCtrl, 0, Bounds(200, 100, 2, 20)},
        {"ctrl page down at the first", VK_NEXT, ssCtrl, 0, Bounds(200, 100, 2, 20)},
        {"ctrl page up: later", VK_PRIOR, ssCtrl, 1, Bounds(200, 100, 2, 20)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        TestInput::PressKey(s.key, s.shift);
        // An assertion that stops the test, because the next line uses the expected index to look
        // up an element.
        ASSERT_EQ(Selection(), s.selected);
        EXPECT_EQ(BoundsOf(s.selected), s.bounds);
    }
    // The list went from a, b, c to a, c, b, then c, a, b, and the final Page Up brought back a,
    // c, b.
    EXPECT_EQ(Element(0).FText, "a");
    EXPECT_EQ(Element(1).FText, "c");
    EXPECT_EQ(Element(2).FText, "b");
    // The stored index has to follow the new place in the list, not the one the element was read
    // at.
    EXPECT_EQ(Element(1).FIndex, 1);
    TestInput::PressKey(VK_DELETE);
    EXPECT_EQ(Selection(), -1);
    ASSERT_EQ(Canvas->Controls()->Count(), 2);
    EXPECT_EQ(Element(1).FText, "b");
    EXPECT_EQ(Row("Elements"), "2");
    EXPECT_EQ(Row("Saved"), "no: Ctrl+S saves");
}

// The search keeps 4 pixels clear of what is there. The band ends at 30, so the grid line at 32 is
// too close and 40 is the first that will do.
TEST_F(WorkbenchTest, APaletteClickAddsItsKindAtTheFirstFreeGridSpotSelectedOnTopAndLast) {
    Open({{"TKivLabel", 0, 0, 560, 30, 1, "top band"}});
    TestInput::Click(Form->Palette[0], 10, 10);
    ASSERT_EQ(Canvas->Controls()->Count(), 2);
    EXPECT_EQ(Element(1).ClassName(), std::string("TKivButton"));
    EXPECT_EQ(BoundsOf(1), Bounds(8, 40, 75, 25));   // below the band, half a grid step apart
    EXPECT_EQ(Element(1).FText, "Button");
    EXPECT_TRUE(Element(1).FEnabled);
    EXPECT_EQ(Selection(), 1);
    EXPECT_TRUE(Canvas->Focused()) << "the canvas takes the keys again";
    TestInput::Click(Form->Palette[4], 10, 10);
    EXPECT_EQ(Element(2).ClassName(), std::string("TKivSpinEdit"));
    // The button ends at 8 + 75 = 83. The next grid line, 88, is 5 pixels away, so the spin edit
    // fits beside it in the same row.
    EXPECT_EQ(BoundsOf(2), Bounds(88, 40, 121, 21));
    EXPECT_EQ(Row("Min:"), "0");
    EXPECT_EQ(Row("Max:"), "100");
    EXPECT_EQ(Form->History().Count(), 3u);
}

// The order of events is what counts here: text typed into a row has to reach the element it was
// typed for before a click changes the selection or a drag reads the bounds.
TEST_F(WorkbenchTest, ARowEditAppliesWhenTheRowIsLeftByKeyClickOnTheCanvasOrADrag) {
    Open({kEdit, {"TKivSpinEdit", 200, 24, 80, 21, 1, "5", 0, 10}});
    TestInput::Click(Canvas, 30, 30);
    // Down leaves the row.
    ClickRow("X:");
    // Hexadecimal in the Pascal notation: 2 * 16 + 8 = 40. The row shows the result in decimal
    // afterwards.
    TypeIntoRow("$28");
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(Element(0).FLeft, 40);
    EXPECT_EQ(Row("X:"), "40");
    // A click on the canvas leaves it too, before the click selects.
    ClickRow("Text:");
    TypeIntoRow("typed");
    Backend.Advance(600);
    // The point lies in the spin edit. Were the click to select first, "typed" would end up in
    // element 1 instead of element 0.
    TestInput::Click(Canvas, 210, 30);
    EXPECT_EQ(Element(0).FText, "typed");
    EXPECT_EQ(Selection(), 1);
    // A drag begun while a row is being edited applies the row first, then moves what it says.
    ClickRow("Y:");
    TypeIntoRow("100");
    TestInput::KeyDown(VK_MENU);
    // The press at 210, 110 hits the spin edit only if Y is already 100; at its old top of 24 it
    // ends at 44. From 200, 100 the drag by 10, 10 then gives 210, 110.
    TestInput::Drag(Canvas, 210, 110, 220, 120);
    TestInput::KeyUp(VK_MENU);
    EXPECT_EQ(BoundsOf(1), Bounds(210, 110, 80, 21));
    EXPECT_EQ(Row("Y:"), "110");
    // Return applies; a value that is no integer keeps the field; Enabled takes the list's rule.
    ClickRow("Max:");
    TypeIntoRow("x");
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(dynamic_cast<TKivSpinEdit&>(Element(1)).FMax, 10);
    ClickRow("Enabled");
    TypeIntoRow("off");
    TestInput::PressKey(VK_RETURN);
    EXPECT_FALSE(Element(1).FEnabled);
    EXPECT_EQ(Row("Enabled"), "false");
    // Read-only rows take nothing.
    ClickRow("Kind");
    TypeIntoRow("TKivButton");
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Element(1).ClassName(), std::string("TKivSpinEdit"));
    EXPECT_EQ(Form->History().Count(), 6u);   // opened, X, Text, Y, the drag, Enabled
}

// A text longer than a row holds passes through it whole; an edit replaces it, and says so.
TEST_F(WorkbenchTest, ALongTextIsNotCutByPassingThroughItsRow) {
    const std::string longText(150, 'w');
    Open({{"TKivLabel", 10, 10, 100, 20, 1, longText}});
    TestInput::Click(Canvas, 20, 20);
    // The row shows the first 100 of the 150 characters, so writing back what it shows would lose
    // 50 of them.
    EXPECT_EQ(Row("Text:"), std::string(100, 'w'));
    ClickRow("Text:");
    TestInput::PressKey(VK_DOWN);
    Backend.Advance(600);
    TestInput::Click(Canvas, 20, 20);
    EXPECT_EQ(Element(0).FText, longText);
    // Leaving a row that was not typed in must neither write its text back nor add a step to the
    // history.
    EXPECT_TRUE(Form->History().AtOpened());

    ClickRow("Text:");
    TypeIntoRow("short");
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Element(0).FText, "short");
    EXPECT_EQ(Status(), "Text: 150 characters replaced by the row's 5 (Ctrl+Z takes it back)");
    Backend.Advance(600);
    // Puts the focus back on the canvas, so that Ctrl+Z is pressed there and not in the row's
    // editor.
    TestInput::Click(Canvas, 20, 20);
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Element(0).FText, longText);
}

// Undo and redo of every kind of change, back to the very bytes the file held: filler bytes in
// the slots, an enabled byte of 2 and bytes after the last record included.
TEST_F(WorkbenchTest, UndoAndRedoGoBackToTheExactBytesOfTheOpenedBlock) {
    std::vector<uint8_t> block = ElementBlock({kEdit, {"TKivButton", 100, 100, 60, 25, 2, "b"}}, std::nullopt, 0xEE);
    block.insert(block.end(), {0xDE, 0xAD});
    OpenText(DesignerFormText(block));
    // Everything below compares against these bytes, so opening must not already have tidied them.
    ASSERT_EQ(Form->Block(), block);

    TestInput::Click(Canvas, 30, 30);
    TestInput::Drag(Canvas, 30, 30, 50, 50);                // move
    TestInput::PressKey(VK_RIGHT, ssShift);                 // resize
    ClickRow("Text:");
    TypeIntoRow("t");
    Backend.Advance(600);
    TestInput::Click(Canvas, 110, 110);                     // property edit, then select the button
    TestInput::PressKey(VK_NEXT, ssCtrl);                   // reorder
    TestInput::Click(Form->Palette[1], 10, 10);             // add
    TestInput::PressKey(VK_DELETE);                         // delete
    const std::vector<uint8_t> last = Form->Block();
    // The opened state and six changes: move, resize, text, reorder, add and delete. Selecting the
    // button in between adds none.
    ASSERT_EQ(Form->History().Count(), 7u);

    // Holds the block after each undo, newest first, so seen[0] is the state just before the
    // deletion.
    std::vector<std::vector<uint8_t>> seen;
    for (int i = 0; i < 6; ++i) {
        TestInput::PressKey('Z', ssCtrl);
        seen.push_back(Canvas->SaveObjectBlock());
    }
    EXPECT_EQ(Form->Block(), block);
    EXPECT_EQ(Canvas->Controls()->FTrailing, (std::vector<uint8_t>{0xDE, 0xAD}));
    // The last change undone is the first one made, the move of the edit, which is element 0 again
    // now that the reorder has been taken back.
    EXPECT_EQ(Selection(), 0) << "undo selects what the change concerned";
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Status(), "Nothing to undo");
    for (int i = 0; i < 6; ++i)
        TestInput::PressKey('Y', ssCtrl);
    EXPECT_EQ(Form->Block(), last);
    EXPECT_EQ(Canvas->SaveObjectBlock(), last);
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Canvas->SaveObjectBlock(), seen[0]);
    // Ctrl+Shift+Z is a second key for redo and has to do the same as Ctrl+Y.
    TestInput::PressKey('Z', ssCtrl | ssShift);
    EXPECT_EQ(Canvas->SaveObjectBlock(), last);
}

TEST_F(WorkbenchTest, TestModeRunsACopyReadAsAHostReadsItAndLeavesTheDesignUntouched) {
    Open({kEdit, {"TKivCheckBox", 20, 80, 100, 17, 1, "box"}, {"TKivSpinEdit", 20, 120, 80, 21, 1, "1", 0, 3}});
    TestInput::Click(Canvas, 30, 30);
    const std::vector<uint8_t> before = Form->Block();
    const size_t steps = Form->History().Count();
    TestInput::Click(Form->TestButton, 10, 10);
    ASSERT_TRUE(Form->TestMode());
    // Belongs to test mode: TestCanvas() gives null once the button is clicked again, so this
    // pointer is not used after that.
    TKivEditor* copy = Form->TestCanvas();
    EXPECT_EQ(Form->TestButton->Caption(), "Design");
    EXPECT_FALSE(Canvas->Visible());
    EXPECT_FALSE(copy->Designing());
    EXPECT_EQ(copy->BoundsRect(), Canvas->BoundsRect());
    EXPECT_TRUE(copy->Focused());
    EXPECT_TRUE(copy->Controls()->Objects(0)->FFocused) << "element 0 is focused, as after reading";

    TestInput::Type("hi");
    EXPECT_EQ(copy->Controls()->Objects(0)->FText, "hi");
    TestInput::Click(copy, 25, 85);
    EXPECT_TRUE(dynamic_cast<TKivCheckBox*>(copy->Controls()->Objects(1))->FChecked);
    // The spin edit covers 20..99 by 120..140, and the point is in the upper half at its right
    // end. Held for 500 ms, the value climbs from 1 and stops at the maximum of 3, so the result
    // does not hang on the exact number of ticks.
    TestInput::Press(copy, 95, 123);   // the up button, held: the timer of Loaded steps it
    Backend.Advance(500);
    TestInput::Release(copy, 95, 123);
    EXPECT_EQ(copy->Controls()->Objects(2)->FText, "3");
    // The edit is still selected in the hidden design, where this key would remove it.
    TestInput::PressKey(VK_DELETE);   // the copy's own key, not a deletion
    EXPECT_EQ(copy->Controls()->Count(), 3);

    TestInput::Click(Form->TestButton, 10, 10);
    EXPECT_FALSE(Form->TestMode());
    EXPECT_EQ(Form->TestCanvas(), nullptr);
    EXPECT_TRUE(Canvas->Visible());
    EXPECT_EQ(Form->TestButton->Caption(), "Test");
    EXPECT_EQ(Form->Block(), before);
    EXPECT_EQ(Canvas->SaveObjectBlock(), before);
    EXPECT_EQ(Form->History().Count(), steps);
    EXPECT_EQ(Element(0).FText, "");
}

// Degenerate and far-away elements: shown as they are, reached by Tab and the property list.
TEST_F(WorkbenchTest, ElementsOfNoSizeOrOutsideTheCanvasStayAsStoredAndReachable) {
    Open({{"TKivButton", 100, 100, 0, 0, 1, "none"}, {"TKivEdit", 300, 300, -40, -20, 1, "negative"},
          {"TKivLabel", 5000, -70, 50, 20, 1, "far"}});
    EXPECT_EQ(BoundsOf(0), Bounds(100, 100, 0, 0));
    EXPECT_EQ(BoundsOf(1), Bounds(300, 300, -40, -20));
    // An element of size 0 x 0 is still hit at its own corner point.
    TestInput::Click(Canvas, 100, 100);
    EXPECT_EQ(Selection(), 0);
    // A negative size reaches back from the corner, here over about 260..300 by 280..300, and a
    // click inside that area finds the element. The list goes on showing the stored -40, not a
    // width turned positive.
    TestInput::Click(Canvas, 280, 290);
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(Row("B:"), "-40");
    TestInput::PressKey(VK_TAB);
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Status(), "TKivLabel 2: 5000, -70, 50 \xD7 20 (outside the canvas)");
    // X is applied when the click on the Y row leaves it, and Y by Return.
    ClickRow("X:");
    TypeIntoRow("16");
    ClickRow("Y:");
    TypeIntoRow("16");
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(BoundsOf(2), Bounds(16, 16, 50, 20));
    EXPECT_EQ(BoundsOf(1), Bounds(300, 300, -40, -20)) << "never corrected";
}

}  // namespace

namespace {

// Bounds at the 32-bit limits: every gesture stays within them, nothing wraps round.
TEST_F(WorkbenchTest, BoundsAtThe32BitLimitsNeitherWrapNorBreakAGesture) {
    Open({{"TKivEdit", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1, "max"},
          {"TKivButton", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 1, "min"},
          {"TKivLabel", -5, -5, INT32_MAX, INT32_MAX, 1, "all over"}});
    // Tab with nothing selected goes to the first element, so the keys below act on the one at the
    // maximum, and after the next Tab on the one at the minimum.
    TestInput::PressKey(VK_TAB);
    // Each key pushes past the limit: by 1, by 8, and by 1 in size. The value must stay where it
    // is rather than wrap to the other end.
    for (int key : {VK_RIGHT, VK_DOWN})
        for (unsigned shift : {0u, unsigned{ssCtrl}, unsigned{ssShift}})
            TestInput::PressKey(key, shift);
    EXPECT_EQ(BoundsOf(0), Bounds(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
    TestInput::PressKey(VK_TAB);
    for (int key : {VK_LEFT, VK_UP})
        for (unsigned shift : {0u, unsigned{ssCtrl}, unsigned{ssShift}})
            TestInput::PressKey(key, shift);
    EXPECT_EQ(BoundsOf(1), Bounds(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN));
    // The label covers the canvas: a drag moves it, a handle of it is nowhere on the canvas.
    TestInput::Click(Canvas, 300, 300);
    EXPECT_EQ(Selection(), 2);
    // -5 + 40 = 35, rounded to 32. The far side, 32 + 2147483647, no longer fits in 32 bits, and
    // the width must still come out unchanged.
    TestInput::Drag(Canvas, 300, 300, 340, 340);
    EXPECT_EQ(BoundsOf(2), Bounds(32, 32, INT32_MAX, INT32_MAX));
    TestInput::Click(Form->Palette[0], 5, 5);
    EXPECT_EQ(Canvas->Controls()->Count(), 4) << "no free spot: the button goes to the first grid point";
    EXPECT_EQ(BoundsOf(3), Bounds(8, 8, 75, 25));
    TestInput::PressKey(VK_DELETE);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "Saved " + Path);
}

}  // namespace
