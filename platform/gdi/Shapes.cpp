// Lines, rectangles, ellipses, arcs, polygons, pixels and bit block transfers on a DC.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gdi/Raster.h"

using gdi::TPenStroke;
using gdi::TRaster;
using gdi::TSpan;

namespace {

// At this size w * w is 2^48, which keeps the squares in EllipseRows within 64 bits and their
// product within 128.
constexpr int MaxEllipseSize = 1 << 24; // boxes larger than this draw nothing
// A styled outline collects and sorts every pixel of each ring, visible or not, so its cost grows
// with the box and not with the clip.
constexpr int MaxPatternedEllipse = 1 << 16; // beyond this a styled outline is drawn solid

// The drawing calls report before they test for empty shapes or the clip, so a record also appears
// for calls that change no pixel.
void Record(TDeviceContext* dc, TGdiRecord::Kind kind, std::vector<TPoint> points) {
    if (!gdi::Recording()) return;
    TGdiRecord r;
    r.kind = kind;
    r.points = std::move(points);
    gdi::Report(r, dc);
}

// The brush colour of a DC, or false for a null brush.
bool BrushRgb(const TDeviceContext& dc, uint32_t& rgb) {
    const TBrushObject* b = dc.State.Brush;
    if (!b || b->Style == BS_NULL) return false;
    rgb = gdi::ResolveColor(b->Color);
    return true;
}

// A gap pixel is left untouched unless the gaps are opaque.
void PlotPen(TRaster& raster, const TPenStroke& pen, int x, int y, int64_t index) {
    bool on = pen.On(index);
    if (on)
        raster.Plot(x, y, pen.Rgb);
    else if (pen.OpaqueGaps)
        raster.Plot(x, y, pen.GapRgb);
}

// Draws `count` pixels from (x, y) stepping (sx, sy) at pattern positions base, base+1, ...,
// walking only the part inside the clip's bounds.
void WalkEdge(TRaster& raster, const TPenStroke& pen, int64_t x, int64_t y, int sx, int sy, int64_t count,
              int64_t base) {
    const TRect& b = raster.Bounds();
    int64_t first = 0, last = count;
    // Narrows first..last-1 to the steps whose coordinate lies in lo..hi-1. Going down from 10
    // with lo 0 and hi 8, first becomes 3 (pixel 7) and last 11 (pixel 0 at step 10). Each call
    // only raises first or lowers last, so a range emptied by one axis stays empty after the
    // other.
    auto limit = [&](int64_t start, int step, int64_t lo, int64_t hi) {
        if (step == 0) {
            if (start < lo || start >= hi) last = first;
        } else if (step > 0) {
            first = std::max(first, lo - start);
            last = std::min(last, hi - start);
        } else {
            first = std::max(first, start - hi + 1);
            last = std::min(last, start - lo + 1);
        }
    };
    limit(x, sx, b.Left, b.Right);
    limit(y, sy, b.Top, b.Bottom);
    for (int64_t i = first; i < last; ++i)
        PlotPen(raster, pen, static_cast<int>(x + sx * i), static_cast<int>(y + sy * i), base + i);
}

// One ring of a rectangle outline, clockwise from the top-left corner; returns the next pattern position.
int64_t RectRing(TRaster& raster, const TPenStroke& pen, const TRect& r, int64_t phase) {
    int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
    // A single row or column is walked once. The four-edge path would come back over the same
    // pixels, which shows in XOR mode and counts them twice in the pattern.
    if (h == 1) {
        WalkEdge(raster, pen, r.Left, r.Top, 1, 0, w, phase);
        return phase + w;
    }
    if (w == 1) {
        WalkEdge(raster, pen, r.Left, r.Top, 0, 1, h, phase);
        return phase + h;
    }
    // Each edge starts one pixel past the end of the one before, so every corner is drawn once. A
    // 4 by 3 ring takes 4 + 2 + 3 + 1 = 10 pixels.
    WalkEdge(raster, pen, r.Left, r.Top, 1, 0, w, phase);
    phase += w;
    WalkEdge(raster, pen, r.Right - 1, r.Top + 1, 0, 1, h - 1, phase);
    phase += h - 1;
    WalkEdge(raster, pen, r.Right - 2, r.Bottom - 1, -1, 0, w - 1, phase);
    phase += w - 1;
    WalkEdge(raster, pen, r.Left, r.Bottom - 2, 0, -1, h - 2, phase);
    return phase + h - 2;
}

TRect Normalized(int l, int t, int r, int b) {
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The differences are taken in 64 bits because corners far apart can overflow an int.
bool TooLarge(const TRect& box) {
    return int64_t(box.Right) - box.Left > MaxEllipseSize || int64_t(box.Bottom) - box.Top > MaxEllipseSize;
}

// The rows of an ellipse and of its rings, as Ellipse and Arc draw them.
struct TEllipseRings {
    int Y0 = 0;                          // logical row of the first entry
    std::vector<std::vector<TSpan>> Levels; // Levels[0]: the shape; Levels[k]: after k rings
};

// Rows from..to-1 exactly, computed with `rings` rows of margin so that peeling is exact.
TEllipseRings RingsOf(const TRect& box, int from, int to, int rings) {
    TEllipseRings e;
    e.Y0 = from - rings;
    e.Levels.push_back(gdi::EllipseRows(box, from - rings, to + rings));
    for (int k = 0; k < rings; ++k) e.Levels.push_back(gdi::PeelRing(e.Levels.back()));
    return e;
}

// Calls f(x, y) for the pixels of ring k (1-based) in row index i, limited to columns lo..hi-1.
template <class F>
void RingRow(const TEllipseRings& e, int k, size_t i, int64_t lo, int64_t hi, F&& f) {
    const TSpan& outer = e.Levels[static_cast<size_t>(k - 1)][i];
    const TSpan& inner = e.Levels[static_cast<size_t>(k)][i];
    if (outer.Empty()) return;
    int y = e.Y0 + static_cast<int>(i);
    auto segment = [&](int64_t a, int64_t b) { // a..b inclusive
        a = std::max(a, lo);
        b = std::min(b, hi - 1);
        for (int64_t x = a; x <= b; ++x) f(static_cast<int>(x), y);
    };
    if (inner.Empty()) {
        segment(outer.Left, outer.Right);
    } else {
        segment(outer.Left, int64_t(inner.Left) - 1);
        segment(int64_t(inner.Right) + 1, outer.Right);
    }
}

// Screen y grows downward, so dy is negated: a point straight above the centre gets pi / 2.
double AngleOf(double dx, double dy) { // counter-clockwise on screen, 0 .. 2 pi
    double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

// Outline of an ellipse, or of the part of it within the sweep from `start` (an arc).
void EllipseOutline(TRaster& raster, const TPenStroke& pen, const TRect& box, bool arc, double start, double sweep) {
    if (pen.Null) return;
    double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    // Angles are taken at pixel centres, hence the 0.5. A pixel before the start ray wraps round
    // to a large offset, so a sweep that passes angle 0 needs no special case.
    auto offset = [&](int x, int y) { // the pixel's angle from `start`
        double a = AngleOf(x + 0.5 - cx, y + 0.5 - cy) - start;
        return a < 0 ? a + 2 * std::numbers::pi : a;
    };
    // The small tolerance keeps pixels that lie on the end ray in spite of rounding.
    auto inSweep = [&](int x, int y) { return !arc || offset(x, y) <= sweep + 1e-9; };
    bool patterned = pen.Pattern && box.Width() <= MaxPatternedEllipse && box.Height() <= MaxPatternedEllipse;
    const TRect& b = raster.Bounds();
    if (!patterned) {
        TPenStroke solid = pen;
        solid.Pattern = nullptr;
        // Without a pattern the pixels do not depend on each other, so only the visible rows are
        // computed.
        int from = std::max(box.Top, b.Top), to = std::min(box.Bottom, b.Bottom);
        if (from >= to) return;
        TEllipseRings e = RingsOf(box, from, to, pen.Width);
        for (int k = 1; k <= pen.Width; ++k)
            for (int y = from; y < to; ++y)
                RingRow(e, k, static_cast<size_t>(y - e.Y0), b.Left, b.Right, [&](int x, int py) {
                    if (inSweep(x, py)) raster.Plot(x, py, solid.Rgb);
                });
        return;
    }
    // A styled outline follows the ring by angle so that the pattern runs along it.
    TEllipseRings e = RingsOf(box, box.Top, box.Bottom, pen.Width);
    struct TRingPixel {
        double Angle;
        int X, Y;
    };
    std::vector<TRingPixel> pixels;
    for (int k = 1; k <= pen.Width; ++k) {
        pixels.clear();
        for (int y = box.Top; y < box.Bottom; ++y)
            RingRow(e, k, static_cast<size_t>(y - e.Y0), INT64_MIN, INT64_MAX, [&](int x, int py) {
                if (inSweep(x, py)) pixels.push_back({offset(x, py), x, py});
            });
        // Ties on the angle are broken by row and then column, so the order, and with it the
        // pattern, is the same on every draw.
        std::sort(pixels.begin(), pixels.end(), [](const TRingPixel& p, const TRingPixel& q) {
            return p.Angle != q.Angle ? p.Angle < q.Angle : (p.Y != q.Y ? p.Y < q.Y : p.X < q.X);
        });
        // The pattern starts afresh at position 0 in each ring.
        for (size_t i = 0; i < pixels.size(); ++i) PlotPen(raster, pen, pixels[i].X, pixels[i].Y, int64_t(i));
    }
}

} // namespace

BOOL MoveToEx(HDC h, int x, int y, TPoint* old) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    if (old) *old = dc->State.Position;
    dc->State.Position = {x, y};
    // The next LineTo begins its pattern at the first dash; further LineTo calls carry on from the
    // phase stored here.
    dc->PatternPhase = 0;
    return true;
}

BOOL LineTo(HDC h, int x, int y) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    TPoint from = dc->State.Position, to{x, y};
    Record(dc, TGdiRecord::Line, {from, to});
    TRaster raster(*dc, dc->State.Rop2);
    // Kept small: 616 is a whole number of every pattern's periods.
    dc->PatternPhase = gdi::DrawLine(raster, gdi::StrokeOf(*dc), from, to, dc->PatternPhase) % 616;
    // The position moves even with a null pen or an empty clip. The end pixel is not drawn by this
    // call; it becomes the first pixel of a LineTo that follows.
    dc->State.Position = to;
    return true;
}

