// The button clicked as a person clicks it, and the label.
#include <gtest/gtest.h>

#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// Holds two buttons on a shown form and counts the clicks of the first. The second has no handler
// and serves as another place for the focus or a press.
class ButtonTest : public StdCtrlsTest {
protected:
    ButtonTest() {
        Button = Make<TButton>(20, 20, 75, 25);
        Button->SetCaption("Button1");
        Button->OnClick = [this](TObject* sender) {
            // Runs on every click, so each test that clicks also checks the sender.
            EXPECT_EQ(sender, Button);
            ++Clicks;
        };
        Other = Make<TButton>(20, 60, 75, 25);
        ShowForm();
    }
    TButton* Button;
    TButton* Other;
    int Clicks = 0;
};

TEST_F(ButtonTest, ClickedByMouseSpaceAndReturn) {
    ClickAt(Button, 30, 12);
    EXPECT_EQ(Clicks, 1);
    // The key presses below name no control, so they reach the button only because the click gave
    // it the focus.
    EXPECT_TRUE(Button->Focused()) << "a click focuses the button";
    TestInput::PressKey(VK_SPACE);
    EXPECT_EQ(Clicks, 2);
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Clicks, 3);
    TestInput::PressKey('A');
    // Return clicks on its own but not together with Alt.
    TestInput::PressKey(VK_RETURN, ssAlt);
    EXPECT_EQ(Clicks, 3) << "other keys do not click";
}

// Space works in two halves: key down only changes the look, and key up makes the click. That
// leaves room to cancel in between.
TEST_F(ButtonTest, SpaceShowsThePressedLookAndClicksAtItsRelease) {
    Button->SetFocus();
    DispatchPendingMessages();
    TestInput::KeyDown(VK_SPACE);
    EXPECT_TRUE(Button->Down());
    EXPECT_EQ(Clicks, 0);
    TestInput::KeyUp(VK_SPACE);
    EXPECT_FALSE(Button->Down());
    EXPECT_EQ(Clicks, 1);
    // Losing the focus while Space is held cancels the press.
    TestInput::KeyDown(VK_SPACE);
    // The focus must move before the key is released. The release then comes too late for the
    // first button, and the count stays at 1.
    Other->SetFocus();
    DispatchPendingMessages();
    TestInput::KeyUp(VK_SPACE);
    EXPECT_FALSE(Button->Down());
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ButtonTest, APressReleasedOutsideDoesNotClick) {
    TestInput::Press(Button, 30, 12);
    EXPECT_TRUE(Button->Down()) << "pressed look while held";
    // Positions are relative to the button, which is 75 wide, so x = 120 is outside although the
    // mouse button is still held.
    TestInput::MoveTo(Button, 120, 12);
    EXPECT_FALSE(Button->Down()) << "raised while the pointer is outside";
    TestInput::MoveTo(Button, 40, 12);
    EXPECT_TRUE(Button->Down()) << "pressed again on coming back";
    // 80 below the button's top is y = 100 on the form, under the other button too, which ends at
    // 85. The release therefore lands on neither.
    TestInput::MoveTo(Button, 40, 80);
    TestInput::Release(Button, 40, 80);
    EXPECT_FALSE(Button->Down());
    EXPECT_EQ(Clicks, 0);
    // A press elsewhere released over the button does not click it either.
    Backend.Advance(1000);
    // The press belongs to the button where it began, so the first button must ignore a release
    // that it gets without a press of its own.
    TestInput::Press(Other, 10, 10);
    TestInput::MoveTo(Button, 30, 12);
    TestInput::Release(Button, 30, 12);
    EXPECT_EQ(Clicks, 0);
}

// The second press of a double click has to count as an ordinary press, or quick clicking would
// lose every other click.
TEST_F(ButtonTest, TwoQuickClicksAreTwoClicks) {
    TestInput::DoubleClick(Button, 30, 12);
    EXPECT_EQ(Clicks, 2);
}

