// Keyboard focus, activation of forms, and the key preview hook.
#include "tests/win/WinTestWindows.h"

namespace {
// Drives focus and activation through API calls, simulated keys and clicks, then checks who holds
// the focus and which windows were told. SetUp builds a visible form with two children, one above
// the other, and empties the log. Since the windows write to one log, the order of entries across
// windows can be asserted. Several tests focus a window as preparation and clear the log again, so
// that only the messages of the step under test are left to count.
class FocusTest : public WinTest {
protected:
    void SetUp() override {
        form = Form();
        a = Child(form, Bounds(10, 10, 50, 20));
        b = Child(form, Bounds(10, 40, 50, 20));
        Settle();
    }
    HWND form = nullptr, a = nullptr, b = nullptr;
};

TEST_F(FocusTest, KillFocusGoesToTheOldWindowBeforeSetFocusReachesTheNewOne) {
    SetFocus(a);
    Log.Clear();
    EXPECT_EQ(SetFocus(b), a);
    // Number 0 and no window fetch the whole log in arrival order. The filter then drops
    // everything but the two focus messages, so positions 0 and 1 show which came first.
    auto focus = Log.Of(0);
    std::erase_if(focus, [](const TLogged& e) { return e.Msg.Msg != WM_KILLFOCUS && e.Msg.Msg != WM_SETFOCUS; });
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].Wnd, a);
    EXPECT_EQ(focus[0].Msg.Msg, uint32_t{WM_KILLFOCUS});
    // WParam names the other party: the window losing the focus learns who gains it, and the one
    // gaining it learns who lost it.
    EXPECT_EQ(focus[0].Msg.WParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(focus[1].Wnd, b);
    EXPECT_EQ(focus[1].Msg.Msg, uint32_t{WM_SETFOCUS});
    EXPECT_EQ(focus[1].Msg.WParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(FocusTest, BothHandlersSeeTheNewFocusAlready) {
    SetFocus(a);
    HWND seenInKill = nullptr, seenInSet = nullptr;
    // The handler runs while the message is being delivered, so GetFocus here samples the state in
    // mid-change. Returning false still passes the message on to the default procedure.
    ProcOf(a)->Handler = [&](HWND, TMessage& m) {
        if (m.Msg == WM_KILLFOCUS) seenInKill = GetFocus();
        return false;
    };
    ProcOf(b)->Handler = [&](HWND, TMessage& m) {
        if (m.Msg == WM_SETFOCUS) seenInSet = GetFocus();
        return false;
    };
    SetFocus(b);
    EXPECT_EQ(seenInKill, b);
    EXPECT_EQ(seenInSet, b);
}

TEST_F(FocusTest, HiddenAndDisabledWindowsCannotTakeTheFocus) {
    SetFocus(a);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(SetFocus(b), nullptr);
    // Shown again first, so that the next refusal can come only from the disabling.
    ShowWindow(b, SW_SHOW);
    EnableWindow(b, FALSE);
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(FocusTest, HidingOrDisablingTheFocusedWindowHandsTheFocusToItsParent) {
    for (bool hide : {true, false}) {
        SetFocus(a);
        if (hide)
            ShowWindow(a, SW_HIDE);
        else
            EnableWindow(a, FALSE);
        EXPECT_EQ(GetFocus(), form) << (hide ? "hidden" : "disabled");
        // Both properties are restored in either pass, because a must be visible and enabled to
        // take the focus at the top of the next one.
        ShowWindow(a, SW_SHOW);
        EnableWindow(a, TRUE);
    }
}

TEST_F(FocusTest, KeysGoToTheFocusedWindowOnly) {
    SetFocus(b);
    Log.Clear();
    TestInput::PressKey('X');
    EXPECT_EQ(Log.Numbers(b, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_TRUE(Log.Of(WM_KEYDOWN, a).empty());
    EXPECT_TRUE(Log.Of(WM_KEYDOWN, form).empty());
    EXPECT_EQ(Log.Of(WM_CHAR, b)[0].Msg.WParam, WPARAM{'x'});
}

// VK_TAB and the tab character are both 9, so this one comparison catches the WM_CHAR as well as
// the key-down and key-up.
bool SwallowTab(HWND, TMessage& msg) { return msg.WParam == VK_TAB; }

TEST_F(FocusTest, KeyPreviewConsumesAKeyBeforeTheFocusedWindowSeesIt) {
    SetFocus(a);
    TKeyPreview previous = SetKeyPreview(SwallowTab);
    Log.Clear();
    TestInput::PressKey(VK_TAB);
    TestInput::PressKey('A');
    // The hook is not tied to a window, so the previous one is put back before the checks, which
    // could otherwise leave the test early.
    SetKeyPreview(previous);
    // Tab's key-down, its character 9 and its key-up were all taken; A came through.
    EXPECT_EQ(Log.Numbers(a, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(Log.Of(WM_KEYDOWN, a)[0].Msg.WParam, WPARAM{'A'});
}

TEST_F(FocusTest, ShowingAFormActivatesItAndAClickActivatesTheOtherAgain) {
    SetFocus(b);
    // Without WS_VISIBLE the popup starts hidden, so Settle can clear the traffic of creating it
    // and showing it becomes a step of its own.
    HWND popup = Form(Bounds(400, 50, 80, 80), WS_POPUP);
    HWND list = Child(popup, Bounds(0, 0, 80, 80));
    Settle();
    ShowWindow(popup, SW_SHOW);
    SetFocus(list);
    EXPECT_EQ(GetActiveWindow(), popup);
    auto deactivated = Log.Of(WM_ACTIVATE, form);
    ASSERT_EQ(deactivated.size(), 1u);
    EXPECT_EQ(deactivated[0].Msg.WParam, WPARAM{WA_INACTIVE});
    Log.Clear();
    // The point lies right of both children, which end at x = 60, so the click hits the form
    // itself and the focus on b must come from restoring it.
    TestInput::Click(form, 150, 100);
    EXPECT_EQ(GetActiveWindow(), form);
    ASSERT_EQ(Log.Of(WM_ACTIVATE, popup).size(), 1u);
    EXPECT_EQ(Log.Of(WM_ACTIVATE, popup)[0].Msg.WParam, WPARAM{WA_INACTIVE});
    EXPECT_EQ(Log.Of(WM_ACTIVATE, form)[0].Msg.WParam, WPARAM{WA_ACTIVE});
    EXPECT_EQ(GetFocus(), b);   // the focus the form had when it lost activation
}

TEST_F(FocusTest, LosingActivationToTheDesktopTakesTheFocusAndGivesItBack) {
    SetFocus(a);
    WinInput::NativeActivate(form, false);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    WinInput::NativeActivate(form, true);
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(FocusTest, DestroyingTheFocusedWindowSendsKillFocusThenDestroysChildrenFirst) {
    HWND inner = Child(a, Bounds(0, 0, 5, 5));
    SetFocus(inner);
    Log.Clear();
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(inner));
    // The focus was on inner, yet it skips a, which is going away too, and lands on the form.
    EXPECT_EQ(GetFocus(), form);
    std::vector<HWND> destroyed;
    for (const TLogged& e : Log.Of(WM_DESTROY)) destroyed.push_back(e.Wnd);
    EXPECT_EQ(destroyed, (std::vector<HWND>{inner, a}));
    ASSERT_FALSE(Log.Of(WM_KILLFOCUS, inner).empty());
}
}  // namespace
