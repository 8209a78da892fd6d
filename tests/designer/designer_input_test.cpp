// The designer driven as a person drives it: Tab, keys, typing, clicks, holding a spin button.
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/Input.h"
#include "tests/designer/DesignerForm.h"

namespace {

using Strings = std::vector<std::string>;

// Tests of input against a form rebuilt by each Build call. The pixel positions below are in the
// designer's client coordinates, so an element's own left and top must be subtracted to see which
// part of it is hit.
class DesignerInputTest : public DesignerFormTest {
protected:
    // Reads the mark of each element in list order. FocusedObject gives only an index, so
    // comparing the whole list also proves that the previous element lost its mark.
    std::vector<bool> FocusMarks() {
        std::vector<bool> marks;
        for (int i = 0; i < Editor->Controls()->Count(); ++i)
            marks.push_back(Element(i).FFocused);
        return marks;
    }
};

TEST_F(DesignerInputTest, AnswersTheDialogCodeForArrowsTabAndCharacters) {
    Build({});
    // 131 is DLGC_WANTARROWS (1) + DLGC_WANTTAB (2) + DLGC_WANTCHARS (128). Without the Tab bit,
    // dialog-style key handling could take Tab before the designer sees it.
    EXPECT_EQ(SendMessage(Editor->Handle(), WM_GETDLGCODE, 0, 0), 131);
}

TEST_F(DesignerInputTest, TabMovesForwardOverDisabledElementsAndWrapsRound) {
    struct Case {
        const char* name;
        std::vector<uint8_t> enabled;
        unsigned shift;
        Strings enters;
        int focused;
        std::vector<bool> marks;
    };
    // With elements 0 and 2 enabled and the focus on 0, three Tabs go to 2, past 3 and round to 0,
    // then to 2 again. A sole enabled element is found again by the same search and is entered
    // each time. With none enabled the index stays 0 but no element carries the mark.
    const Case cases[] = {
        {"two enabled", {1, 0, 1, 0}, 0, {"enter 2", "enter 0", "enter 2"}, 2, {false, false, true, false}},
        {"shift tab goes forward too", {1, 0, 1, 0}, ssShift, {"enter 2", "enter 0", "enter 2"}, 2, {false, false, true, false}},
        {"one enabled keeps it", {0, 1, 0}, 0, {"enter 1", "enter 1", "enter 1"}, 1, {false, true, false}},
        {"none enabled hides the mark", {0, 0}, 0, {}, 0, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TElementRecord> records;
        for (size_t i = 0; i < c.enabled.size(); ++i)
            records.push_back({"TKivEdit", 10, 10 + 30 * static_cast<int>(i), 100, 24, c.enabled[i]});
        Build(records);
        FocusDesigner();
        // Only what the three Tabs raise may be compared, so anything logged while building and
        // focusing is dropped.
        Log.clear();
        for (int i = 0; i < 3; ++i)
            TestInput::PressKey(VK_TAB, c.shift);
        EXPECT_EQ(Log, c.enters);
        EXPECT_EQ(Editor->FocusedObject(), c.focused);
        EXPECT_EQ(FocusMarks(), c.marks);
        // Wrapping stays inside the designer: the window focus has not moved to another control.
        EXPECT_EQ(Editor->Focused(), true);
    }
}

TEST_F(DesignerInputTest, OverlappingElementsThePressGoesToTheEarliestEnabledTheCursorToTheLast) {
    for (uint8_t editEnabled : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(editEnabled));
        // The edit covers x 20 to 120 and y 20 to 50, the button x 60 to 160 and y 30 to 60. So
        // (30, 30) lies in the edit alone and (80, 40) in both.
        Build({{"TKivEdit", 20, 20, 100, 30, editEnabled, "text"}, {"TKivButton", 60, 30, 100, 30, 1, "OK"}});
        TestInput::MoveTo(Editor, 30, 30);
        // The edit gives its I-beam in both rounds, so the cursor does not depend on the element
        // being enabled.
        EXPECT_EQ(Editor->Cursor(), crIBeam);
        TestInput::MoveTo(Editor, 80, 40);
        EXPECT_EQ(Editor->Cursor(), crArrow);
        TestInput::MoveTo(Editor, 300, 150);
        EXPECT_EQ(Editor->Cursor(), crArrow);

        Log.clear();
        // The same point that showed the button's arrow now goes to the edit if that is enabled;
        // only a disabled edit lets the press through to the button behind it in the list.
        TestInput::Press(Editor, 80, 40);
        auto& button = ElementAs<TKivButton>(1);
        if (editEnabled) {
            EXPECT_EQ(Log, Strings{"enter 0"});
            // The press is 60 pixels into the edit, beyond the end of "text", so the caret stops
            // after its 4 characters.
            EXPECT_EQ(ElementAs<TKivEdit>(0).FCaret, 4);
            EXPECT_FALSE(button.FPressed);
        } else {
            EXPECT_EQ(Log, Strings{"enter 1"});
            EXPECT_TRUE(button.FPressed);
        }
        TestInput::Release(Editor, 80, 40);
        EXPECT_FALSE(button.FPressed);
    }
}

// OnObjectEnter comes during the press, before the element's MouseDown; the click on release.
TEST_F(DesignerInputTest, ClickRaisesEnterBeforeMouseDownAndClickOnReleaseInside) {
    Build({{"TKivEdit", 10, 10, 100, 24, 1}, {"TKivSpinEdit", 10, 50, 60, 20, 1, "5", 0, 10}});
    Strings seen;
    // This takes the place of the fixture's handler, so from here on Log receives clicks but no
    // enters. The new handler captures the state at the very moment of the event.
    Editor->OnObjectEnter = [&](TObject*, int32_t index) {
        const auto& spin = ElementAs<TKivSpinEdit>(1);
        seen.push_back("enter " + std::to_string(index) + " from " + std::to_string(Editor->FocusedObject()) +
                       " marks " + std::to_string(Element(0).FFocused) + std::to_string(spin.FFocused) + " text " +
                       spin.FText + " spin " + std::to_string(spin.FSpinState));
    };
    TestInput::Press(Editor, 65, 55);
    // During the event FocusedObject still names the old element, the old mark is already gone and
    // the new one is not yet set. The text is still 5, so the spin button has not acted; the step
    // to 6 follows within the same press.
    EXPECT_EQ(seen, Strings{"enter 1 from 0 marks 00 text 5 spin 0"});
    EXPECT_EQ(ElementAs<TKivSpinEdit>(1).FText, "6");
    EXPECT_EQ(ElementAs<TKivSpinEdit>(1).FSpinState, 1);
    TestInput::Release(Editor, 65, 55);
    EXPECT_EQ(Log, Strings{"click 1"});
    EXPECT_EQ(ElementAs<TKivSpinEdit>(1).FSpinState, 0);

    // The focused element is entered again; a release off it is no click.
    TestInput::Press(Editor, 65, 55);
    // The press lands on the spin button, but the release is over empty space. The button still
    // has to come up, although no click is reported.
    TestInput::Release(Editor, 200, 150);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(Log, Strings{"click 1"});
    EXPECT_EQ(ElementAs<TKivSpinEdit>(1).FSpinState, 0);
}

TEST_F(DesignerInputTest, CheckBoxTogglesOnEveryReleaseWhileFocusedAndTwiceOnADoubleClick) {
    Build({{"TKivCheckBox", 10, 10, 100, 17, 1, "Check"}, {"TKivLabel", 10, 40, 100, 17, 0, "off"}});
    auto& box = ElementAs<TKivCheckBox>(0);
    TestInput::Click(Editor, 20, 15);
    EXPECT_TRUE(box.FChecked);
    TestInput::Click(Editor, 20, 45);          // over a disabled element: no focus change
    EXPECT_FALSE(box.FChecked);
    TestInput::Click(Editor, 300, 150);        // over empty space
    EXPECT_TRUE(box.FChecked);
    // Three releases toggled the box, yet only the one over the box itself counts as a click. A
    // handler of OnObjectClick therefore does not hear of every change of FChecked.
    EXPECT_EQ(Log, (Strings{"enter 0", "click 0"}));

    Log.clear();
    Backend.Advance(1000);
    TestInput::DoubleClick(Editor, 20, 15);
    // The box was checked before; the two releases take it to unchecked and back to checked.
    EXPECT_TRUE(box.FChecked);
    EXPECT_EQ(Log, (Strings{"enter 0", "click 0", "enter 0", "click 0"}));
}

TEST_F(DesignerInputTest, ReturnAndSpaceOnAButtonAndSpaceOnACheckBoxClickByKey) {
    Build({{"TKivButton", 10, 10, 80, 25, 1, "OK"}, {"TKivCheckBox", 10, 50, 100, 17, 1, "Check"}});
    FocusDesigner();
    auto& button = ElementAs<TKivButton>(0);
    auto& box = ElementAs<TKivCheckBox>(1);
    for (int key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        Log.clear();
        TestInput::KeyDown(key);
        EXPECT_TRUE(button.FPressed);
        WinInput::KeyDown(key, true);          // auto-repeat while held
        EXPECT_TRUE(button.FPressed);
        // Neither the first key down nor its repeat may click. The click belongs to the key up, so
        // holding the key gives one click however long it lasts.
        EXPECT_EQ(Log, Strings{});
        TestInput::KeyUp(key);
        EXPECT_FALSE(button.FPressed);
        EXPECT_EQ(Log, Strings{"click 0"});
    }

    // Moves the focus from the button to the check box, so the next keys go to element 1.
    TestInput::PressKey(VK_TAB);
    Log.clear();
    TestInput::PressKey(VK_SPACE);
    EXPECT_TRUE(box.FChecked);
    // Return toggles the check box just as Space does, and each of the two keys reports its own
    // click.
    TestInput::PressKey(VK_RETURN);
    EXPECT_FALSE(box.FChecked);
    EXPECT_EQ(Log, (Strings{"click 1", "click 1"}));

    // A key released after the focus moved on reports nothing from the button.
    TestInput::PressKey(VK_TAB);
    // The button goes down by key, then the mouse click moves the focus to the check box. The key
    // up is delivered to whichever element is focused by then, and a key up alone makes no click
    // there.
    TestInput::KeyDown(VK_SPACE);
    TestInput::Click(Editor, 20, 55);
    Log.clear();
    TestInput::KeyUp(VK_SPACE);
    EXPECT_EQ(Log, Strings{});
}

TEST_F(DesignerInputTest, TypingAndEditingInAnEdit) {
    Build({{"TKivEdit", 10, 10, 200, 24, 1}});
    FocusDesigner();
    auto& edit = ElementAs<TKivEdit>(0);
    // The clipboard outlives the form, and the step that pastes from an empty one depends on this.
    Backend.ClearClipboard();
    // One action and the state expected after it. The clipboard is compared after each step too,
    // so a key that changes it unexpectedly is caught.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string text;
        int caret;
        std::string clipboard;
    };
    // The steps share one edit and build on each other, so a step moved or removed changes what
    // the later ones must expect. There is no selection: copy and cut take the whole text, and
    // paste inserts at the caret. For example, "ello" pasted at caret 0 of "ello" gives "elloello"
    // with the caret at 4. Ctrl+Delete empties the text without touching the clipboard.
    const Step steps[] = {
        {"type", [] { TestInput::Type("hello"); }, "hello", 5, ""},
        {"left twice", [] { TestInput::PressKey(VK_LEFT); TestInput::PressKey(VK_LEFT); }, "hello", 3, ""},
        {"type inside", [] { TestInput::Type("X"); }, "helXlo", 4, ""},
        {"backspace", [] { TestInput::PressKey(VK_BACK); }, "hello", 3, ""},
        {"home", [] { TestInput::PressKey(VK_HOME); }, "hello", 0, ""},
        {"backspace at 0", [] { TestInput::PressKey(VK_BACK); }, "hello", 0, ""},
        {"delete", [] { TestInput::PressKey(VK_DELETE); }, "ello", 0, ""},
        {"paste with an empty clipboard", [] { TestInput::PressKey('V', ssCtrl); }, "ello", 0, ""},
        {"end", [] { TestInput::PressKey(VK_END); }, "ello", 4, ""},
        {"right stops at the end", [] { TestInput::PressKey(VK_RIGHT); }, "ello", 4, ""},
        {"copy", [] { TestInput::PressKey('C', ssCtrl); }, "ello", 4, "ello"},
        {"cut", [] { TestInput::PressKey('X', ssCtrl); }, "", 0, "ello"},
        {"paste", [] { TestInput::PressKey('V', ssCtrl); }, "ello", 4, "ello"},
        {"shift insert pastes", [] { TestInput::PressKey(VK_HOME); TestInput::PressKey(VK_INSERT, ssShift); }, "elloello", 4, "ello"},
        {"shift delete cuts", [] { TestInput::PressKey(VK_DELETE, ssShift); }, "", 0, "elloello"},
        {"control characters are not typed", [] { TestInput::Type("a"); TestInput::PressKey('B', ssCtrl); TestInput::Type("b"); }, "ab", 2, "elloello"},
        {"ctrl delete empties", [] { TestInput::PressKey(VK_DELETE, ssCtrl); }, "", 0, "elloello"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(edit.FText, s.text);
        EXPECT_EQ(edit.FCaret, s.caret);
        EXPECT_EQ(Backend.GetClipboardText(), s.clipboard);
    }
}

TEST_F(DesignerInputTest, HeldCaretKeyMovesTheCaretOnEveryKeyDown) {
    Build({{"TKivEdit", 10, 10, 200, 24, 1, "abcdef"}});
    FocusDesigner();
    auto& edit = ElementAs<TKivEdit>(0);
    TestInput::PressKey(VK_END);
    TestInput::KeyDown(VK_LEFT);
    EXPECT_EQ(edit.FCaret, 5);
    // F5 has no caret movement of its own. Its key down moves the caret from 5 to 4 because Left
    // is still held: the edit goes by which keys are down, not only by the key that arrived.
    TestInput::PressKey(VK_F5);
    EXPECT_EQ(edit.FCaret, 4);
    TestInput::KeyUp(VK_LEFT);
}

TEST_F(DesignerInputTest, MousePressPlacesTheCaretByCharacterWidths) {
    Build({{"TKivEdit", 10, 10, 200, 24, 1, "WiW"}, {"TKivLabel", 10, 50, 10, 10, 1}});
    TCanvas& canvas = *Editor->Canvas();
    // Expected positions are derived from measured widths, so the test holds for whatever font the
    // canvas has. A wide and a narrow letter tell real measuring apart from an average width.
    const int w0 = canvas.TextWidth("W"), w1 = canvas.TextWidth("i");
    auto& edit = ElementAs<TKivEdit>(0);
    struct Case { int d; int caret; };
    // d is the distance from the edit's left edge. The caret goes after each character whose right
    // edge lies strictly before the press: at d = w0 it stays at 0, at w0 + 1 it becomes 1. Far
    // beyond the text, at 150, it stops at 3.
    for (const Case c : {Case{1, 0}, Case{w0, 0}, Case{w0 + 1, 1}, Case{w0 + w1, 1}, Case{w0 + w1 + 1, 2},
                         Case{canvas.TextWidth("WiW") + 1, 3}, Case{150, 3}}) {
        SCOPED_TRACE(c.d);
        TestInput::Click(Editor, 15, 55);      // elsewhere first: focus changes reset the scroll
        TestInput::Click(Editor, 10 + c.d, 20);
        EXPECT_EQ(edit.FCaret, c.caret);
    }
}

// Painting uses a copy of the designer's font; the elements' own measuring, outside painting,
// uses the window canvas and its font.
TEST_F(DesignerInputTest, PaintingUsesTheDesignersFontMeasuringTheWindowCanvas) {
    Build({{"TKivEdit", 10, 10, 300, 60, 1, "WiW"}});
    Editor->Font()->SetHeight(-40);
    TCanvas& window = *Editor->Canvas();
    // With equal heights both fonts would measure alike and the test could not tell them apart.
    ASSERT_NE(window.Font()->Height(), -40);
    const int narrow = window.TextWidth("W");
    TGdiLog log;
    // One pixel past the W as the window canvas measures it gives caret 1. Measured in a larger
    // font, the W would reach beyond this point and the caret would stay at 0. The log must
    // already exist here, as it has to catch the repaint this click causes.
    TestInput::Click(Editor, 10 + narrow + 1, 20);
    EXPECT_EQ(ElementAs<TKivEdit>(0).FCaret, 1);
    bool textSeen = false;
    for (const auto& r : log.Records)
        if (r.kind == TGdiRecord::Text && r.text == "WiW") {
            textSeen = true;
            EXPECT_EQ(r.font.lfHeight, -40);
        }
    // Without this the loop would pass even if the text had never been drawn.
    EXPECT_TRUE(textSeen);
}

TEST_F(DesignerInputTest, SpinEditAcceptsDigitsAndStopsAndClampsItsButtons) {
    Build({{"TKivSpinEdit", 10, 10, 60, 20, 1, "", -2, 10}});
    FocusDesigner();
    auto& spin = ElementAs<TKivSpinEdit>(0);
    TestInput::Type("1a2,5");
    // The letter is dropped and the comma is stored as a point, leaving four characters.
    EXPECT_EQ(spin.FText, "12.5");
    EXPECT_EQ(spin.FCaret, 4);
    TestInput::Press(Editor, 65, 12);            // 1.5 is no integer: its value is FMin
    TestInput::Release(Editor, 65, 12);
    // The unreadable value counts as FMin, -2, and the up button adds 1. A step also sets the
    // caret back to 0.
    EXPECT_EQ(spin.FText, "-1");
    EXPECT_EQ(spin.FCaret, 0);

    struct Case { const char* text; int y; const char* after; };
    // The element spans y 10 to 30: y 12 hits the up button and y 27 the down button. "$A" is read
    // as hexadecimal 10 and steps to 9. "99999999999" does not fit a 32-bit integer, so it counts
    // as FMin and steps to -1. "50" steps down to 49 although FMax is 10, since a press downwards
    // does not apply the upper bound.
    for (const Case c : {Case{"10", 12, "10"}, Case{"9", 12, "10"}, Case{"-2", 27, "-2"}, Case{"-1", 27, "-2"},
                         Case{"$A", 27, "9"}, Case{"99999999999", 12, "-1"}, Case{"50", 27, "49"}}) {
        SCOPED_TRACE(c.text);
        // Set directly, so the text does not pass through the filter for typed characters.
        spin.FText = c.text;
        TestInput::Click(Editor, 65, c.y);
        EXPECT_EQ(spin.FText, c.after);
    }
}

TEST_F(DesignerInputTest, HoldingASpinButtonStepsOnEveryTickUpToTheBound) {
    Build({{"TKivSpinEdit", 10, 10, 60, 20, 1, "0", 0, 5}});
    auto& spin = ElementAs<TKivSpinEdit>(0);
    TestInput::Press(Editor, 65, 12);
    // The press makes the first step itself, without waiting for a tick.
    EXPECT_EQ(spin.FText, "1");
    Backend.Advance(100);
    EXPECT_EQ(spin.FText, "2");
    // Ticks come every 100 ms. The clock goes from 100 to 350, passing 200 and 300, so two steps
    // follow; the remaining 50 ms count towards the next tick.
    Backend.Advance(250);
    EXPECT_EQ(spin.FText, "4");
    Backend.Advance(1000);
    EXPECT_EQ(spin.FText, "5");
    TestInput::Release(Editor, 65, 12);
    EXPECT_EQ(spin.FSpinState, 0);

    // Down, then a value typed above the bound is corrected on the next tick.
    TestInput::Press(Editor, 65, 27);
    // The press takes 5 to 4, and the ticks at 1400 and 1500 ms take it to 2.
    Backend.Advance(200);
    EXPECT_EQ(spin.FText, "2");
    TestInput::Release(Editor, 65, 27);
    Backend.Advance(500);
    EXPECT_EQ(spin.FText, "2");
    // Stepping left the caret at 0, so without End the typed digit would give "02" instead of
    // "20".
    TestInput::PressKey(VK_END);
    TestInput::Type("0");
    EXPECT_EQ(spin.FText, "20");
    Backend.Advance(100);
    EXPECT_EQ(spin.FText, "5");
    // The clock stands at 100 + 250 + 1000 + 200 + 500 + 100 = 2150 ms, which makes 21 ticks. They
    // are counted whether or not a button is held.
    EXPECT_EQ(Ticks, 21);
}

TEST_F(DesignerInputTest, ReleaseOutsideTheDesignerLeavesTheSpinStepping) {
    Build({{"TKivSpinEdit", 10, 10, 60, 20, 1, "0", 0, 100}});
    auto& spin = ElementAs<TKivSpinEdit>(0);
    TestInput::Press(Editor, 65, 12);
    // The form gets this release, not the designer, so nothing tells the spin edit that its button
    // was let go. It steps on from 1 to 4 in the next three ticks.
    TestInput::Release(Form.get(), 5, 240);
    EXPECT_EQ(spin.FSpinState, 1);
    Backend.Advance(300);
    EXPECT_EQ(spin.FText, "4");
    // Any release that reaches the designer ends the stepping, even one over empty space.
    TestInput::Click(Editor, 300, 150);
    EXPECT_EQ(spin.FSpinState, 0);
    Backend.Advance(300);
    EXPECT_EQ(spin.FText, "4");
}

TEST_F(DesignerInputTest, APressedButtonRisesWhenThePointerMovesOffEveryElementOrLeaves) {
    Build({{"TKivButton", 10, 10, 80, 25, 1, "OK"}, {"TKivLabel", 100, 10, 80, 25, 1, "label"}});
    auto& button = ElementAs<TKivButton>(0);
    TestInput::Press(Editor, 20, 20);
    EXPECT_TRUE(button.FPressed);
    TestInput::MoveTo(Editor, 120, 20);        // onto another element: stays down
    EXPECT_TRUE(button.FPressed);
    TestInput::MoveTo(Editor, 300, 150);       // onto empty space: rises
    EXPECT_FALSE(button.FPressed);
    TestInput::Release(Editor, 300, 150);

    TestInput::Press(Editor, 20, 20);
    EXPECT_TRUE(button.FPressed);
    // The pointer leaves with the mouse button still down and without a move over empty space
    // first; the leaving alone has to raise the button.
    TestInput::LeaveApp();
    EXPECT_FALSE(button.FPressed);
}

// The platform's own focus events still come, around the designer's handling.
TEST_F(DesignerInputTest, FocusLeavingAndComingBackHidesAndShowsTheMark) {
    Build({{"TKivEdit", 10, 10, 100, 24, 1}});
    FocusDesigner();
    EXPECT_TRUE(Element(0).FFocused);
    // Set only after the designer has the focus, so the log holds just the one leaving and the one
    // return.
    Editor->OnEnter = [this](TObject*) { Log.push_back("OnEnter"); };
    Editor->OnExit = [this](TObject*) { Log.push_back("OnExit"); };
    auto* other = new TKivEditor(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 215, 100, 25);
    TestInput::Click(other, 50, 10);
    EXPECT_FALSE(Element(0).FFocused);
    EXPECT_EQ(Form->ActiveControl(), other);
    FocusDesigner();
    EXPECT_TRUE(Element(0).FFocused);
    EXPECT_EQ(Form->ActiveControl(), Editor);
    // Regaining the window focus shows the mark again but raises no "enter 0": OnObjectEnter does
    // not stand for the designer's own OnEnter.
    EXPECT_EQ(Log, (Strings{"OnExit", "OnEnter"}));
}

// The designer is a tab stop of its form: Tab from another control enters it and shows the mark;
// inside, Tab only moves between the elements.
TEST_F(DesignerInputTest, TabFromAnotherControlEntersTheDesignerAndNeverLeavesIt) {
    Build({{"TKivEdit", 10, 10, 100, 24, 1}, {"TKivEdit", 10, 50, 100, 24, 1}});
    auto* other = new TCustomControl(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 215, 100, 25);
    other->SetTabStop(true);
    // Takes the window focus away from the designer, which therefore shows no mark to begin with.
    other->SetFocus();
    EXPECT_FALSE(Element(0).FFocused);
    TestInput::PressKey(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), Editor);
    EXPECT_TRUE(Element(0).FFocused);
    // The Tab that brings the focus in belongs to the form. It shows the mark on element 0 without
    // raising OnObjectEnter; only the Tabs pressed inside do that.
    EXPECT_EQ(Log, Strings{});
    for (int i = 0; i < 3; ++i)
        TestInput::PressKey(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), Editor);
    EXPECT_EQ(Log, (Strings{"enter 1", "enter 0", "enter 1"}));
}

