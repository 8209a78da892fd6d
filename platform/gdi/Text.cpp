// Text output, extents and metrics with the font selected into a DC.
#include <algorithm>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Raster.h"

namespace {

// dst + (src - dst) * a / 255 for each channel, rounded.
inline uint32_t Blend(uint32_t dst, uint32_t src, uint32_t a) {
    uint32_t ia = 255 - a;
    // Two channels are blended in one word, 16 bits apart. Each sum reaches at most 255 * 255 +
    // 128 = 65153, below 65536, so the lower channel can't carry into the upper.
    uint32_t rb = (src & 0xFF00FF) * a + (dst & 0xFF00FF) * ia + 0x800080;
    // Adding the sum's own high byte before the shift divides by 255 instead of 256: for src 255,
    // dst 0, a 128 the sum is 32768, then 32768 + 128 = 32896, and the shift gives 128.
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = ((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * ia + 0x80;
    g = ((g + (g >> 8)) >> 8) & 0xFF;
    return rb | (g << 8);
}

// Draws a glyph's grey levels with their top-left at surface (gx, gy), inside `clip`.
void DrawGlyph(TSurface& s, const TRect& clip, int gx, int gy, const uint8_t* bits, int width, int rows,
               uint32_t rgb) {
    // Cutting to the clip also keeps both pointers in range. There is no separate check against
    // the surface's size, so `clip` has to lie inside it; without an overlap the loops don't run.
    int x0 = std::max(gx, clip.Left), x1 = std::min(gx + width, clip.Right);
    int y0 = std::max(gy, clip.Top), y1 = std::min(gy + rows, clip.Bottom);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* in = bits + std::ptrdiff_t(y - gy) * width;
        uint32_t* out = s.Pixels.data() + std::ptrdiff_t(y) * s.Width;
        for (int x = x0; x < x1; ++x) {
            uint32_t a = in[x - gx];
            if (a == 0) continue;
            out[x] = a == 255 ? rgb : Blend(out[x], rgb, a);
        }
    }
}

} // namespace

BOOL ExtTextOut(HDC h, int x, int y, uint32_t options, const TRect* rect, const char* text, int length,
                const int* dx) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || length < 0 || (length > 0 && !text)) return false;
    if (gdi::Recording()) {
        TGdiRecord r;
        r.kind = TGdiRecord::Text;
        r.points = {{x, y}};
        // A null text gets this far only with length 0, and assign needs a valid pointer even
        // then. The length is explicit because the text need not end in a zero.
        r.text.assign(text ? text : "", static_cast<size_t>(length));
        r.options = options;
        if (rect) r.rect = *rect;
        gdi::Report(r, dc);
    }
    gdi::TRaster raster(*dc);
    const TDCState& st = dc->State;
    uint32_t bk = gdi::ResolveColor(st.BkColor);
    // This comes before the font and length checks, so a call with an empty text still fills its
    // rectangle.
    if ((options & ETO_OPAQUE) && rect) raster.Fill(*rect, bk);
    TFontInstance* font = FontInstanceOf(st.Font);
    TSurface* surface = dc->Surface();
    // An empty run or an empty clip counts as success; only a missing font makes the result false
    // here.
    if (!font || length == 0 || raster.Empty() || !surface) return font != nullptr;

    // The run is clipped once: the DC's rectangles, cut to the given one when ETO_CLIPPED.
    TRect limit = raster.Bounds();
    if ((options & ETO_CLIPPED) && rect) limit = IntersectRects(limit, *rect);
    std::vector<TRect> clips;
    for (const TRect& c : raster.SurfaceClip()) {
        // `limit` stays in the DC's coordinates for the fills below, while these rectangles are in
        // the surface's, hence the offset.
        TRect r = IntersectRects(c, OffsetRectBy(limit, raster.OffsetX(), raster.OffsetY()));
        if (!r.IsEmpty()) clips.push_back(r);
    }
    if (clips.empty()) return true;

    auto advance = [&](int i) {
        // The cast keeps bytes from 128 up from turning into negative indices where char is
        // signed.
        return dx ? dx[i] : font->Advance(static_cast<unsigned char>(text[i]));
    };
    int64_t width = 0;
    for (int i = 0; i < length; ++i) width += advance(i);
    auto clippedFill = [&](int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t rgb) {
        // Edges are computed in 64 bits and clamped here; a plain narrowing could wrap text far
        // off the surface back into view.
        TRect r{static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX))};
        raster.Fill(IntersectRects(r, limit), rgb);
    };
    if (st.BkMode == OPAQUE) {
        // The cells side by side: from x to x + the advances, one cell high.
        int64_t left = std::min<int64_t>(x, x + width), right = std::max<int64_t>(x, x + width);
        clippedFill(left, y, right, int64_t(y) + font->Height, bk);
    }

    uint32_t rgb = gdi::ResolveColor(st.TextColor);
    // From here the pen is in surface coordinates, since DrawGlyph writes pixels directly, past
    // the raster's offset.
    int64_t penX = int64_t(x) + raster.OffsetX();
    int64_t baseline = int64_t(y) + raster.OffsetY() + font->Ascent;
    for (int i = 0; i < length; ++i) {
        const TGlyph& g = font->Glyph(static_cast<unsigned char>(text[i]));
        if (g.Width > 0) {
            // A glyph's Top counts upwards from the baseline: with the baseline at 27 and Top 9
            // the first row is 18.
            int64_t gx = penX + g.Left, gy = baseline - g.Top;
            // Staying within half the int range leaves room for DrawGlyph to add the glyph's width
            // and rows without overflow.
            if (gx > INT32_MIN / 2 && gx < INT32_MAX / 2 && gy > INT32_MIN / 2 && gy < INT32_MAX / 2)
                for (const TRect& c : clips)
                    DrawGlyph(*surface, c, static_cast<int>(gx), static_cast<int>(gy), font->Bitmap(g), g.Width,
                              g.Rows, rgb);
        }
        // The pen also moves past glyphs that were not drawn, so the following ones keep their
        // places.
        penX += dx ? dx[i] : g.Advance;
    }

    const TLogFont& lf = st.Font->LogFont;
    int64_t left = std::min<int64_t>(x, x + width), right = std::max<int64_t>(x, x + width);
    int64_t base = int64_t(y) + font->Ascent;
    // The underline's offset counts down from the baseline, the strikeout's up; both use the
    // underline's thickness and span the whole run, blanks included.
    if (lf.lfUnderline)
        clippedFill(left, base + font->UnderlinePosition, right,
                    base + font->UnderlinePosition + font->UnderlineThickness, rgb);
    if (lf.lfStrikeOut)
        clippedFill(left, base - font->StrikeoutPosition, right,
                    base - font->StrikeoutPosition + font->UnderlineThickness, rgb);
    return true;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL GetTextExtentPoint32(HDC h, const char* text, int length, TSize* size) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || !size || length < 0 || (length > 0 && !text)) return false;
    TFontInstance* font = FontInstanceOf(dc->State.Font);
    if (!font) return false;
    int64_t width = 0;
    for (int i = 0; i < length; ++i) width += font->Advance(static_cast<unsigned char>(text[i]));
    // The sum is kept in 64 bits and capped, so a very long text reports INT32_MAX instead of a
    // wrapped width. The height is one cell, even for an empty text.
    size->cx = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    size->cy = font->Height;
    return true;
}

BOOL GetTextMetrics(HDC h, TTextMetric* tm) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || !tm) return false;
    TFontInstance* font = FontInstanceOf(dc->State.Font);
    if (!font) return false;
    tm->tmHeight = font->Height;
    tm->tmAscent = font->Ascent;
    tm->tmDescent = font->Descent;
    tm->tmInternalLeading = font->InternalLeading;
    tm->tmExternalLeading = font->ExternalLeading;
    tm->tmAveCharWidth = font->AveCharWidth;
    tm->tmMaxCharWidth = font->MaxCharWidth;
    return true;
}
