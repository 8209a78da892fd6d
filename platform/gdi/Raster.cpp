// Pixel writing through the clip and raster mode; line and ellipse pixel geometry.
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

namespace {

// Integer division in C++ rounds toward zero, so a negative quotient with a remainder is lowered
// by one: FloorDiv(-3, 2) first gets -1 and returns -2. EllipseRows also makes a ceiling of it by
// negating both the argument and the result.
int64_t FloorDiv(int64_t a, int64_t b) { // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

uint32_t ApplyRop(int rop, uint32_t pen, uint32_t dst) {
    switch (rop) {
    case R2_COPYPEN: return pen;
    case R2_XORPEN: return pen ^ dst;
    case R2_NOT: return ~dst & 0xFFFFFF;
    default: {
        // The mode less one is a truth table over (pen bit, destination bit): bit 2*P + D.
        unsigned table = static_cast<unsigned>(rop - 1);
        // Each table bit adds one of the four pen and destination combinations. A rop of 7 gives
        // table 6, so bits 4 and 2 pick pen & ~dst and ~pen & dst, which together are the
        // exclusive or. The complements also set the top byte, hence the final mask.
        uint32_t r = 0;
        if (table & 8) r |= pen & dst;
        if (table & 4) r |= pen & ~dst;
        if (table & 2) r |= ~pen & dst;
        if (table & 1) r |= ~pen & ~dst;
        return r & 0xFFFFFF;
    }
    }
}

// The pattern lengths 2, 8, 11 and 14 all divide 616, the modulus LineTo applies to the stored
// phase. A pattern of another length must divide it too, or its dashes jump between joined lines.
const uint8_t DotPattern[] = {1, 0};
const uint8_t DashPattern[] = {1, 1, 1, 1, 1, 1, 0, 0};
const uint8_t DashDotPattern[] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0};
const uint8_t DashDotDotPattern[] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0};

// 128-bit products of 64-bit coordinates; __extension__ keeps -Wpedantic quiet about the type.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// The floating-point root may be off by rounding, so the two loops move it to the exact floor: the
// largest r with r * r <= q.
uint64_t ISqrt(UInt128 q) {
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(q)));
    while (r > 0 && static_cast<UInt128>(r) * r > q) --r;
    while (static_cast<UInt128>(r + 1) * (r + 1) <= q) ++r;
    return r;
}

} // namespace

