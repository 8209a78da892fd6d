// Scroll bars: the SCROLLINFO rules, hiding or disabling an empty bar, and the codes the mouse
// sends through them.
#include <random>

#include "tests/win/WinTestWindows.h"

namespace {
class ScrollTest : public WinTest {
protected:
    void SetUp() override {
        form = Form(Bounds(100, 50, 300, 200));
        // 100 x 100 outside, a vertical bar: client 84 x 100, bar from x 84 to 100.
        view = Child(form, Bounds(10, 10, 100, 100), WS_VISIBLE | WS_CHILD | WS_VSCROLL);
        Settle();
    }
    SCROLLINFO Info(uint32_t mask, int nMin, int nMax, uint32_t page, int pos) {
        SCROLLINFO si;
        si.fMask = mask;
        si.nMin = nMin;
        si.nMax = nMax;
        si.nPage = page;
        si.nPos = pos;
        return si;
    }
    int ClientWidth() {
        TRect r;
        GetClientRect(view, &r);
        return r.Width();
    }
    // The codes and thumb positions of the WM_VSCROLL messages since the log was cleared.
    std::vector<std::pair<int, int>> Codes() {
        std::vector<std::pair<int, int>> out;
        for (const TLogged& e : Log.Of(WM_VSCROLL, view)) {
            EXPECT_EQ(e.Msg.LParam, 0);
            out.push_back({LOWORD(e.Msg.WParam), HIWORD(e.Msg.WParam)});
        }
        return out;
    }
    HWND form = nullptr, view = nullptr;
};

TEST_F(ScrollTest, ThePositionIsKeptInsideTheRangeThePageAllows) {
    struct Case { int nMin, nMax; uint32_t page; int pos, expected; } cases[] = {
        {0, 100, 0, 150, 100},   // page 0: the position reaches nMax
        {0, 100, 1, 150, 100},
        {0, 100, 10, 150, 91},   // nMax - (page - 1)
        {0, 100, 10, -5, 0},
        {10, 20, 0, 5, 10},
        {-50, -10, 0, 0, -10},
    };
    for (const Case& c : cases) {
        SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE | SIF_POS, c.nMin, c.nMax, c.page, c.pos);
        EXPECT_EQ(SetScrollInfo(view, SB_VERT, &si, TRUE), c.expected) << c.nMin << ".." << c.nMax << " page " << c.page;
        EXPECT_EQ(GetScrollPos(view, SB_VERT), c.expected);
    }
    // Narrowing the range later moves the position with it.
    SCROLLINFO range = Info(SIF_RANGE, 0, 30, 0, 0);
    SetScrollInfo(view, SB_VERT, &range, TRUE);
    SCROLLINFO pos = Info(SIF_POS, 0, 0, 0, 25);
    SetScrollInfo(view, SB_VERT, &pos, TRUE);
    SCROLLINFO page = Info(SIF_PAGE, 0, 0, 11, 0);
    EXPECT_EQ(SetScrollInfo(view, SB_VERT, &page, TRUE), 20);
}

