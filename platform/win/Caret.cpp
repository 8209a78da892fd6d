// The system caret: one per application, blinking on the clock, overlaid when presented.
#include "platform/win/WinInternal.h"

namespace {
// Starts a full lit period, so a caret that has just moved or appeared is visible at once.
void RestartBlink(TCaret& c) {
    c.BlinkOn = true;
    c.NextToggle = Now() + CaretBlinkMs;
}
bool Owns(HWND wnd) {
    // A null window stands for whichever one owns the caret; without a caret the answer is false.
    const TCaret& c = Win().Caret;
    return c.Wnd && (!wnd || wnd == c.Wnd);
}
}  // namespace

BOOL CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height) {
    if (!Alive(wnd)) return FALSE;
    // Only the bitmap's size is used; it overrides the width and height passed in.
    if (bitmap) {
        if (TSurface* s = GetBitmapSurface(bitmap)) {
            width = s->Width;
            height = s->Height;
        }
    }
    TCaret& c = Win().Caret;
    c = TCaret{};
    c.Wnd = wnd;
    // A zero size is the thinnest caret there is, as classic.
    c.Width = width > 0 ? width : 1;
    c.Height = height > 0 ? height : 1;
    RestartBlink(c);
    return TRUE;
}

BOOL DestroyCaret() {
    TCaret& c = Win().Caret;
    if (!c.Wnd) return FALSE;
    c = TCaret{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    TCaret& c = Win().Caret;
    if (!c.Wnd) return FALSE;
    // Setting the same position again leaves the blink alone; otherwise repeated calls would keep
    // the caret lit.
    if (c.Pos.X != x || c.Pos.Y != y) {
        c.Pos = {x, y};
        RestartBlink(c);
    }
    return TRUE;
}

BOOL GetCaretPos(TPoint* p) {
    const TCaret& c = Win().Caret;
    if (!c.Wnd || !p) return FALSE;
    *p = c.Pos;
    return TRUE;
}

BOOL ShowCaret(HWND wnd) {
    if (!Owns(wnd)) return FALSE;
    TCaret& c = Win().Caret;
    // The count stops at 1 but HideCaret can take it below 0: two hides from 1 give -1, and two
    // shows are then needed.
    if (c.ShowCount < 1 && ++c.ShowCount == 1) RestartBlink(c);
    return TRUE;
}

BOOL HideCaret(HWND wnd) {
    if (!Owns(wnd)) return FALSE;
    --Win().Caret.ShowCount;
    return TRUE;
}

TCaretState GetCaretState() {
    const TCaret& c = Win().Caret;
    return {c.Wnd, c.Pos, c.Width, c.Height, c.ShowCount, c.BlinkOn};
}

bool RunCaretBlink() {
    TCaret& c = Win().Caret;
    if (!c.Wnd || c.ShowCount <= 0) return false;
    uint32_t now = Now();
    // The signed difference survives the clock's wrap: now 5 and NextToggle 0xFFFFFFFB give 10, so
    // the toggle is due.
    if (static_cast<int32_t>(now - c.NextToggle) < 0) return false;
    c.BlinkOn = !c.BlinkOn;
    c.NextToggle += CaretBlinkMs;
    // The next toggle normally follows the previous due time, which keeps the rhythm; after a long
    // stall the missed ones are dropped.
    if (static_cast<int32_t>(now - c.NextToggle) >= 0) c.NextToggle = now + CaretBlinkMs;
    return true;
}

TRegion CaretSurfaceRegion(HWND top) {
    const TCaret& c = Win().Caret;
    if (!Alive(c.Wnd) || c.ShowCount <= 0 || !c.BlinkOn || TopOf(c.Wnd) != top) return {};
    TPoint o = ClientOriginInSurface(c.Wnd);
    TRegion region = VisibleClientRegion(c.Wnd);
    // Cutting to the visible client region keeps the caret off whatever covers its window.
    RegionIntersect(region, Bounds(SatAdd(o.X, c.Pos.X), SatAdd(o.Y, c.Pos.Y), c.Width, c.Height));
    return region;
}

std::vector<TRect> GetCaretSurfaceRects(HWND topLevel) {
    if (!Alive(topLevel)) return {};
    return CaretSurfaceRegion(TopOf(topLevel));
}