TEST_F(DesignerInputTest, EmptyDesignerRaisesOnlyTimerTicks) {
    Build({});
    FocusDesigner();
    // With an empty list there is no element to search for or to pass a character to, and both
    // inputs must simply have no effect.
    TestInput::PressKey(VK_TAB);
    TestInput::Type("x");
    Ticks = 0;
    Backend.Advance(350);
    // Ticks fall at 100, 200 and 300 ms; the last 50 ms do not complete another.
    EXPECT_EQ(Ticks, 3);
    EXPECT_EQ(Log, Strings{});
}

TEST_F(DesignerInputTest, DesignerMadeInCodeHasNoTimer) {
    Build({});
    auto* editor = new TKivEditor(Form.get());
    editor->SetParent(Form.get());
    editor->SetBounds(10, 215, 100, 30);
    TMemoryStream block(ElementBlock({{"TKivSpinEdit", 0, 0, 60, 20, 1, "0", 0, 9}}));
    editor->Controls()->LoadObjects(block);
    // A counter of its own, since Ticks belongs to the designer that Build made on the same form.
    int ticks = 0;
    editor->OnTimer = [&](TObject*) { ++ticks; };
    TestInput::Press(editor, 55, 5);
    Backend.Advance(500);
    TestInput::Release(editor, 55, 5);
    EXPECT_EQ(ticks, 0);
    // The press alone steps from 0 to 1. Five ticks in the 500 ms held would have taken it to 6.
    EXPECT_EQ(editor->Controls()->Objects(0)->FText, "1");
}