BOOL Polyline(HDC h, const TPoint* points, int count) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || !points || count < 2) return false;
    Record(dc, TGdiRecord::Polyline, std::vector<TPoint>(points, points + count));
    TRaster raster(*dc, dc->State.Rop2);
    TPenStroke pen = gdi::StrokeOf(*dc);
    // The phase is local and runs across the corners. The DC's position and PatternPhase are
    // neither read nor changed.
    int64_t phase = 0;
    for (int i = 1; i < count; ++i) phase = gdi::DrawLine(raster, pen, points[i - 1], points[i], phase);
    return true;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    Record(dc, TGdiRecord::Rect, {{left, top}, {right, bottom}});
    TRect box = Normalized(left, top, right, bottom);
    if (box.IsEmpty()) return true;
    TRaster raster(*dc, dc->State.Rop2);
    TPenStroke pen = gdi::StrokeOf(*dc);
    // The brush fills only what the rings leave, so the gaps of a non-opaque pen show the old
    // pixels and not the brush, and no pixel is combined twice in modes such as XOR. A 10 by 6 box
    // with pen width 2 has a 6 by 2 interior.
    int inset = pen.Null ? 0 : pen.Width;
    uint32_t brush = 0;
    TRect inner{box.Left + inset, box.Top + inset, box.Right - inset, box.Bottom - inset};
    if (BrushRgb(*dc, brush) && !inner.IsEmpty()) raster.Fill(inner, brush);
    if (pen.Null) return true;
    int64_t phase = 0;
    for (int k = 0; k < pen.Width; ++k) {
        TRect ring{box.Left + k, box.Top + k, box.Right - k, box.Bottom - k};
        // A pen wider than half the box runs out of rings early and covers the box completely.
        if (ring.IsEmpty()) break;
        phase = RectRing(raster, pen, ring, phase);
    }
    return true;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    Record(dc, TGdiRecord::Ellipse, {{left, top}, {right, bottom}});
    TRect box = Normalized(left, top, right, bottom);
    if (box.IsEmpty()) return true;
    if (TooLarge(box)) return false;
    TRaster raster(*dc, dc->State.Rop2);
    TPenStroke pen = gdi::StrokeOf(*dc);
    const TRect& b = raster.Bounds();
    uint32_t brush = 0;
    if (BrushRgb(*dc, brush)) {
        int from = std::max(box.Top, b.Top), to = std::min(box.Bottom, b.Bottom);
        // The same number of rings as in EllipseOutline is peeled off, so fill and outline meet
        // without a gap or an overlap.
        int rings = pen.Null ? 0 : pen.Width;
        if (from < to) {
            TEllipseRings e = RingsOf(box, from, to, rings);
            const std::vector<TSpan>& inside = e.Levels.back();
            for (int y = from; y < to; ++y) {
                const TSpan& s = inside[static_cast<size_t>(y - e.Y0)];
                // TSpan includes its right column while Span excludes it, hence the + 1.
                if (!s.Empty()) raster.Span(y, s.Left, s.Right + 1, brush);
            }
        }
    }
    EllipseOutline(raster, pen, box, false, 0, 0);
    return true;
}

