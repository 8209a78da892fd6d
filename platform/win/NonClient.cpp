// The non-client area: bevels, scroll bars and the size box, drawn straight into the surface in
// the classic look.
#include <algorithm>

#include "platform/win/WinInternal.h"

namespace {
// Draws window frames and scroll bars pixel by pixel into the surface of the top-level window.
// DrawNonClient and DrawScrollBar find the visible non-client region and pass it down as the clip;
// buttons, arrows, rings and tracks are all built from filled rectangles or spans cut to that
// clip. Coordinates are surface coordinates by the time anything is filled. Afterwards the touched
// area is marked dirty, as nothing here reaches the screen by itself. Pixels are packed as
// 0xRRGGBB, while a COLORREF keeps red in its low byte.
uint32_t Pixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           static_cast<uint32_t>(GetBValue(c));
}
// Looked up at each use, with no copy kept here that could go stale.
uint32_t Sys(int index) { return Pixel(GetSysColor(index)); }

// Calls put(row, left, right, y) for every row of `r` inside the clip, pixels [left, right) of
// surface row y.
template <class F>
void ForEachSpan(TSurface& s, const TRegion& clip, const TRect& r, F put) {
    for (const TRect& c : clip) {
        // The cut against the surface is what keeps the row pointer and the columns inside Pixels,
        // even if the clip or `r` reaches beyond it.
        TRect x = IntersectRects(IntersectRects(c, r), Rect(0, 0, s.Width, s.Height));
        if (x.IsEmpty()) continue;
        for (int y = x.Top; y < x.Bottom; ++y)
            put(s.Pixels.data() + static_cast<size_t>(y) * s.Width, x.Left, x.Right, y);
    }
}

void Fill(TSurface& s, const TRegion& clip, const TRect& r, uint32_t pixel) {
    ForEachSpan(s, clip, r, [pixel](uint32_t* row, int left, int right, int) {
        FillPixels(row + left, size_t(right - left), pixel);
    });
}

