// TKivColor's scrolling: the scroll bar messages, the bars operated by the mouse, the ranges, the
// wheel and keeping the caret in view.
#include <gtest/gtest.h>

#include "tests/highlight/KivColorFixture.h"

namespace {
std::vector<std::string> Lines(int count, const std::string& line = "x") { return std::vector<std::string>(count, line); }
}  // namespace

TEST_F(KivColorTest, KeyDownSetsBothScrollRanges) {
    std::vector<std::string> lines = Lines(60);
    lines[7] = std::string(100, 'w');
    SetLines(lines);
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    EXPECT_EQ(Kiv->GetScrollMax(SB_VERT), 60 * H - Kiv->ClientHeight());
    EXPECT_EQ(Kiv->GetScrollMax(SB_HORZ), 100 * W - Kiv->ClientWidth());
    // Text shorter than the window gives empty ranges, not negative ones.
    SetLines({"short"});
    TestInput::PressKey(VK_SHIFT);
    EXPECT_EQ(Kiv->GetScrollMax(SB_VERT), 0);
    EXPECT_EQ(Kiv->GetScrollMax(SB_HORZ), 0);
}

TEST_F(KivColorTest, ScrollMessagesOfBothBars) {
    std::vector<std::string> lines = Lines(60);
    lines[0] = std::string(200, 'w');
    SetLines(lines);
    Kiv->SetBounds(20, 20, 300, 250);  // the client area is wider than high
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    const int ch = Kiv->ClientHeight();
    ASSERT_NE(ch, Kiv->ClientWidth());
    for (int bar : {SB_VERT, SB_HORZ}) {
        const int max = Kiv->GetScrollMax(bar);
        ASSERT_GT(max, 200);
        // Both handlers step by the line height, page by the client height less 10 and send the
        // far end to the line count times the line height, before clamping to 0 .. range.
        const struct {
            int start, code, thumb, expected;
        } cases[] = {
            {100, SB_LINEUP, 0, 100 - H},
            {5, SB_LINEUP, 0, 0},
            {100, SB_LINEDOWN, 0, 100 + H},
            {max - 3, SB_LINEDOWN, 0, max},
            {500, SB_PAGEUP, 0, 500 - (ch - 10)},
            {100, SB_PAGEDOWN, 0, std::min(max, 100 + ch - 10)},
            {100, SB_THUMBPOSITION, 150, 150},
            {100, SB_THUMBTRACK, 190, 190},
            {100, SB_THUMBTRACK, 40000, 0},  // above 32767: arrives negative
            {100, SB_TOP, 0, 0},
            {100, SB_BOTTOM, 0, std::min(max, 60 * H)},
            {100, SB_ENDSCROLL, 0, 100},
            {max + 50, SB_ENDSCROLL, 0, max},  // stores the clamped position
            {100, 9, 0, 100},
        };
        for (const auto& c : cases) {
            if (bar == SB_VERT)
                Kiv->SetVScroll(c.start);
            else
                Kiv->SetHScroll(c.start);
            StartLog();
            SendMessage(Kiv->Handle(), bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
            EXPECT_EQ(bar == SB_VERT ? Kiv->VScroll() : Kiv->HScroll(), c.expected) << "bar " << bar << " code " << c.code;
            EXPECT_EQ(GetScrollPos(Kiv->Handle(), bar), c.expected) << "bar " << bar << " code " << c.code;
            EXPECT_EQ(Blits(), 1) << "repaints at once";
        }
    }
}

TEST_F(KivColorTest, EmptyRangeKeepsEveryScrollCodeAtZero) {
    SetLines({"one", "two"});
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    for (int code = 0; code <= 8; ++code) {
        SendMessage(Kiv->Handle(), WM_VSCROLL, MAKEWPARAM(code, 77), 0);
        EXPECT_EQ(Kiv->VScroll(), 0) << code;
        EXPECT_EQ(GetScrollPos(Kiv->Handle(), SB_VERT), 0) << code;
    }
}

TEST_F(KivColorTest, ScrollBarArrowsAndTrackMoveTheText) {
    SetLines(Lines(60));
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    const int cw = Kiv->ClientWidth();
    const int ch = Kiv->ClientHeight();
    // The down arrow at the bottom of the vertical bar: one line.
    Backend.Advance(1000);
    TestInput::Click(Kiv, cw + ScrollBarSize / 2, ch - ScrollBarSize / 2);
    EXPECT_EQ(Kiv->VScroll(), H);
    // The track below the thumb: one page of the client height less 10.
    Backend.Advance(1000);
    TestInput::Click(Kiv, cw + ScrollBarSize / 2, ch - ScrollBarSize - 4);
    EXPECT_EQ(Kiv->VScroll(), H + ch - 10);
    // The up arrow.
    Backend.Advance(1000);
    TestInput::Click(Kiv, cw + ScrollBarSize / 2, ScrollBarSize / 2);
    EXPECT_EQ(Kiv->VScroll(), ch - 10);
    // The first drawn line is the first whose top lies at most one line height above the edge.
    StartLog();
    Kiv->Refresh();
    ASSERT_FALSE(TextOuts().empty());
    const int v = ch - 10;
    int first = 0;
    while (1 - v + first * H < -H) ++first;
    EXPECT_EQ(TextOuts().front().points.at(0).Y, 1 - v + first * H);
}

TEST_F(KivColorTest, SettingVScrollFromCodeDoesNotRepaint) {
    SetLines(Lines(60));
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    StartLog();
    Kiv->SetVScroll(50);
    Kiv->SetHScroll(-7);
    EXPECT_EQ(Kiv->VScroll(), 50);
    EXPECT_EQ(GetScrollPos(Kiv->Handle(), SB_VERT), 50);
    EXPECT_EQ(Kiv->HScroll(), -7);  // the field keeps what it was given; the bar stays in its range
    EXPECT_EQ(GetScrollPos(Kiv->Handle(), SB_HORZ), 0);
    EXPECT_EQ(Blits(), 0);
    Kiv->Refresh();
    EXPECT_EQ(TextOuts().front().points.at(0).Y, 1 - 50 + 3 * H);
}

TEST_F(KivColorTest, KeysKeepTheCaretInView) {
    std::vector<std::string> lines = Lines(40);
    lines[3] = std::string(100, 'm');
    SetLines(lines);
    ClickCaret(0, 0);
    const int ch = Kiv->ClientHeight();
    const int cw = Kiv->ClientWidth();
    for (int i = 0; i < 30; ++i) TestInput::PressKey(VK_DOWN);
    // The caret line stays one free line above the bottom edge.
    EXPECT_EQ(Kiv->VScroll(), 30 * H - ch + 2 * H);
    TestInput::PressKey(VK_HOME, ssCtrl);
    EXPECT_EQ(Kiv->VScroll(), 0);
    // Horizontally the caret ends one "M" inside the right edge.
    PressKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_END});
    EXPECT_EQ(Kiv->CaretCol(), 100);
    EXPECT_EQ(Kiv->HScroll(), 100 * W - cw + W);
    TestInput::PressKey(VK_HOME);
    EXPECT_EQ(Kiv->HScroll(), 0);

    // When the range empties, a scrolled view goes back to 0.
    TestInput::PressKey(VK_END, ssCtrl);
    EXPECT_GT(Kiv->VScroll(), 0);
    TestInput::PressKey(VK_HOME, ssCtrl | ssShift);
    TestInput::PressKey(VK_DELETE);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Kiv->VScroll(), 0);
}