BOOL Arc(HDC h, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    Record(dc, TGdiRecord::Arc, {{left, top}, {right, bottom}, {xStart, yStart}, {xEnd, yEnd}});
    TRect box = Normalized(left, top, right, bottom);
    if (box.IsEmpty()) return true;
    if (TooLarge(box)) return false;
    TRaster raster(*dc, dc->State.Rop2);
    double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    double start = AngleOf(xStart - cx, yStart - cy), end = AngleOf(xEnd - cx, yEnd - cy);
    double sweep = end - start;
    // A negative difference means that the sweep passes angle 0: from 3 pi / 2 to pi / 2 it is
    // -pi, which becomes pi. The arc runs counter-clockwise from the start ray to the end ray.
    if (sweep < 0) sweep += 2 * std::numbers::pi;
    if (sweep < 1e-12) sweep = 2 * std::numbers::pi; // equal rays: the whole ellipse
    EllipseOutline(raster, gdi::StrokeOf(*dc), box, true, start, sweep);
    return true;
}

BOOL Polygon(HDC h, const TPoint* points, int count) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || !points || count < 2) return false;
    Record(dc, TGdiRecord::Polygon, std::vector<TPoint>(points, points + count));
    TRaster raster(*dc, dc->State.Rop2);
    uint32_t brush = 0;
    // Even-odd filling: for each visible row, the columns where edges cross it are sorted and the
    // runs between pairs are painted. Overlapping parts of the outline therefore leave holes.
    if (BrushRgb(*dc, brush) && !raster.Empty()) {
        int minY = points[0].Y, maxY = points[0].Y;
        for (int i = 1; i < count; ++i) {
            minY = std::min(minY, points[i].Y);
            maxY = std::max(maxY, points[i].Y);
        }
        const TRect& b = raster.Bounds();
        std::vector<int64_t> crossings;
        for (int y = std::max(minY, b.Top); y < std::min(maxY, b.Bottom); ++y) {
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                TPoint p = points[i], q = points[(i + 1) % count];
                // Each edge owns its upper row but not its lower one. A corner where the outline
                // continues downward counts once, and a peak or valley counts twice or not at all,
                // so crossings always pair up. Skipping level edges also avoids a division by
                // zero.
                if (p.Y == q.Y || y < std::min(p.Y, q.Y) || y >= std::max(p.Y, q.Y)) continue;
                // The first column at or right of the crossing: ceil(x), exactly.
                int64_t den = int64_t(q.Y) - p.Y;
                int64_t num = int64_t(p.X) * den + (int64_t(y) - p.Y) * (int64_t(q.X) - p.X);
                // Flipping both signs keeps the quotient and makes den positive, as the rounding
                // below needs.
                if (den < 0) {
                    den = -den;
                    num = -num;
                }
                // For the edge (0,0) to (3,2) at row 1, num is 3 and den is 2, giving column 2.
                // Truncation already rounds a negative quotient up: -3 / 2 gives -1. Using the
                // ceiling for both ends of a run lets shapes with a common edge meet without
                // sharing pixels.
                int64_t ceiling = num >= 0 ? (num + den - 1) / den : -((-num) / den);
                crossings.push_back(ceiling);
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Ends far outside are pulled to one column beyond the bounds, where Span cuts
                // them off. A pair wholly to one side ends with a >= z and is skipped.
                int64_t a = std::max<int64_t>(crossings[i], int64_t(b.Left) - 1);
                int64_t z = std::min<int64_t>(crossings[i + 1], int64_t(b.Right) + 1);
                if (a < z) raster.Span(y, static_cast<int>(a), static_cast<int>(z), brush);
            }
        }
    }
    TPenStroke pen = gdi::StrokeOf(*dc);
    int64_t phase = 0;
    // The outline comes after the fill because it covers the fill's edge pixels. The modulo closes
    // the shape back to the first point, and the phase runs on through every corner.
    for (int i = 0; i < count; ++i) phase = gdi::DrawLine(raster, pen, points[i], points[(i + 1) % count], phase);
    return true;
}

