// The scroll bars of a window: SCROLLINFO rules, layout, and their operation by the mouse.
#include <algorithm>

#include "platform/win/WinInternal.h"

namespace {
// Lower limit for the computed thumb length, since a long range with a small page would shrink it
// to a pixel or nothing.
constexpr int MinThumb = 8;

// BarMaxPos drops below Min when the page exceeds the range; std::clamp needs ordered limits, so
// the upper one is raised to Min and the position becomes Min.
int ClampPos(const TScrollBarState& s, int pos) { return std::clamp(pos, s.Min, std::max(s.Min, BarMaxPos(s))); }

// The arrows are tested before the thumb's absence, so they are still found on a bar without one.
// With Length 232, Arrow 16, ThumbStart 96 and ThumbLen 40, offsets 16 to 95 are PageUp, 96 to 135
// Thumb and 136 to 215 PageDown.
TScrollTrack::Part PartAt(const TBarLayout& l, int along) {
    if (along < l.Arrow) return TScrollTrack::LineUp;
    if (along >= l.Length - l.Arrow) return TScrollTrack::LineDown;
    if (l.ThumbLen == 0) return TScrollTrack::None;
    if (along < l.ThumbStart) return TScrollTrack::PageUp;
    if (along >= l.ThumbStart + l.ThumbLen) return TScrollTrack::PageDown;
    return TScrollTrack::Thumb;
}

TPoint OuterPointOf(HWND w, TPoint screen) {
    HWND top = TopOf(w);
    TPoint o = OuterOriginInSurface(w);
    return {screen.X - top->Bounds.Left - o.X, screen.Y - top->Bounds.Top - o.Y};
}

int AlongOf(const TBarLayout& l, TPoint outer) { return l.Vertical ? outer.Y - l.Rect.Top : outer.X - l.Rect.Left; }

// The window's handler runs inside this call and may destroy the window or end the tracking, so
// callers check again before using either afterwards.
void Send(HWND w, int bar, int code, int pos) {
    SendMessage(w, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

// Thumb and None have no repeating code; callers exclude both beforehand and send the thumb codes
// themselves.
int CodeOf(TScrollTrack::Part part) {
    switch (part) {
    case TScrollTrack::LineUp: return SB_LINEUP;
    case TScrollTrack::LineDown: return SB_LINEDOWN;
    case TScrollTrack::PageUp: return SB_PAGEUP;
    case TScrollTrack::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// Whether the pointer is over the held part (the thumb may have moved under or past it).
bool PointerOverPressed() {
    // Uses t.Wnd directly, so callers make sure first that it is alive.
    TScrollTrack& t = Win().Track;
    TBarLayout l = LayoutBar(t.Wnd, t.Bar, t.Wnd->Bars[t.Bar].Pos);
    TPoint p = OuterPointOf(t.Wnd, Win().MousePos);
    return l.Rect.Contains(p) && PartAt(l, AlongOf(l, p)) == t.Pressed;
}
}  // namespace

// Highest position that still fills the last page: Max 100 with Page 10 gives 91, while Page 0 and
// Page 1 both give 100. The 64-bit arithmetic holds an unsigned page of any size, and the floor
// keeps the result within int.
int BarMaxPos(const TScrollBarState& s) {
    int64_t page = s.Page > 0 ? static_cast<int64_t>(s.Page) - 1 : 0;
    return static_cast<int>(std::max<int64_t>(static_cast<int64_t>(s.Max) - page, INT32_MIN));
}

bool BarScrollable(const TScrollBarState& s) { return BarMaxPos(s) > s.Min; }

// The client rectangle already leaves out the shown bars, so a bar begins where the client area
// ends, and two shown bars leave the corner between them free.
TRect BarRectInOuter(HWND w, int bar) {
    TRect c = ClientRectInOuter(w);
    if (bar == SB_VERT) return {c.Right, c.Top, c.Right + ScrollBarSize, c.Bottom};
    return {c.Left, c.Bottom, c.Right, c.Bottom + ScrollBarSize};
}

// The position is a parameter rather than read from the bar, so that a drag can lay out the thumb
// at TrackPos while Pos still holds the old value.
TBarLayout LayoutBar(HWND w, int bar, int pos) {
    const TScrollBarState& s = w->Bars[bar];
    TBarLayout l;
    l.Rect = BarRectInOuter(w, bar);
    l.Vertical = bar == SB_VERT;
    l.Length = std::max(0, l.Vertical ? l.Rect.Height() : l.Rect.Width());
    // A bar shorter than two full arrows splits its length between them: length 20 gives two
    // arrows of 10 and no track.
    l.Arrow = std::min(ScrollBarSize, l.Length / 2);
    int track = l.Length - 2 * l.Arrow;
    if (!BarScrollable(s) || s.Disabled || track <= 0) return l;
    // With track 200, range 0 to 99 and Page 20, the thumb is 200 * 20 / 100 = 40 long. The
    // highest position is 80, so position 40 puts it at 16 + 160 * 40 / 80 = 96. BarScrollable has
    // already ensured that `span` is above zero.
    int64_t range = static_cast<int64_t>(s.Max) - s.Min + 1;
    int64_t len = s.Page ? track * static_cast<int64_t>(s.Page) / range : ScrollBarSize;
    len = std::max<int64_t>(len, MinThumb);
    if (len > track) return l;   // no room for a thumb
    int64_t span = static_cast<int64_t>(BarMaxPos(s)) - s.Min;
    int64_t at = static_cast<int64_t>(ClampPos(s, pos)) - s.Min;
    l.ThumbLen = static_cast<int>(len);
    l.ThumbStart = l.Arrow + static_cast<int>((track - len) * at / span);
    return l;
}

int ScrollBarHit(HWND w, TPoint outerPoint) {
    for (int bar : {SB_VERT, SB_HORZ})
        if (w->Bars[bar].Shown && BarRectInOuter(w, bar).Contains(outerPoint)) return bar;
    return -1;
}

void UpdateBarVisibility(HWND w, int bar, bool shown, bool disabled) {
    TScrollBarState& b = w->Bars[bar];
    if (b.Shown == shown && b.Disabled == disabled) return;
    bool resized = b.Shown != shown;
    // Must be read before Shown changes, because the client rectangle is computed from it and the
    // size comparison at the end needs the old one.
    TRect oldClient = ClientRectInOuter(w);
    b.Shown = shown;
    b.Disabled = disabled;
    uint32_t bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    w->Style = shown ? (w->Style | bit) : (w->Style & ~bit);
    TScrollTrack& t = Win().Track;
    if (t.Wnd == w && t.Bar == bar && (!shown || disabled)) ScrollTrackCancel();
    w->NcInvalid = true;
    Win().PaintPending = true;
    // Turning only the disabled state on or off leaves the client area as it was, so redrawing the
    // frame is enough.
    if (!resized) return;
    // The client area grew or shrank by the bar.
    InvalidateSubtree(w);
    GeometryChanged();
    SendSizeIfChanged(w, oldClient);
}

int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!Alive(wnd) || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    TScrollBarState& b = wnd->Bars[bar];
    uint32_t mask = info->fMask;
    if (mask & SIF_RANGE) {
        b.Min = info->nMin;
        b.Max = info->nMax;
    }
    if (mask & SIF_PAGE) b.Page = info->nPage;
    if (mask & SIF_POS) b.Pos = info->nPos;
    // Applied whichever fields were given, since a new range or page can leave the old position
    // outside: 95 becomes 91 when Max is 100 and Page turns 10.
    b.Pos = ClampPos(b, b.Pos);
    // Copied now because a visibility change can send WM_SIZE, whose handler may destroy the
    // window and `b` with it.
    int pos = b.Pos;
    const bool shownBefore = b.Shown;
    // A call that sets only the position never shows, hides or disables the bar.
    if (mask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
        if (BarScrollable(b))
            UpdateBarVisibility(wnd, bar, true, false);
        else if (mask & SIF_DISABLENOSCROLL)
            UpdateBarVisibility(wnd, bar, true, true);
        else
            UpdateBarVisibility(wnd, bar, false, false);
    }
    if (Alive(wnd) && wnd->Bars[bar].Shown) {
        // A bar that was shown already is all that changes; one just shown takes room from the
        // client area, and the whole frame is drawn.
        if (redraw && shownBefore)
            DrawScrollBar(wnd, bar);
        else if (redraw)
            DrawNonClient(wnd);
        else {
            wnd->NcInvalid = true;
            Win().PaintPending = true;
        }
    }
    return pos;
}

BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* info) {
    if (!Alive(wnd) || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    const TScrollBarState& b = wnd->Bars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = b.Min;
        info->nMax = b.Max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = b.Page;
    if (info->fMask & SIF_POS) info->nPos = b.Pos;
    if (info->fMask & SIF_TRACKPOS) {
        const TScrollTrack& t = Win().Track;
        // Outside a thumb drag on this very bar, the track position is simply the current
        // position.
        info->nTrackPos = t.Wnd == wnd && t.Bar == bar && t.Pressed == TScrollTrack::Thumb ? t.TrackPos : b.Pos;
    }
    return TRUE;
}

int GetScrollPos(HWND wnd, int bar) {
    if (!Alive(wnd) || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    return wnd->Bars[bar].Pos;
}

int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(wnd, bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(wnd, bar, &si, redraw);
    return old;
}

BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw) {
    // Checked here because the 0 that SetScrollInfo returns on failure is also a valid position.
    if (!Alive(wnd) || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(wnd, bar, &si, redraw);
    return TRUE;
}

BOOL ShowScrollBar(HWND wnd, int bar, BOOL show) {
    if (!Alive(wnd)) return FALSE;
    // A bar shown with nothing to scroll appears disabled; hiding one also clears its disabled
    // state.
    for (int b : {SB_HORZ, SB_VERT})
        if (bar == b || bar == SB_BOTH) UpdateBarVisibility(wnd, b, show, show && !BarScrollable(wnd->Bars[b]));
    return TRUE;
}

void ScrollTrackPress(HWND w, int bar, TPoint outerPoint, int button) {
    const TScrollBarState& s = w->Bars[bar];
    if (button != 0 || !BarScrollable(s) || s.Disabled) return;
    TBarLayout l = LayoutBar(w, bar, s.Pos);
    int along = AlongOf(l, outerPoint);
    TScrollTrack::Part part = PartAt(l, along);
    if (part == TScrollTrack::None) return;
    TScrollTrack& t = Win().Track;
    t = TScrollTrack{};
    t.Wnd = w;
    t.Bar = bar;
    t.Pressed = part;
    t.Over = true;
    // Keeps the grabbed spot of the thumb under the pointer during a drag; the other parts don't
    // use it.
    t.GrabOffset = along - l.ThumbStart;
    t.TrackPos = s.Pos;
    t.NextRepeat = Now() + ScrollRepeatDelayMs;
    t.Button = button;
    DrawNonClient(w);
    // Sent last, when the tracking state is complete, because the handler may change it. Pressing
    // the thumb sends nothing until it moves.
    if (part != TScrollTrack::Thumb) Send(w, bar, CodeOf(part), 0);
}

void ScrollTrackMove(TPoint screen) {
    TScrollTrack& t = Win().Track;
    HWND w = t.Wnd;
    if (!Alive(w)) {
        t = TScrollTrack{};
        return;
    }
    // For arrows and track, a move only updates whether the pointer is over the part;
    // ScrollTrackTimer sends the repeats.
    if (t.Pressed != TScrollTrack::Thumb) {
        bool over = PointerOverPressed();
        if (over != t.Over) {
            t.Over = over;
            DrawNonClient(w);
        }
        return;
    }
    const TScrollBarState& s = w->Bars[t.Bar];
    TBarLayout l = LayoutBar(w, t.Bar, t.TrackPos);
    int track = l.Length - 2 * l.Arrow - l.ThumbLen;
    int start = std::clamp(AlongOf(l, OuterPointOf(w, screen)) - t.GrabOffset, l.Arrow, l.Arrow + std::max(0, track));
    int pos = s.Min;
    if (track > 0) {
        int64_t span = static_cast<int64_t>(BarMaxPos(s)) - s.Min;
        // Inverse of the thumb placement in LayoutBar, rounded to the nearest position by adding
        // half the divisor. With 160 free pixels and a span of 80, an offset of 1 gives (160 +
        // 160) / 320 = 1.
        pos = s.Min + static_cast<int>(((start - l.Arrow) * span * 2 + track) / (2 * static_cast<int64_t>(track)));
    }
    // Pixel moves that stay on the same position send no message. Only TrackPos follows the drag;
    // Pos changes when the window sets it.
    if (pos == t.TrackPos) return;
    t.TrackPos = pos;
    DrawNonClient(w);
    Send(w, t.Bar, SB_THUMBTRACK, pos);
}

void ScrollTrackRelease() {
    // The state is copied and cleared before any message goes out, so handlers see the operation
    // as over and a new one they start isn't wiped.
    TScrollTrack t = Win().Track;
    Win().Track = TScrollTrack{};
    if (!Alive(t.Wnd)) return;
    DrawNonClient(t.Wnd);
    if (t.Pressed == TScrollTrack::Thumb) Send(t.Wnd, t.Bar, SB_THUMBPOSITION, t.TrackPos);
    if (Alive(t.Wnd)) Send(t.Wnd, t.Bar, SB_ENDSCROLL, 0);
}

// Unlike a release, this sends neither a final position nor SB_ENDSCROLL. With nothing tracked, it
// has no visible effect.
void ScrollTrackCancel() {
    HWND w = Win().Track.Wnd;
    Win().Track = TScrollTrack{};
    if (Alive(w)) DrawNonClient(w);
}

bool ScrollTrackTimer() {
    TScrollTrack& t = Win().Track;
    if (!t.Wnd || t.Pressed == TScrollTrack::Thumb || t.Pressed == TScrollTrack::None) return false;
    uint32_t now = Now();
    // The signed difference stays right when the 32-bit clock wraps: now 5 against a due time of
    // 0xFFFFFFF0 gives 21, so the repeat is due.
    if (static_cast<int32_t>(now - t.NextRepeat) < 0) return false;
    if (!Alive(t.Wnd)) {
        t = TScrollTrack{};
        return false;
    }
    t.NextRepeat += ScrollRepeatIntervalMs;
    // After a stall the missed repeats are dropped, not sent in a burst: due at 1000 but run at
    // 1200, the next is set to 1250 instead of 1050.
    if (static_cast<int32_t>(now - t.NextRepeat) >= 0) t.NextRepeat = now + ScrollRepeatIntervalMs;
    HWND w = t.Wnd;
    bool over = PointerOverPressed();
    if (over != t.Over) {
        t.Over = over;
        DrawNonClient(w);
    }
    if (over) {
        Send(w, t.Bar, CodeOf(t.Pressed), 0);
        // The handler may have destroyed the window or ended the tracking, so both are checked
        // before the state is touched again.
        if (Alive(w) && Win().Track.Wnd == w) {
            // The thumb moved: a page repeat stops once it reaches the pointer.
            Win().Track.Over = PointerOverPressed();
            DrawNonClient(w);
        }
    }
    // True means a repeat fell due, even if the pointer was off the part and no code was sent.
    return true;
}
