// Mouse input: double clicks, capture during a drag, enter and leave notices, the wheel.
#include "tests/win/WinTestWindows.h"

namespace {
// Simulates clicks, drags, moves and wheel turns, then reads from the log which window received
// them and with what coordinates. The form holds two children side by side, and only the first has
// CS_DBLCLKS, so the pair also serves to compare window classes. Points given to TestInput are
// relative to the window passed along and may lie outside it, which is how a drag leaves its
// starting window. Pauses between clicks pass on the virtual clock.
class MouseTest : public WinTest {
protected:
    void SetUp() override {
        form = Form(Bounds(100, 50, 300, 200));
        a = Child(form, Bounds(10, 10, 100, 80), WS_VISIBLE | WS_CHILD, CS_DBLCLKS);
        b = Child(form, Bounds(150, 10, 100, 80));
        Settle();
    }
    std::vector<uint32_t> Buttons(HWND w) {
        return Log.Numbers(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    }
    HWND form = nullptr, a = nullptr, b = nullptr;
};

TEST_F(MouseTest, DoubleClicksFollowTheWindowClassAndTheTimeAndDistanceRules) {
    constexpr uint32_t D = WM_LBUTTONDOWN, U = WM_LBUTTONUP, DBL = WM_LBUTTONDBLCLK;
    struct Case {
        const char* name;
        bool wantsDoubleClicks;
        // Shifts the second click sideways. Both limits are inclusive: 4 px or 500 ms still make a
        // double click, while 5 px or 600 ms give two plain presses.
        int dx;
        uint32_t pauseMs;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"close and quick", true, 0, 0, {D, U, DBL, U}},
        {"4 px apart", true, 4, 0, {D, U, DBL, U}},
        {"within 500 ms", true, 0, 500, {D, U, DBL, U}},
        {"5 px apart", true, 5, 0, {D, U, D, U}},
        {"after 600 ms", true, 0, 600, {D, U, D, U}},
        {"window without double clicks", false, 0, 0, {D, U, D, U}},
    };
    for (const Case& c : cases) {
        HWND target = c.wantsDoubleClicks ? a : b;
        Backend.Advance(1000);   // far from any earlier click
        Log.Clear();
        TestInput::Click(target, 20, 20);
        Backend.Advance(c.pauseMs);
        TestInput::Click(target, 20 + c.dx, 20);
        EXPECT_EQ(Buttons(target), c.expected) << c.name;
    }
}

TEST_F(MouseTest, AThirdQuickPressIsAPlainPressAgain) {
    TestInput::Click(a, 20, 20);
    TestInput::Click(a, 20, 20);
    TestInput::Click(a, 20, 20);
    // The double click uses up the first two presses, so the third has no partner and starts a new
    // pair.
    EXPECT_EQ(Buttons(a), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                                 WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(MouseTest, TheCaptureWindowGetsMovesAndTheReleaseOutsideItWithSignedCoordinates) {
    // Capture lasts from press to release, as in a real drag. Returning false leaves the default
    // handling in place.
    ProcOf(a)->Handler = [](HWND w, TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN) SetCapture(w);
        if (m.Msg == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    // From inside a, leftwards past the form's edge and down over b's column.
    TestInput::Drag(a, 50, 40, -30, 120, 2);
    auto moves = Log.Of(WM_MOUSEMOVE, a);
    ASSERT_FALSE(moves.empty());
    // Coordinates are packed as 16-bit halves, so -30 travels as 0xFFE2. GET_X_LPARAM restores the
    // sign, where LOWORD would give 65506.
    EXPECT_EQ(GET_X_LPARAM(moves.back().Msg.LParam), -30);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().Msg.LParam), 120);
    EXPECT_EQ(moves.back().Msg.WParam & MK_LBUTTON, WPARAM{MK_LBUTTON});
    auto up = Log.Of(WM_LBUTTONUP, a);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(up[0].Msg.LParam), -30);
    EXPECT_EQ(GET_Y_LPARAM(up[0].Msg.LParam), 120);
    // Letting go of the capture notifies the window that had it, once for the whole drag.
    EXPECT_EQ(Log.Of(WM_CAPTURECHANGED, a).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Log.Of(WM_MOUSEMOVE, form).empty());
}

TEST_F(MouseTest, WithoutCaptureTheWindowUnderThePointerGetsTheRelease) {
    TestInput::Drag(a, 50, 40, 170, 40, 2);   // a's point 170 lies inside b
    EXPECT_EQ(Log.Of(WM_LBUTTONDOWN, a).size(), 1u);
    EXPECT_TRUE(Log.Of(WM_LBUTTONUP, a).empty());
    // In the form's coordinates the release is at x = 10 + 170 = 180, and b covers 150 to 250.
    EXPECT_EQ(Log.Of(WM_LBUTTONUP, b).size(), 1u);
}

TEST_F(MouseTest, EnterAndLeaveFollowThePointerAcrossWindowsAndOutOfTheApplication) {
    auto notices = [&] {
        std::vector<std::pair<HWND, uint32_t>> out;
        for (const TLogged& e : Log.Entries)
            if (e.Msg.Msg == CM_MOUSEENTER || e.Msg.Msg == CM_MOUSELEAVE) out.push_back({e.Wnd, e.Msg.Msg});
        return out;
    };
    TestInput::MoveTo(a, 5, 5);
    TestInput::MoveTo(a, 6, 6);   // no new notice while inside
    TestInput::MoveTo(b, 5, 5);
    TestInput::LeaveApp();
    using N = std::vector<std::pair<HWND, uint32_t>>;
    // The old window hears of the leave before the new one hears of the enter. Leaving the
    // application has no successor, so the list ends with b's leave.
    EXPECT_EQ(notices(), (N{{a, CM_MOUSEENTER}, {a, CM_MOUSELEAVE}, {b, CM_MOUSEENTER}, {b, CM_MOUSELEAVE}}));
}

TEST_F(MouseTest, TheWheelGoesToTheFocusedWindowWith120ANotch) {
    SetFocus(a);
    Log.Clear();
    // The pointer is over b while the focus is on a, which separates the two possible receivers.
    TestInput::Wheel(b, 10, 10, 2);
    TestInput::KeyDown(VK_SHIFT);
    TestInput::Wheel(b, 10, 10, -1);
    TestInput::KeyUp(VK_SHIFT);
    EXPECT_TRUE(Log.Of(WM_MOUSEWHEEL, b).empty());
    auto wheel = Log.Of(WM_MOUSEWHEEL, a);
    ASSERT_EQ(wheel.size(), 2u);
    // The high word is the signed distance: two notches make 240. HIWORD is unsigned, so without
    // the cast one notch back would read 65416 instead of -120.
    EXPECT_EQ(static_cast<int16_t>(HIWORD(wheel[0].Msg.WParam)), 240);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(wheel[1].Msg.WParam)), -120);
    // The low word holds the keys and buttons down at that moment, here the Shift pressed before
    // the second turn.
    EXPECT_EQ(LOWORD(wheel[1].Msg.WParam), WORD{MK_SHIFT});
    TPoint screen{10, 10};
    // Wheel messages carry screen coordinates, unlike the button and move messages above, so b's
    // point is converted before comparing.
    ClientToScreen(b, &screen);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].Msg.LParam), screen.X);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].Msg.LParam), screen.Y);
}

TEST_F(MouseTest, ADisabledWindowLetsThePointerThroughToItsParent) {
    EnableWindow(b, FALSE);
    TestInput::Click(b, 10, 10);
    EXPECT_TRUE(Log.Of(WM_LBUTTONDOWN, b).empty());
    auto down = Log.Of(WM_LBUTTONDOWN, form);
    ASSERT_EQ(down.size(), 1u);
    // The form receives the point in its own coordinates: b's left edge at 150 plus 10.
    EXPECT_EQ(GET_X_LPARAM(down[0].Msg.LParam), 160);
}
}  // namespace