TEST_F(KivColorTest, ScrollCaretIntoViewWithFortyLines) {
    // 40 lines in a client area of 300 pixels: a caret on line 30 scrolls to 450 - 300 + 30.
    SetLines(Lines(40));
    Kiv->SetBounds(20, 20, 300 + (300 - Kiv->ClientWidth()), 300 + (300 - Kiv->ClientHeight()));
    ASSERT_EQ(Kiv->ClientHeight(), 300);
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    Kiv->SetCaret(0, 30);
    Kiv->ScrollCaretIntoView();
    EXPECT_EQ(Kiv->VScroll(), 30 * H - 300 + 2 * H);
}

TEST_F(KivColorTest, WheelScrollsByLines) {
    SetLines(Lines(60));
    ClickCaret(0, 0);
    TestInput::PressKey(VK_SHIFT);
    const int max = Kiv->GetScrollMax(SB_VERT);
    const struct {
        int start, delta, expected;
    } cases[] = {
        {100, 240, 100 - 2 * H}, {100, -60, 100}, {100, 119, 100}, {0, 120, 0},
        {max - 5, -120, max},    {100, -360, 100 + 3 * H},
    };
    for (const auto& c : cases) {
        Kiv->SetVScroll(c.start);
        StartLog();
        if (c.delta % 120 == 0)
            TestInput::Wheel(Kiv, 50, 50, c.delta / 120);
        else
            SendMessage(Kiv->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(50, 50));
        EXPECT_EQ(Kiv->VScroll(), c.expected) << c.start << " " << c.delta;
        EXPECT_EQ(Blits(), 1);
        EXPECT_EQ(Kiv->CaretLine(), 0);
    }
}
