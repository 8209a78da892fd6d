// When the designer repaints: on the focused element's answer for keys, characters, ticks and the
// pointer leaving; on every release and every loss of focus.
#include <gtest/gtest.h>

#include <functional>

#include "tests/designer/DesignerForm.h"

namespace {

class DesignerRepaintTest : public DesignerFormTest {
protected:
    // How often the off-screen picture was copied onto the designer's window while `act` ran.
    int Repaints(const std::function<void()>& act) {
        TGdiLog log;
        act();
        int blits = 0;
        for (const auto& r : log.Records)
            if (r.kind == TGdiRecord::Blit && !r.memoryDC &&
                r.points[1] == Point(Editor->ClientWidth(), Editor->ClientHeight()))
                ++blits;
        return blits;
    }
};

TEST_F(DesignerRepaintTest, TheFocusedElementsAnswerDecidesForKeysCharactersTicksAndLeaving) {
    const TElementRecord placeholder{"TKivControl", 10, 10, 50, 20, 1, "x"};
    const TElementRecord button{"TKivButton", 10, 10, 50, 20, 1, "OK"};
    const TElementRecord box{"TKivCheckBox", 10, 10, 80, 17, 1, "box"};
    const TElementRecord edit{"TKivEdit", 10, 10, 80, 20, 1, "ab"};
    struct Case {
        const char* name;
        TElementRecord element;
        std::function<void()> act;
        int repaints;
    };
    const Case cases[] = {
        {"placeholder: key down and up", placeholder, [] { TestInput::PressKey(VK_F5); }, 0},
        {"placeholder: a typed character", placeholder, [] { TestInput::Type("a"); }, 0},
        {"placeholder: a tick", placeholder, [this] { Backend.Advance(100); }, 0},
        {"placeholder: the pointer leaves", placeholder, [this] { TestInput::MoveTo(Editor, 20, 20); TestInput::LeaveApp(); }, 0},
        {"button: another key", button, [] { TestInput::PressKey('A'); }, 0},
        {"button: space down and up", button, [] { TestInput::PressKey(VK_SPACE); }, 2},
        {"button: the pointer leaves", button, [] { TestInput::LeaveApp(); }, 1},
        {"check box: a letter", box, [] { TestInput::Type("a"); }, 0},
        {"check box: space", box, [] { TestInput::Type(" "); }, 1},
        {"edit: any key down", edit, [] { TestInput::PressKey(VK_F5); }, 1},
        {"edit: a letter, key down and character", edit, [] { TestInput::Type("c"); }, 2},
        {"edit: a tick", edit, [this] { Backend.Advance(100); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({c.element});
        FocusDesigner();
        TestInput::MoveTo(Editor, 20, 15);
        EXPECT_EQ(Repaints(c.act), c.repaints);
    }
}

TEST_F(DesignerRepaintTest, AReleaseAndALostFocusAlwaysRepaintAGainedFocusOnlyWithAFocusedElement) {
    for (bool withElement : {false, true}) {
        SCOPED_TRACE(withElement);
        std::vector<TElementRecord> records;
        if (withElement)
            records.push_back({"TKivControl", 10, 10, 50, 20, 0, "x"});
        Build(records);
        auto* other = new TKivEditor(Form.get());
        other->SetParent(Form.get());
        other->SetBounds(10, 215, 100, 25);
        DispatchPendingMessages();
        FocusDesigner();
        EXPECT_EQ(Repaints([this] { TestInput::Press(Editor, 20, 20); }), 0);   // a disabled element
        EXPECT_EQ(Repaints([this] { TestInput::Release(Editor, 20, 20); }), 1);
        EXPECT_EQ(Repaints([this] { TestInput::Press(Editor, 300, 150); }), 0);
        EXPECT_EQ(Repaints([this] { TestInput::Release(Editor, 300, 150); }), 1);
        EXPECT_EQ(Repaints([other] { other->SetFocus(); }), 1);
        EXPECT_EQ(Repaints([this] { Editor->SetFocus(); }), withElement ? 1 : 0);
    }
}

// A tick raises OnTimer first; a value above the bound is corrected by the tick without a repaint.
TEST_F(DesignerRepaintTest, OnTimerComesBeforeTheTickAndACorrectionAloneShowsAtTheNextRepaint) {
    Build({{"TKivSpinEdit", 10, 10, 60, 20, 1, "3", 0, 5}});
    auto& spin = ElementAs<TKivSpinEdit>(0);
    std::vector<std::string> seenByOnTimer;
    Editor->OnTimer = [&](TObject*) { seenByOnTimer.push_back(spin.FText); };
    TestInput::Press(Editor, 65, 12);
    EXPECT_EQ(spin.FText, "4");
    EXPECT_EQ(Repaints([this] { Backend.Advance(100); }), 1);
    EXPECT_EQ(seenByOnTimer, std::vector<std::string>{"4"});
    EXPECT_EQ(spin.FText, "5");
    TestInput::Release(Editor, 65, 12);

    spin.FText = "50";
    EXPECT_EQ(Repaints([this] { Backend.Advance(100); }), 0);
    EXPECT_EQ(spin.FText, "5");
}

// A focus change while the designer waits for a paint: the paint shows the new focus mark, and
// the picture is the one a whole repaint of the form draws. The designer draws only once when all
// of it waits; when a part waits, it draws at once, since the paint covers only that part.
TEST_F(DesignerRepaintTest, AFocusChangeWhileAPaintIsWaitingShowsAtThatPaint) {
    struct Case {
        const char* name;
        bool invalidate;
        TRect waiting;   // in the designer's client coordinates; empty: the whole client area
        int repaints;
    };
    const Case cases[] = {
        {"nothing waits", false, {}, 1},
        {"the whole designer waits", true, {}, 1},
        {"the part without the buttons waits", true, Rect(0, 60, 10000, 10000), 2},
        {"the second button's part waits", true, Rect(0, 35, 10000, 10000), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({{"TKivButton", 10, 10, 60, 20, 1, "one"}, {"TKivButton", 10, 40, 60, 20, 1, "two"}});
        FocusDesigner();
        ASSERT_EQ(Editor->FocusedObject(), 0);
        const int repaints = Repaints([&] {
            if (c.invalidate)
                InvalidateRect(Editor->Handle(), c.waiting.IsEmpty() ? nullptr : &c.waiting, FALSE);
            TestInput::PressKey(VK_TAB);
            DispatchPendingMessages();
        });
        EXPECT_EQ(Editor->FocusedObject(), 1);
        EXPECT_EQ(repaints, c.repaints);
        TSurface* surface = GetWindowSurface(Form->Handle());
        const std::vector<uint32_t> shown = surface->Pixels;
        RedrawWindow(Form->Handle());
        EXPECT_TRUE(surface->Pixels == shown) << "the picture differs from a whole repaint";
    }
}

}  // namespace