TEST_F(ButtonTest, HiddenAndDisabledButtonsDoNotClick) {
    Button->Hide();
    DispatchPendingMessages();
    EXPECT_FALSE(IsWindowVisible(Button->Handle()));
    ClickAt(Button, 30, 12);
    // Shown again before it is disabled, so that each state is tested alone. The single check for
    // zero below covers both clicks.
    Button->Show();
    Button->SetEnabled(false);
    DispatchPendingMessages();
    ClickAt(Button, 30, 12);
    EXPECT_EQ(Clicks, 0);
    Button->SetEnabled(true);
    DispatchPendingMessages();
    // The same click at the same place now counts, which shows that the zero came from the
    // button's state and not from a missed position.
    ClickAt(Button, 30, 12);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ButtonTest, CaptionChangeRepaintsCentredInTheFont) {
    // The log has to exist before the caption changes, so that it records the repaint that
    // follows.
    TGdiLog log;
    Button->SetCaption("OK");
    DispatchPendingMessages();
    const TGdiRecord* text = nullptr;
    for (const TGdiRecord& r : log.Records)
        if (r.kind == TGdiRecord::Text && r.text == "OK")
            text = &r;
    // Stops the test here, as the pointer is dereferenced next.
    ASSERT_NE(text, nullptr) << "the new caption is painted";
    EXPECT_EQ(text->font.lfFaceName, "MS Sans Serif") << "the form's font";
    const TSize size = MeasureText(Button->Font(), "OK");
    // Integer division rounds down: a text of 15 by 13 would start at (30, 6).
    EXPECT_EQ(text->points.at(0), Point((75 - size.cx) / 2, (25 - size.cy) / 2));
}

TEST_F(ButtonTest, FocusedButtonShowsADottedFocusRectangle) {
    Button->SetFocus();
    DispatchPendingMessages();
    // Every other pixel along the rectangle 4 pixels inside the edges differs from the face.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_NE(PixelAt(Button, 4, 4), face);
    EXPECT_EQ(PixelAt(Button, 5, 4), face);
    EXPECT_NE(PixelAt(Button, 6, 4), face);
    // The same pixel on the unfocused button is plain face, so the dots come from the focus and
    // not from the border.
    EXPECT_EQ(PixelAt(Other, 4, 4), face) << "no focus rectangle without the focus";
}

class LabelTest : public StdCtrlsTest {};

TEST_F(LabelTest, AutoSizeFollowsCaptionAndFont) {
    auto* label = Make<TLabel>(400 - 100, 7, 10, 10);
    label->SetCaption("Keywords:");
    // The label has no font settings of its own yet, so it must measure with the form's font.
    const TSize size = MeasureText(Form->Font(), "Keywords:");
    EXPECT_EQ(label->Width(), size.cx);
    EXPECT_EQ(label->Height(), size.cy);
    // Changing the font object alone must resize the label, with no further call on the label.
    label->Font()->SetHeight(-20);
    EXPECT_GT(label->Height(), size.cy);
    // Switched off before the longer caption is set, otherwise the label would grow with it.
    label->SetAutoSize(false);
    label->SetCaption("A much longer caption");
    EXPECT_GT(MeasureText(label->Font(), label->Caption()).cx, label->Width()) << "kept its size";
}

TEST_F(LabelTest, PaintsOnTheParentTransparentlyOrInItsColour) {
    Form->SetColor(clYellow);
    auto* label = Make<TLabel>(10, 10, 0, 0);
    label->SetCaption("I");
    // Comes before SetBounds so that the 40 by 20 size is kept. The pixel at (30, 10) is then
    // inside the label but right of the narrow "I", and shows pure background.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 40, 20);
    ShowForm();
    EXPECT_EQ(PixelAt(label, 30, 10), RGB(255, 255, 0)) << "the parent's colour";
    label->SetColor(clRed);
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(label, 30, 10), RGB(255, 0, 0));
    // Transparency wins over the label's own colour, which is still red here.
    label->SetTransparent(true);
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(label, 30, 10), RGB(255, 255, 0)) << "transparent: the form shows through";
    TGdiLog log;
    // Forces a repaint for the new log, where the text must be drawn with a transparent background
    // mode as well.
    label->Invalidate();
    DispatchPendingMessages();
    bool drawn = false;
    for (const TGdiRecord& r : log.Records)
        drawn = drawn || (r.kind == TGdiRecord::Text && r.text == "I" && r.textColor == clWindowText && r.bkMode == TRANSPARENT);
    EXPECT_TRUE(drawn);
}

}  // namespace
