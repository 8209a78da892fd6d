// Timers and the caret blink on the virtual clock.
#include "tests/win/WinTestWindows.h"

namespace {
class ClockTest : public WinTest {
protected:
    void SetUp() override {
        form = Form();
        Settle();
    }
    std::vector<WPARAM> Ticks() {
        std::vector<WPARAM> ids;
        for (const TLogged& e : Log.Of(WM_TIMER, form)) ids.push_back(e.Msg.WParam);
        return ids;
    }
    HWND form = nullptr;
};

TEST_F(ClockTest, A100MsTimerTicksExactlyTwiceIn250Ms) {
    SetTimer(form, 1, 100, nullptr);
    Backend.Advance(250);
    EXPECT_EQ(Ticks(), (std::vector<WPARAM>{1, 1}));
    Backend.Advance(50);   // t = 300: the third tick, on the grid of the moment it was set
    EXPECT_EQ(Ticks().size(), 3u);
    KillTimer(form, 1);
    Backend.Advance(1000);
    EXPECT_EQ(Ticks().size(), 3u);
}

TEST_F(ClockTest, TimersTickInTimeOrderAndSettingOneAgainRestartsIt) {
    SetTimer(form, 1, 100, nullptr);
    SetTimer(form, 2, 150, nullptr);
    Backend.Advance(300);
    EXPECT_EQ(Ticks(), (std::vector<WPARAM>{1, 2, 1, 1, 2}));   // 100, 150, 200, 300, 300
    Log.Clear();
    Backend.Advance(50);          // t = 350
    SetTimer(form, 1, 100, nullptr);
    Backend.Advance(99);
    EXPECT_TRUE(Ticks().empty());   // timer 1 would have ticked at 400
    Backend.Advance(1);
    EXPECT_EQ(Ticks(), (std::vector<WPARAM>{2, 1}));   // both at 450: the older timer first
}

TEST_F(ClockTest, TheWaitForInputEndsAtTheNextTick) {
    EXPECT_EQ(MillisecondsUntilNextEvent(), -1);
    SetTimer(form, 7, 100, nullptr);
    Backend.Advance(30);
    EXPECT_EQ(MillisecondsUntilNextEvent(), 70);
    PostMessage(form, WM_USER, 0, 0);
    EXPECT_EQ(MillisecondsUntilNextEvent(), 0);
}

TEST_F(ClockTest, TheCaretBlinksEvery500MsAndStartsVisibleWhenMovedOrShown) {
    CreateCaret(form, nullptr, 2, 14);
    EXPECT_EQ(GetCaretState().ShowCount, 0);   // created hidden
    ShowCaret(form);
    struct Step { uint32_t advance; bool on; } steps[] = {{499, true}, {1, false}, {499, false}, {1, true}, {500, false}};
    for (const Step& s : steps) {
        Backend.Advance(s.advance);
        EXPECT_EQ(GetCaretState().BlinkOn, s.on) << "after " << s.advance;
    }
    SetCaretPos(10, 0);
    EXPECT_TRUE(GetCaretState().BlinkOn);
    Backend.Advance(499);
    EXPECT_TRUE(GetCaretState().BlinkOn);
    // Showing twice needs one hide; hidden, the caret does not blink and wakes nobody.
    ShowCaret(form);
    HideCaret(form);
    EXPECT_EQ(GetCaretState().ShowCount, 0);
    EXPECT_EQ(MillisecondsUntilNextEvent(), -1);
    EXPECT_FALSE(ShowCaret(Child(form, Bounds(0, 0, 5, 5))));   // not the caret's window
    DestroyCaret();
    EXPECT_EQ(GetCaretState().Window, nullptr);
}
}  // namespace