// A repaint fills the background off screen, paints the elements over it, then copies it over.
TEST_F(DesignerInputTest, RepaintGoesThroughAnOffScreenBitmap) {
    Build({{"TKivControl", 10, 10, 50, 20, 1, "x"}});
    Editor->Colors()->FStandard = clTeal;
    // Recording starts before the focus arrives, because gaining the focus with an element to mark
    // is what causes the repaint examined here.
    TGdiLog log;
    FocusDesigner();
    // The checks below index into the records, so a shorter log has to end the test at this point.
    ASSERT_GE(log.Records.size(), 4u);
    const auto& fill = log.Records[0];
    EXPECT_TRUE(fill.memoryDC);
    EXPECT_EQ(fill.kind, TGdiRecord::Rect);
    // The rectangle reaches 10 pixels past each edge of the 380 by 200 client area. Its black
    // outline thus falls outside the picture and only the fill shows.
    EXPECT_EQ(fill.points, (std::vector<TPoint>{Point(-10, -10), Point(390, 210)}));
    EXPECT_EQ(fill.brushColor, ColorToRGB(clTeal));
    EXPECT_EQ(fill.penColor, ColorToRGB(clBlack));
    const auto& placeholder = log.Records[1];
    EXPECT_EQ(placeholder.kind, TGdiRecord::Rect);
    // Left 10 + width 50 and top 10 + height 20 give the far corner (60, 30).
    EXPECT_EQ(placeholder.points, (std::vector<TPoint>{Point(10, 10), Point(60, 30)}));
    EXPECT_EQ(placeholder.brushColor, ColorToRGB(clTeal));
    const auto& blit = log.Records.back();
    EXPECT_EQ(blit.kind, TGdiRecord::Blit);
    // The fill went to a memory canvas, while this last record goes to the window itself, so the
    // elements never appear half drawn on screen.
    EXPECT_FALSE(blit.memoryDC);
    EXPECT_EQ(blit.points[0], Point(0, 0));
}

}  // namespace
