// Painting: the clip of a window's drawing, the order of paint messages, the non-client bevel
// and the caret overlay.
#include "tests/win/WinTestWindows.h"

namespace {
// These tests draw through window DCs or trigger paint messages, then read the result back from
// the form's picture with `SurfaceColor`. Probes therefore use form coordinates, while drawing and
// invalid rectangles use the client coordinates of the window concerned. Each test starts from the
// same settled tree: `lower` covers form 10..70 both ways, `upper` overlaps its corner from 40,40,
// and `inner` covers 15..25 inside `lower`. Message tests clear `Log` just before the step they
// measure, so that set-up messages are not counted.
class PaintTest : public WinTest {
protected:
    void SetUp() override {
        form = Form(Bounds(100, 50, 120, 100));
        lower = Child(form, Bounds(10, 10, 60, 60));
        upper = Child(form, Bounds(40, 40, 60, 50));   // later sibling: above `lower`
        inner = Child(lower, Bounds(5, 5, 10, 10));
        Settle();
    }
    // The rectangle reaches far past every window used here, on all sides, so the DC's clip alone
    // decides which pixels take the colour.
    void FillClient(HWND w, COLORREF color) {
        HDC dc = GetDC(w);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, Rect(-100, -100, 500, 500), brush);
        DeleteObject(brush);
        ReleaseDC(w, dc);
    }
    HWND form = nullptr, lower = nullptr, upper = nullptr, inner = nullptr;
};

constexpr COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0), Yellow = RGB(255, 255, 0);

TEST_F(PaintTest, AWindowDrawsOnlyWhereItShows) {
    HWND deep = Child(lower, Bounds(25, 25, 20, 20));   // form 35..55: partly under lower's later sibling
    FillClient(form, Green);
    FillClient(upper, Blue);
    FillClient(inner, Blue);
    // Filled after `upper` and `inner` on purpose: with a missing clip, red would overwrite their
    // blue at 45,45 and 20,20. For the same reason `deep` comes last, as its yellow would
    // otherwise land on `upper`.
    FillClient(lower, Red);
    FillClient(deep, Yellow);
    struct Probe { int x, y; COLORREF expected; const char* where; } probes[] = {
        {37, 37, Yellow, "grandchild, uncovered"},
        {45, 45, Blue, "grandchild under its parent's later sibling"},
        {30, 12, Red, "lower, uncovered"},
        {69, 39, Red, "lower, last pixel before upper"},
        {45, 45, Blue, "lower's corner under upper"},
        {20, 20, Blue, "lower's own child keeps its pixels"},
        {5, 5, Green, "outside lower"},
        {71, 20, Green, "right of lower"},
    };
    for (const Probe& p : probes) EXPECT_EQ(SurfaceColor(form, p.x, p.y), p.expected) << p.where;
}

TEST_F(PaintTest, ChildrenStayInsideTheirParentsClientArea) {
    // In form coordinates this spans x 60..100, but `lower` ends at 70, so the probe at 62 is red
    // and the one at 72 keeps the form's green.
    HWND overhang = Child(lower, Bounds(50, 0, 40, 20));   // reaches past lower's right edge
    FillClient(form, Green);
    FillClient(overhang, Red);
    EXPECT_EQ(SurfaceColor(form, 62, 15), Red);
    EXPECT_EQ(SurfaceColor(form, 72, 15), Green);   // beyond lower's client area
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndTheFrameBeforeTheClient) {
    RedrawWindow(form);
    Log.Clear();
    // The child is invalidated before the form, so the expected order can only come from the
    // window tree, not from the order of the requests.
    InvalidateRect(inner, nullptr, TRUE);
    InvalidateRect(form, nullptr, TRUE);
    SetWindowBevel(upper, TNonClientBevel::Tile);   // frame and client of upper anew
    // Drops whatever was sent while the calls above ran; only messages from the dispatch below are
    // compared.
    Log.Clear();
    DispatchPendingMessages();
    std::vector<std::pair<HWND, uint32_t>> order;
    for (const TLogged& e : Log.Entries)
        if (e.Msg.Msg == WM_PAINT || e.Msg.Msg == WM_NCPAINT) order.push_back({e.Wnd, e.Msg.Msg});
    using O = std::vector<std::pair<HWND, uint32_t>>;
    // `lower` is absent: invalidating the form does not invalidate its children, and `inner` is
    // here only through its own call.
    EXPECT_EQ(order, (O{{form, WM_PAINT}, {inner, WM_PAINT}, {upper, WM_NCPAINT}, {upper, WM_PAINT}}));
    DispatchPendingMessages();
    // The log was not cleared between the two dispatches, so the three are the paints of `form`,
    // `inner` and `upper` from the first.
    EXPECT_TRUE(Log.Of(WM_PAINT).size() == 3u) << "nothing is painted twice";
}

TEST_F(PaintTest, HidingAWindowRepaintsWhatItCovered) {
    Log.Clear();
    ShowWindow(upper, SW_HIDE);
    DispatchPendingMessages();
    EXPECT_EQ(Log.Of(WM_PAINT, form).size(), 1u);
    EXPECT_EQ(Log.Of(WM_PAINT, lower).size(), 1u);
    EXPECT_TRUE(Log.Of(WM_PAINT, inner).empty());   // upper never covered it
    EXPECT_TRUE(Log.Of(WM_PAINT, upper).empty());
}