// The raster keeps pointers to the DC's clip list and to the surface's pixels. It must not outlive
// them, and resizing the surface while it exists leaves FPixels dangling.
TRaster::TRaster(TDeviceContext& dc, int rop2) : FClip(&dc.Clip()), FDx(dc.OffsetX()), FDy(dc.OffsetY()), FRop(rop2) {
    // Every call that writes pixels goes through a raster: counting them here counts every draw.
    ++dc.Draws;
    TSurface* s = dc.Surface();
    if (s && !s->Pixels.empty()) {
        FPixels = s->Pixels.data();
        FWidth = s->Width;
    }
    if (FClip->empty()) {
        FBounds = {0, 0, 0, 0};
        return;
    }
    TRect b = FClip->front();
    for (const TRect& r : *FClip) {
        b.Left = std::min(b.Left, r.Left);
        b.Top = std::min(b.Top, r.Top);
        b.Right = std::max(b.Right, r.Right);
        b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    // The clip is in surface coordinates while callers draw in logical ones, so the union is moved
    // back by the DC offset. It may cover gaps between the rectangles: it serves to skip work
    // early, and Plot and Span still test each rectangle.
    FBounds = OffsetRectBy(b, -FDx, -FDy);
}

void TRaster::Write(uint32_t* p, uint32_t rgb) const { *p = FRop == R2_COPYPEN ? rgb : ApplyRop(FRop, rgb, *p); }

// The sums are 64-bit so that a coordinate near the int limits cannot wrap into the clip. Right
// and Bottom are exclusive.
bool TRaster::Visible(int x, int y) const {
    int64_t sx = int64_t(x) + FDx, sy = int64_t(y) + FDy;
    for (const TRect& r : *FClip)
        if (sx >= r.Left && sx < r.Right && sy >= r.Top && sy < r.Bottom) return true;
    return false;
}

void TRaster::Plot(int x, int y, uint32_t rgb) {
    int64_t sx = int64_t(x) + FDx, sy = int64_t(y) + FDy;
    for (const TRect& r : *FClip) {
        if (sx >= r.Left && sx < r.Right && sy >= r.Top && sy < r.Bottom) {
            Write(Row(static_cast<int>(sy)) + sx, rgb);
            return; // the rectangles are disjoint
        }
    }
}

// Clips the run against each rectangle in turn. As the rectangles are disjoint, no pixel is
// written twice, which matters for modes such as XOR where a second write would undo the first. An
// empty or reversed run ends at a >= b.
void TRaster::Span(int y, int x0, int x1, uint32_t rgb) {
    int64_t sy = int64_t(y) + FDy;
    for (const TRect& r : *FClip) {
        if (sy < r.Top || sy >= r.Bottom) continue;
        int64_t a = std::max<int64_t>(int64_t(x0) + FDx, r.Left), b = std::min<int64_t>(int64_t(x1) + FDx, r.Right);
        if (a >= b) continue;
        uint32_t* p = Row(static_cast<int>(sy));
        if (FRop == R2_COPYPEN)
            FillPixels(p + a, size_t(b - a), rgb);
        else
            for (int64_t x = a; x < b; ++x) Write(p + x, rgb);
    }
}

// Rows are cut to the clip's bounds here and columns in Span, so a huge rectangle costs only its
// visible rows.
void TRaster::Fill(const TRect& rect, uint32_t rgb) {
    int y0 = std::max(rect.Top, FBounds.Top), y1 = std::min(rect.Bottom, FBounds.Bottom);
    for (int y = y0; y < y1; ++y) Span(y, rect.Left, rect.Right, rgb);
}

TPenStroke StrokeOf(const TDeviceContext& dc) {
    TPenStroke s;
    const TPenObject* pen = dc.State.Pen;
    if (!pen || pen->Style == PS_NULL) {
        // The other fields keep their defaults for a null pen, so callers test Null before they
        // rely on Width or Rgb.
        s.Null = true;
        return s;
    }
    s.Rgb = ResolveColor(pen->Color);
    s.Width = pen->Width;
    auto pattern = [&](const uint8_t* p, int length) {
        s.Pattern = p;
        s.PatternLength = length;
    };
    switch (pen->Style) {
    case PS_DOT: pattern(DotPattern, int(sizeof DotPattern)); break;
    case PS_DASH: pattern(DashPattern, int(sizeof DashPattern)); break;
    case PS_DASHDOT: pattern(DashDotPattern, int(sizeof DashDotPattern)); break;
    case PS_DASHDOTDOT: pattern(DashDotDotPattern, int(sizeof DashDotDotPattern)); break;
    default: break;
    }
    s.OpaqueGaps = dc.State.BkMode == OPAQUE;
    s.GapRgb = ResolveColor(dc.State.BkColor);
    return s;
}

// Steps one pixel at a time along the longer axis and leaves out the end point b, so joined lines
// do not plot the joint twice along their path.
int64_t DrawLine(TRaster& raster, const TPenStroke& pen, TPoint a, TPoint b, int64_t phase) {
    int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
    int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // The phase advances by the full length even if nothing is drawn, so the pattern of the next
    // line does not depend on the clip.
    if (n == 0 || pen.Null || raster.Empty()) return phase + n;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t major0 = xMajor ? a.X : a.Y, minor0 = xMajor ? a.Y : a.X;
    int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    int64_t dm = xMajor ? dy : dx;
    // Only the steps whose pixels may fall inside the clip are walked.
    const TRect& bounds = raster.Bounds();
    int64_t lo = int64_t(xMajor ? bounds.Left : bounds.Top) - pen.Width;
    int64_t hi = int64_t(xMajor ? bounds.Right : bounds.Bottom) + pen.Width;
    int64_t first = step > 0 ? std::max<int64_t>(0, lo - major0) : std::max<int64_t>(0, major0 - hi + 1);
    int64_t last = step > 0 ? std::min<int64_t>(n, hi - major0) : std::min<int64_t>(n, major0 - lo + 1);
    // Minor coordinate at step i: minor0 + floor((2 i dm + n) / 2n), i.e. halves round up.
    Int128 num = Int128(2) * first * dm + n;
    int64_t twoN = 2 * n;
    auto q = static_cast<int64_t>(num / twoN);
    auto rem = static_cast<int64_t>(num - Int128(q) * twoN);
    if (rem < 0) {
        rem += twoN;
        --q;
    }
    // Width 3 covers offsets -1..1 and width 2 covers -1..0: the odd pixel of an even width goes
    // to the smaller coordinate. The thickness lies along the minor axis, not at right angles to
    // the line.
    int offLo = -(pen.Width / 2), offHi = (pen.Width - 1) / 2;
    for (int64_t i = first; i < last; ++i) {
        bool on = pen.On(phase + i);
        if (on || pen.OpaqueGaps) {
            uint32_t rgb = on ? pen.Rgb : pen.GapRgb;
            auto major = static_cast<int>(major0 + step * i);
            auto minor = static_cast<int>(minor0 + q);
            for (int off = offLo; off <= offHi; ++off) {
                if (xMajor)
                    raster.Plot(major, minor + off, rgb);
                else
                    raster.Plot(minor + off, major, rgb);
            }
        }
        // Since |dm| <= n, a step changes the remainder by at most 2n, so one correction brings it
        // back into 0..2n-1.
        rem += 2 * dm;
        if (rem >= twoN) {
            rem -= twoN;
            ++q;
        } else if (rem < 0) {
            rem += twoN;
            --q;
        }
    }
    return phase + n;
}

std::vector<TSpan> EllipseRows(const TRect& box, int y0, int y1) {
    std::vector<TSpan> rows(static_cast<size_t>(std::max(0, y1 - y0)));
    int64_t w = box.Width(), h = box.Height();
    for (int y = y0; y < y1; ++y) {
        int64_t r = int64_t(y) - box.Top;
        if (r < 0 || r >= h) continue;
        // Doubled offsets from the centre: v for the row, u for a column; the ellipse through the
        // outer edges has the doubled radii w and h.
        int64_t v = 2 * r - (h - 1);
        int64_t hw; // doubled half width of the row
        if (std::llabs(v) <= 1) {
            hw = w; // a middle row: full width
        } else {
            // In a 5 by 5 box the top row has v = -4: the root of 25 * 9 is 15, so hw is 3 and the
            // columns are 1..3. The product takes four box dimensions, hence the 128 bits.
            auto q = static_cast<UInt128>(w * w) * static_cast<UInt128>(h * h - v * v);
            // With hw at 0 an even width would give Left > Right, an empty row inside the shape.
            hw = std::max<int64_t>(static_cast<int64_t>(ISqrt(q)) / h, 1); // the middle column(s) at least
        }
        int64_t left = -FloorDiv(-(w - 1 - hw), 2), right = FloorDiv(w - 1 + hw, 2);
        left = std::max<int64_t>(left, 0);
        right = std::min<int64_t>(right, w - 1);
        rows[static_cast<size_t>(y - y0)] = {static_cast<int>(box.Left + left), static_cast<int>(box.Left + right)};
    }
    return rows;
}

std::vector<TSpan> PeelRing(const std::vector<TSpan>& rows) {
    std::vector<TSpan> out(rows.size());
    const TSpan none;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TSpan& above = i > 0 ? rows[i - 1] : none;
        const TSpan& below = i + 1 < rows.size() ? rows[i + 1] : none;
        const TSpan& row = rows[i];
        // A row next to an empty one, or at either end of the list, is removed whole. Callers that
        // want only part of a shape must therefore supply spare rows around it.
        if (row.Empty() || above.Empty() || below.Empty()) continue;
        out[i] = {std::max({row.Left + 1, above.Left, below.Left}), std::min({row.Right - 1, above.Right, below.Right})};
    }
    return out;
}

} // namespace gdi