TEST_F(ScrollTest, AnEmptyRangeHidesTheBarUnlessItIsToBeShownDisabled) {
    EXPECT_EQ(ClientWidth(), 84);
    SCROLLINFO empty = Info(SIF_RANGE | SIF_POS, 0, 0, 0, 0);
    SetScrollInfo(view, SB_VERT, &empty, TRUE);
    EXPECT_EQ(ClientWidth(), 100);
    EXPECT_EQ(GetWindowStyle(view) & WS_VSCROLL, 0u);
    auto sizes = Log.Of(WM_SIZE, view);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<uint64_t>(sizes[0].Msg.LParam)), 100);

    SCROLLINFO pos = Info(SIF_POS, 0, 0, 0, 5);   // a position alone does not bring it back
    SetScrollInfo(view, SB_VERT, &pos, TRUE);
    EXPECT_EQ(ClientWidth(), 100);

    SCROLLINFO disabled = Info(SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL, 0, -20, 0, 7);   // mask 13
    EXPECT_EQ(SetScrollInfo(view, SB_VERT, &disabled, TRUE), 0);
    EXPECT_EQ(ClientWidth(), 84);
    // Shown disabled, it takes no clicks.
    Log.Clear();
    TestInput::Click(view, 92, 8);
    EXPECT_TRUE(Codes().empty());

    SCROLLINFO some = Info(SIF_RANGE, 0, 50, 0, 0);
    SetScrollInfo(view, SB_VERT, &some, TRUE);
    TestInput::Click(view, 92, 8);
    EXPECT_EQ(Codes(), (std::vector<std::pair<int, int>>{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollTest, GetScrollInfoFillsWhatTheMaskAsks) {
    SCROLLINFO set = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 3, 90, 10, 40);
    SetScrollInfo(view, SB_VERT, &set, TRUE);
    SCROLLINFO got = Info(SIF_RANGE, -1, -1, 99, -1);
    ASSERT_TRUE(GetScrollInfo(view, SB_VERT, &got));
    EXPECT_EQ(got.nMin, 3);
    EXPECT_EQ(got.nMax, 90);
    EXPECT_EQ(got.nPage, 99u);
    EXPECT_EQ(got.nPos, -1);
    got.fMask = SIF_ALL;
    GetScrollInfo(view, SB_VERT, &got);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(got.nPos, 40);
    EXPECT_EQ(got.nTrackPos, 40);
}

TEST_F(ScrollTest, ArrowsSendLineCodesAndRepeatWhileHeld) {
    SCROLLINFO si = Info(SIF_RANGE | SIF_POS, 0, 100, 0, 50);
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    Log.Clear();
    TestInput::Press(view, 92, 95);   // the down arrow
    EXPECT_EQ(Codes().size(), 1u);
    Backend.Advance(ScrollRepeatDelayMs - 1);
    EXPECT_EQ(Codes().size(), 1u);
    Backend.Advance(1);
    EXPECT_EQ(Codes().size(), 2u);
    Backend.Advance(2 * ScrollRepeatIntervalMs);
    EXPECT_EQ(Codes().size(), 4u);
    TestInput::MoveTo(view, 40, 40);   // off the arrow: the repeat pauses
    Backend.Advance(5 * ScrollRepeatIntervalMs);
    EXPECT_EQ(Codes().size(), 4u);
    TestInput::Release(view, 40, 40);
    using C = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Codes(), (C{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    // Operating the bar sends no mouse messages to the window.
    EXPECT_TRUE(Log.Of(WM_LBUTTONDOWN, view).empty());
    EXPECT_TRUE(Log.Of(WM_LBUTTONUP, view).empty());
}

TEST_F(ScrollTest, TheTrackPagesAndTheThumbDragsWithItsPosition) {
    // Length 100: arrows 16 each, track 68, thumb 16 (page 0) with 52 pixels of travel.
    SCROLLINFO si = Info(SIF_RANGE | SIF_POS, 0, 100, 0, 0);
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    using C = std::vector<std::pair<int, int>>;
    Log.Clear();
    TestInput::Click(view, 92, 60);   // below the thumb
    EXPECT_EQ(Codes(), (C{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    Log.Clear();
    TestInput::Drag(view, 92, 24, 92, 50, 2);   // thumb from 16..32, 26 pixels down = half the travel
    EXPECT_EQ(Codes(), (C{{SB_THUMBTRACK, 25}, {SB_THUMBTRACK, 50}, {SB_THUMBPOSITION, 50}, {SB_ENDSCROLL, 0}}));

    // The thumb follows the pointer during the drag, whatever the window does with the position.
    Log.Clear();
    TestInput::Press(view, 92, 24);
    TestInput::MoveTo(view, 92, 200);
    SCROLLINFO track;
    track.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(view, SB_VERT, &track);
    EXPECT_EQ(track.nTrackPos, 100);
    EXPECT_EQ(track.nPos, 0);
    TestInput::Release(view, 92, 200);
    EXPECT_EQ(Codes(), (C{{SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollTest, PositionsAbove32767TravelAsTheirLow16Bits) {
    SCROLLINFO si = Info(SIF_RANGE | SIF_POS, 0, 40000, 0, 0);
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    Log.Clear();
    TestInput::Drag(view, 92, 24, 92, 90, 1);
    auto codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2].first, SB_THUMBPOSITION);
    EXPECT_EQ(codes[codes.size() - 2].second, 40000);
    EXPECT_LT(static_cast<int16_t>(codes[codes.size() - 2].second), 0);
}

TEST_F(ScrollTest, BothBarsLeaveASizeBoxAndClientAreaForBoth) {
    HWND both = Child(form, Bounds(150, 10, 100, 80), WS_VISIBLE | WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0,
                      TNonClientBevel::Tile);
    DispatchPendingMessages();
    TRect client;
    GetClientRect(both, &client);
    EXPECT_EQ(client, Rect(0, 0, 100 - 4 - 16, 80 - 4 - 16));
    // The size box in the corner has the face colour; the arrows have raised faces too.
    EXPECT_EQ(SurfaceColor(form, 150 + 2 + 80 + 8, 10 + 2 + 60 + 8), GetSysColor(COLOR_BTNFACE));
}
TEST_F(ScrollTest, TheTrackIsTheClassicDitherAroundARaisedThumb) {
    // The vertical bar of `view` and a horizontal one placed at odd coordinates: every track pixel
    // is the highlight or the bar colour by the parity of its place in the window's picture.
    HWND wide = Child(form, Bounds(151, 121, 101, 40), WS_VISIBLE | WS_CHILD | WS_HSCROLL);
    SCROLLINFO si = Info(SIF_RANGE | SIF_POS, 0, 100, 0, 50);
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    SetScrollInfo(wide, SB_HORZ, &si, TRUE);
    DispatchPendingMessages();
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), bar = GetSysColor(COLOR_SCROLLBAR);
    struct TBar {
        TRect Track;   // in the form's picture, thumb included
        TRect Thumb;
    };
    // Length 100 (101): arrows of 16, a thumb of 16 halfway along the travel.
    const TBar bars[] = {{Rect(94, 26, 110, 94), Rect(94, 52, 110, 68)},
                         {Rect(167, 145, 236, 161), Rect(193, 145, 209, 161)}};
    for (const TBar& b : bars) {
        int dithered = 0;
        for (int y = b.Track.Top; y < b.Track.Bottom; ++y)
            for (int x = b.Track.Left; x < b.Track.Right; ++x) {
                if (b.Thumb.Contains(Point(x, y))) continue;
                ASSERT_EQ(SurfaceColor(form, x, y), ((x + y) & 1) ? light : bar) << x << "," << y;
                ++dithered;
            }
        EXPECT_GT(dithered, 0);
        EXPECT_EQ(SurfaceColor(form, b.Thumb.Left + 5, b.Thumb.Top + 5), GetSysColor(COLOR_BTNFACE));
    }
}
TEST_F(ScrollTest, ABarSetAgainDrawsTheFrameTheWholeFrameDrawnAgainShows) {
    // A bevelled window with both bars, set at random, one bar at a time: after every call its
    // frame shows what drawing the whole frame again shows.
    HWND both = Child(form, Bounds(150, 10, 100, 80), WS_VISIBLE | WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0,
                      TNonClientBevel::Sunken3D);
    DispatchPendingMessages();
    const TRect outer = Bounds(150, 10, 100, 80);
    const TRect client = Bounds(152, 12, 100 - 4 - 16, 80 - 4 - 16);
    auto frame = [&] {
        std::vector<COLORREF> pixels;
        for (int y = outer.Top; y < outer.Bottom; ++y)
            for (int x = outer.Left; x < outer.Right; ++x)
                if (!client.Contains(Point(x, y))) pixels.push_back(SurfaceColor(form, x, y));
        return pixels;
    };
    std::mt19937 random(16);
    for (int step = 0; step < 200; ++step) {
        const int bar = random() % 2 ? SB_HORZ : SB_VERT;
        const int nMax = static_cast<int>(random() % 5 == 0 ? 0 : random() % 300);
        SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, nMax,
                             static_cast<uint32_t>(random() % 60), static_cast<int>(random() % 300));
        SetScrollInfo(both, bar, &si, TRUE);
        const std::vector<COLORREF> shown = frame();
        RedrawWindow(both);
        DispatchPendingMessages();
        ASSERT_EQ(shown, frame()) << "step " << step;
    }
}
}  // namespace