TEST_F(PaintTest, BeginPaintClipsToTheInvalidPart) {
    FillClient(lower, Red);
    ProcOf(lower)->Handler = [](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH brush = CreateSolidBrush(Blue);
        // Covers the whole 60 x 60 client, so any red left afterwards is due to the clip set by
        // `BeginPaint`.
        FillRect(dc, Rect(0, 0, 60, 60), brush);
        DeleteObject(brush);
        EndPaint(w, &ps);
        return true;
    };
    // In the form this is x 30..40, y 10..20. The probe at 35,15 lies inside, 25,15 to its left
    // and just clear of `inner`, and 35,25 below it.
    TRect part = Rect(20, 0, 30, 10);
    InvalidateRect(lower, &part, FALSE);
    UpdateWindow(lower);
    EXPECT_EQ(SurfaceColor(form, 35, 15), Blue);
    EXPECT_EQ(SurfaceColor(form, 25, 15), Red);
    EXPECT_EQ(SurfaceColor(form, 35, 25), Red);
}

TEST_F(PaintTest, TheTileBevelIsLoweredOutsideAndRaisedInside) {
    HWND tiled = Child(form, Bounds(0, 80, 30, 20), WS_VISIBLE | WS_CHILD, 0, TNonClientBevel::Tile);
    DispatchPendingMessages();
    TRect client;
    GetClientRect(tiled, &client);
    // The bevel takes two pixels on each side: 30 - 4 = 26 and 20 - 4 = 16.
    EXPECT_EQ(client, Rect(0, 0, 26, 16));
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Probe { int x, y; COLORREF expected; } probes[] = {
        {5, 80, shadow}, {0, 90, shadow}, {5, 99, light}, {29, 90, light},      // outer ring
        {5, 81, light}, {1, 90, light}, {5, 98, shadow}, {28, 90, shadow},      // inner ring
    };
    for (const Probe& p : probes) EXPECT_EQ(SurfaceColor(form, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(PaintTest, TheCaretIsOverlaidNotDrawnAndIsClippedToItsWindow) {
    FillClient(lower, Red);
    CreateCaret(lower, nullptr, 2, 20);
    SetCaretPos(30, 25);   // form x 40, y 35 to 55: under upper from y 40
    ShowCaret(lower);
    DispatchPendingMessages();
    auto rects = GetCaretSurfaceRects(form);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Rect(40, 35, 42, 40));
    // The caret covers this pixel, yet the form's picture still holds the red drawn there.
    EXPECT_EQ(SurfaceColor(form, 40, 36), Red);
    Backend.Advance(CaretBlinkMs);
    EXPECT_FALSE(GetCaretState().BlinkOn);
    EXPECT_TRUE(GetCaretSurfaceRects(form).empty());
}
}  // namespace

TEST_F(PaintTest, AWindowsPixelStampChangesWheneverWhatItShowsMayHaveChanged) {
    // `lower` keeps its own copy of what it shows: each event either leaves its pixels alone
    // (the stamp stays) or may change them (the stamp changes).
    struct TEvent {
        const char* name;
        std::function<void()> run;
        // True also where the pixels happen to stay the same: once `upper` has moved to x 80 it no
        // longer touches `lower`, but hiding it must still change the stamp.
        bool changes;
    };
    HDC held = GetDC(lower);
    HBRUSH brush = CreateSolidBrush(Red);
    // The events run in order on the same windows and each starts from the state the last one
    // left, so reordering them can change what a row tests.
    const TEvent events[] = {
        {"a DC taken and given back", [&] { ReleaseDC(lower, GetDC(lower)); }, false},
        {"drawn on through its own DC", [&] { FillClient(lower, Blue); }, true},
        {"drawn on through a DC it still holds", [&] { FillRect(held, Rect(0, 0, 3, 3), brush); }, true},
        {"a measure through that DC", [&] { TSize size; GetTextExtentPoint32(held, "x", 1, &size); }, false},
        {"its sibling drawn on", [&] { FillClient(upper, Green); }, false},
        {"its parent drawn on", [&] { FillClient(form, Yellow); }, false},
        {"its own child drawn on", [&] { FillClient(inner, Green); }, false},
        {"invalidated and its paint message handled without drawing", [&] {
             InvalidateRect(lower, nullptr, FALSE);
             DispatchPendingMessages();
         }, false},
        {"its sibling moved off it", [&] { SetWindowPos(upper, Bounds(80, 40, 30, 50)); }, true},
        {"its sibling hidden", [&] { ShowWindow(upper, SW_HIDE); }, true},
        {"itself hidden", [&] { ShowWindow(lower, SW_HIDE); }, true},
        {"itself shown", [&] { ShowWindow(lower, SW_SHOW); }, true},
        {"brought to the top", [&] { BringWindowToTop(lower); }, true},
        {"its form made larger", [&] { SetWindowPos(form, Bounds(100, 50, 160, 120)); }, true},
        {"a scroll bar shown on it", [&] { ShowScrollBar(lower, SB_VERT, TRUE); }, true},
        {"nothing at all", [] {}, false},
    };
    for (const TEvent& e : events) {
        const uint64_t before = GetClientPixelsVersion(lower);
        e.run();
        // Inside the measured span, so that painting an event leaves pending counts towards that
        // event and not the next.
        DispatchPendingMessages();
        EXPECT_EQ(GetClientPixelsVersion(lower) != before, e.changes) << e.name;
    }
    DeleteObject(brush);
    ReleaseDC(lower, held);
    // A window made after another was destroyed never has a stamp read from the other.
    const uint64_t last = GetClientPixelsVersion(lower);
    DestroyWindow(lower);
    lower = Child(form, Bounds(10, 10, 60, 60));
    // Greater, not merely different: a stamp remembered from the destroyed window cannot match the
    // new one, even if the handle were reused.
    EXPECT_GT(GetClientPixelsVersion(lower), last);
    EXPECT_EQ(GetClientPixelsVersion(nullptr), 0u);
}