// A one-pixel ring: top and left in `topLeft`, bottom and right (with both far corners) in `bottomRight`.
void Ring(TSurface& s, const TRegion& clip, const TRect& r, uint32_t topLeft, uint32_t bottomRight) {
    // Without this an empty rectangle could still give strips with an area, because the edges
    // below are computed one pixel in from the far sides.
    if (r.IsEmpty()) return;
    // On a 10 by 10 ring the top and left strips stop after 9 pixels; the bottom and right strips
    // run the full 10 and so own the corners at (9, 0) and (0, 9).
    Fill(s, clip, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
    Fill(s, clip, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
    Fill(s, clip, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    Fill(s, clip, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

// May return an empty rectangle for a small `r`; Ring and Fill then draw nothing.
TRect Shrink(const TRect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

// A raised button face, or the flat pressed one.
void Button(TSurface& s, const TRegion& clip, const TRect& r, bool pressed) {
    Fill(s, clip, r, Sys(COLOR_BTNFACE));
    if (pressed) {
        Ring(s, clip, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW));
        return;
    }
    // Two nested rings over the face give the raised look, light from the top left. The second
    // must be drawn one pixel in, or it would cover the first.
    Ring(s, clip, r, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW));
    Ring(s, clip, Shrink(r, 1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
}

enum class TDir { Up, Down, Left, Right };

// Draws strips of width 1, 3, 5 and so on, with the tip at i = 0. In a 16-pixel button size is 4
// and cx and cy lie 7 pixels in, so Up fills rows 5 to 8 with widths 1, 3, 5, 7. Down and Right
// run the strips in reverse. `dx` shifts the glyph both right and down.
void Triangle(TSurface& s, const TRegion& clip, const TRect& r, TDir dir, int dx, uint32_t pixel) {
    int size = std::max(1, std::min(r.Width(), r.Height()) / 4);   // rows of the glyph: 4 in a 16-pixel button
    int cx = r.Left + (r.Width() - 1) / 2 + dx, cy = r.Top + (r.Height() - 1) / 2 + dx;
    for (int i = 0; i < size; ++i) {
        int row = 0;
        switch (dir) {
        case TDir::Up: row = cy - size / 2 + i; Fill(s, clip, {cx - i, row, cx + i + 1, row + 1}, pixel); break;
        case TDir::Down: row = cy - size / 2 + (size - 1 - i); Fill(s, clip, {cx - i, row, cx + i + 1, row + 1}, pixel); break;
        case TDir::Left: row = cx - size / 2 + i; Fill(s, clip, {row, cy - i, row + 1, cy + i + 1}, pixel); break;
        case TDir::Right: row = cx - size / 2 + (size - 1 - i); Fill(s, clip, {row, cy - i, row + 1, cy + i + 1}, pixel); break;
        }
    }
}

void Arrow(TSurface& s, const TRegion& clip, const TRect& r, TDir dir, bool pressed, bool enabled) {
    Button(s, clip, r, pressed);
    // Too small for a readable glyph; the bare button stays.
    if (r.Width() < 6 || r.Height() < 6) return;
    if (enabled) {
        Triangle(s, clip, r, dir, pressed ? 1 : 0, Sys(COLOR_BTNTEXT));
    } else {
        // The highlight copy goes first, one pixel right and down, and the shadow copy on top of
        // it, which gives the engraved look of a disabled arrow.
        Triangle(s, clip, r, dir, 1, Sys(COLOR_BTNHIGHLIGHT));
        Triangle(s, clip, r, dir, 0, Sys(COLOR_BTNSHADOW));
    }
}

// The track: the classic dither of highlight and scroll bar colour; inverted where it is held.
void Track(TSurface& s, const TRegion& clip, const TRect& r, bool pressed) {
    uint32_t a = Sys(COLOR_BTNHIGHLIGHT), b = Sys(COLOR_SCROLLBAR);
    if (pressed) {
        // Flips all three colour channels and leaves the top byte alone.
        a ^= 0xFFFFFF;
        b ^= 0xFFFFFF;
    }
    // The pattern depends on column plus row of the surface, not on the start of the span, so
    // pieces painted at different times or through different clip rectangles join without a seam.
    ForEachSpan(s, clip, r, [a, b](uint32_t* row, int left, int right, int y) {
        // Every other pixel from the first, then the ones between.
        const uint32_t first = ((left + y) & 1) ? a : b, second = ((left + y) & 1) ? b : a;
        for (int x = left; x < right; x += 2) row[x] = first;
        for (int x = left + 1; x < right; x += 2) row[x] = second;
    });
}

// Turns a stretch measured from the start of the bar into a rectangle across its full thickness,
// so that DrawBar needs no separate code for the two directions.
TRect Along(const TBarLayout& l, int from, int to) {
    if (l.Vertical) return {l.Rect.Left, l.Rect.Top + from, l.Rect.Right, l.Rect.Top + to};
    return {l.Rect.Left + from, l.Rect.Top, l.Rect.Left + to, l.Rect.Bottom};
}

void DrawBar(HWND w, int bar, TSurface& s, const TRegion& clip, TPoint origin) {
    const TScrollBarState& state = w->Bars[bar];
    const TScrollTrack& track = Win().Track;
    bool tracking = track.Wnd == w && track.Bar == bar;
    // While the thumb is dragged it is laid out at the tracked position, which may differ from the
    // stored Pos.
    TBarLayout l = LayoutBar(w, bar, tracking && track.Pressed == TScrollTrack::Thumb ? track.TrackPos : state.Pos);
    l.Rect = OffsetRectBy(l.Rect, origin.X, origin.Y);
    bool enabled = BarScrollable(state) && !state.Disabled && IsEnabledChain(w);
    // A part looks pressed only while the mouse is over it: dragging off with the button down
    // shows it released again.
    auto held = [&](TScrollTrack::Part part) { return tracking && track.Over && track.Pressed == part; };
    Arrow(s, clip, Along(l, 0, l.Arrow), l.Vertical ? TDir::Up : TDir::Left, held(TScrollTrack::LineUp), enabled);
    Arrow(s, clip, Along(l, l.Length - l.Arrow, l.Length), l.Vertical ? TDir::Down : TDir::Right,
          held(TScrollTrack::LineDown), enabled);
    // The two arrows already fill the bar, so no track or thumb fits.
    if (l.Length - 2 * l.Arrow <= 0) return;
    // With no thumb there is no page-up or page-down side, and the whole track is drawn in one
    // piece, not pressed.
    if (l.ThumbLen == 0) {
        Track(s, clip, Along(l, l.Arrow, l.Length - l.Arrow), false);
        return;
    }
    // The offsets count from the start of the bar, arrow included. With Length 100, Arrow 16,
    // ThumbStart 30 and ThumbLen 20, page-up covers 16 to 30, the thumb 30 to 50 and page-down 50
    // to 84.
    Track(s, clip, Along(l, l.Arrow, l.ThumbStart), held(TScrollTrack::PageUp));
    Track(s, clip, Along(l, l.ThumbStart + l.ThumbLen, l.Length - l.Arrow), held(TScrollTrack::PageDown));
    Button(s, clip, Along(l, l.ThumbStart, l.ThumbStart + l.ThumbLen), false);
}
}  // namespace

// Redraws one bar without the rest of the frame, and marks only that bar's visible part for
// presenting.
void DrawScrollBar(HWND w, int bar) {
    if (!IsVisibleChain(w) || !w->Bars[bar].Shown) return;
    HWND top = TopOf(w);
    TRegion clip = VisibleNonClientRegion(w);
    // Nothing visible: leave before a surface is asked for.
    if (clip.empty()) return;
    TSurface& s = *EnsureSurface(top);
    TRect outer = OuterRectInSurface(w);
    DrawBar(w, bar, s, clip, {outer.Left, outer.Top});
    MarkDirty(top, IntersectRects(RegionBounds(clip), OffsetRectBy(BarRectInOuter(w, bar), outer.Left, outer.Top)));
}

// Gives other files the clipped fill, taking a COLORREF in place of a packed pixel.
void FillSurface(TSurface& s, const TRegion& clip, const TRect& r, COLORREF color) { Fill(s, clip, r, Pixel(color)); }

void DrawNonClient(HWND w) {
    if (!IsVisibleChain(w)) return;
    HWND top = TopOf(w);
    TRegion clip = VisibleNonClientRegion(w);
    if (clip.empty()) return;
    TSurface& s = *EnsureSurface(top);
    TRect outer = OuterRectInSurface(w);
    TPoint origin{outer.Left, outer.Top};
    // The rings are drawn at the outer edge, inside the window's bounds; two-ring bevels take two
    // pixels on each side.
    switch (w->Bevel) {
    case TNonClientBevel::NoBevel: break;
    case TNonClientBevel::Single: Ring(s, clip, outer, Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME)); break;
    case TNonClientBevel::Tile:
        // Outer ring lowered, inner ring raised.
        Ring(s, clip, outer, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
        Ring(s, clip, Shrink(outer, 1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
        break;
    case TNonClientBevel::Sunken3D:
        Ring(s, clip, outer, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
        Ring(s, clip, Shrink(outer, 1), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT));
        break;
    }
    for (int bar : {SB_HORZ, SB_VERT})
        if (w->Bars[bar].Shown) DrawBar(w, bar, s, clip, origin);
    // With both bars shown, neither covers the square where they would meet. It starts at the
    // client area's bottom right corner, whose coordinates are exclusive and so already lie
    // outside the client.
    if (w->Bars[SB_HORZ].Shown && w->Bars[SB_VERT].Shown) {
        TRect c = ClientRectInOuter(w);
        Fill(s, clip, OffsetRectBy(Bounds(c.Right, c.Bottom, ScrollBarSize, ScrollBarSize), origin.X, origin.Y),
             Sys(COLOR_BTNFACE));
    }
    MarkDirty(top, RegionBounds(clip));
}