namespace {
// Records a rectangle painted with a given brush (not the DC's own), when recording.
void RecordBrushRect(TGdiRecord::Kind kind, const TRect& rect, const TBrushObject& brush, TDeviceContext* dc) {
    if (!gdi::Recording()) return;
    TGdiRecord r;
    r.kind = kind;
    r.points = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
    r.brushColor = brush.Color;
    r.brushStyle = brush.Style;
    gdi::Report(r, dc);
}
}  // namespace

int FillRect(HDC h, const TRect& rect, HBRUSH brush) {
    TDeviceContext* dc = gdi::Dc(h);
    TBrushObject* b = gdi::BrushOf(brush);
    if (!dc || !b) return 0;
    RecordBrushRect(TGdiRecord::Fill, rect, *b, dc);
    // A null brush or an empty rectangle counts as success; 0 is returned only for a bad DC or
    // brush.
    if (b->Style == BS_NULL || rect.IsEmpty()) return 1;
    // Without a second argument the raster uses R2_COPYPEN, so the DC's own raster mode has no
    // effect here.
    TRaster raster(*dc);
    raster.Fill(rect, gdi::ResolveColor(b->Color));
    return 1;
}

int FrameRect(HDC h, const TRect& rect, HBRUSH brush) {
    TDeviceContext* dc = gdi::Dc(h);
    TBrushObject* b = gdi::BrushOf(brush);
    if (!dc || !b) return 0;
    RecordBrushRect(TGdiRecord::Frame, rect, *b, dc);
    if (b->Style == BS_NULL || rect.IsEmpty()) return 1;
    TRaster raster(*dc);
    uint32_t rgb = gdi::ResolveColor(b->Color);
    raster.Fill({rect.Left, rect.Top, rect.Right, rect.Top + 1}, rgb);
    // With a height of 1 the bottom row is the top row, already painted. The side strips take only
    // the rows between, which are none for a height of 1 or 2.
    if (rect.Height() > 1) raster.Fill({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, rgb);
    raster.Fill({rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, rgb);
    if (rect.Width() > 1) raster.Fill({rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, rgb);
    return 1;
}

namespace {
// Surface pixels hold red in the high byte and a COLORREF holds it in the low one: 0x112233
// becomes 0x332211.
COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
} // namespace

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return CLR_INVALID;
    if (gdi::Recording()) {
        TGdiRecord r;
        r.kind = TGdiRecord::Pixel;
        r.points = {{x, y}};
        r.color = color;
        gdi::Report(r, dc);
    }
    TRaster raster(*dc);
    if (!raster.Visible(x, y)) return CLR_INVALID;
    uint32_t rgb = gdi::ResolveColor(color);
    raster.Plot(x, y, rgb);
    // The result is the colour as written, after ResolveColor, which may differ from the one
    // passed in.
    return ToColorRef(rgb);
}

COLORREF GetPixel(HDC h, int x, int y) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return CLR_INVALID;
    TRaster raster(*dc);
    if (!raster.Visible(x, y)) return CLR_INVALID;
    // Row and its columns take surface coordinates, so the offsets are added by hand. The Visible
    // test above must come first, since it keeps the index inside the clip.
    return ToColorRef(raster.Row(y + raster.OffsetY())[x + raster.OffsetX()]);
}

BOOL BitBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, DWORD rop) {
    TDeviceContext* dst = gdi::Dc(hdst);
    TDeviceContext* src = gdi::Dc(hsrc);
    if (!dst || !src || rop != SRCCOPY) return false;
    if (gdi::Recording()) {
        TGdiRecord r;
        r.kind = TGdiRecord::Blit;
        r.points = {{x, y}, {x + width, y + height}, {srcX, srcY}};
        gdi::Report(r, dst);
    }
    TSurface* from = src->Surface();
    if (width <= 0 || height <= 0 || !from || from->Pixels.empty()) return true;
    TRaster raster(*dst);
    // Destination pixel (X, Y) of the surface takes source pixel (X + kx, Y + ky).
    int64_t dx0 = int64_t(x) + raster.OffsetX(), dy0 = int64_t(y) + raster.OffsetY();
    int64_t kx = int64_t(srcX) + src->OffsetX() - dx0, ky = int64_t(srcY) + src->OffsetY() - dy0;
    // The area is the destination rectangle cut to where the source surface has pixels. With no
    // offsets, x = 10 and srcX = -5 give kx = -15, so the area starts at column 15, which reads
    // source column 0. The source DC's clip plays no part; the destination's is applied per
    // rectangle later.
    TRect area{static_cast<int32_t>(std::max<int64_t>(dx0, -kx)), static_cast<int32_t>(std::max<int64_t>(dy0, -ky)),
               static_cast<int32_t>(std::min<int64_t>(dx0 + width, from->Width - kx)),
               static_cast<int32_t>(std::min<int64_t>(dy0 + height, from->Height - ky))};
    if (area.IsEmpty()) return true;
    // Within one surface, a copy into one clip rectangle goes row by row in the order that reads
    // every source row before it is written (bottom up when moving down), each row moved as a
    // whole; with several rectangles one could write what another still reads, so the source is
    // copied aside first.
    const bool sameSurface = from == dst->Surface();
    if (sameSurface) {
        int pieces = 0;
        TRect r;
        for (const TRect& clip : raster.SurfaceClip())
            if (const TRect piece = IntersectRects(clip, area); !piece.IsEmpty()) {
                // The rectangle is used only when exactly one piece is found, so overwriting it on
                // each hit does no harm.
                r = piece;
                ++pieces;
            }
        if (pieces == 0) return true;
        if (pieces == 1) {
            const int width = r.Right - r.Left;
            // Moving down by one row, row 5 reads row 4; going from the top, row 4 would already
            // have been overwritten.
            const bool upward = ky < 0;   // the source lies above: rows from the bottom
            for (int k = 0; k < r.Height(); ++k) {
                const int row = upward ? r.Bottom - 1 - k : r.Top + k;
                const uint32_t* p = from->Pixels.data() + (row + ky) * from->Width + r.Left + kx;
                // With ky at 0 the source and destination runs lie in the same row and may
                // overlap, which memmove allows.
                std::memmove(raster.Row(row) + r.Left, p, size_t(width) * sizeof(uint32_t));
            }
            return true;
        }
    }
    std::vector<uint32_t> copy;
    const uint32_t* source = from->Pixels.data();
    // The final loop reads column X of row Y at source + (Y + oy) * pitch + X + ox. These three
    // values let it serve both the live surface and the copied area.
    int64_t pitch = from->Width, ox = kx, oy = ky;
    if (sameSurface) {
        copy.resize(size_t(area.Width()) * size_t(area.Height()));
        for (int row = 0; row < area.Height(); ++row) {
            const uint32_t* p = source + (area.Top + row + ky) * pitch + area.Left + kx;
            std::copy(p, p + area.Width(), copy.begin() + std::ptrdiff_t(row) * area.Width());
        }
        source = copy.data();
        pitch = area.Width();
        // The copy starts at the area's top-left corner, so that corner has to map to index 0.
        ox = -area.Left;
        oy = -area.Top;
    }
    for (const TRect& clip : raster.SurfaceClip()) {
        TRect r = IntersectRects(clip, area);
        if (r.IsEmpty()) continue;
        const int width = r.Right - r.Left;   // inside the surface: no saturation needed, and none hides the sign
        for (int row = r.Top; row < r.Bottom; ++row) {
            const uint32_t* p = source + (row + oy) * pitch + r.Left + ox;
            std::copy(p, p + width, raster.Row(row) + r.Left);
        }
    }
    return true;
}
