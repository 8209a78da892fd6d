// Pixel writing through a DC's clip and raster mode, and the pixel geometry of the shapes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// Writes pixels of one DC in logical coordinates, clipped, with a binary raster mode.
class TRaster {
public:
    TRaster(TDeviceContext& dc, int rop2 = R2_COPYPEN);
    bool Empty() const { return FClip->empty(); }
    // The clip's bounding box in logical coordinates.
    const TRect& Bounds() const { return FBounds; }
    void Plot(int x, int y, uint32_t rgb);
    void Span(int y, int x0, int x1, uint32_t rgb); // x0 .. x1-1
    void Fill(const TRect& r, uint32_t rgb);
    bool Visible(int x, int y) const;
    uint32_t* Row(int y) const { return FPixels + std::ptrdiff_t(y) * FWidth; }   // surface row
    const std::vector<TRect>& SurfaceClip() const { return *FClip; }
    int OffsetX() const { return FDx; }
    int OffsetY() const { return FDy; }

private:
    void Write(uint32_t* p, uint32_t rgb) const;
    uint32_t* FPixels = nullptr;
    int FWidth = 0;
    const std::vector<TRect>* FClip;
    int FDx = 0, FDy = 0;
    int FRop;
    TRect FBounds;
};

// A pen as shapes draw it: colour, width and on/off pattern (gaps in the background colour when
// `OpaqueGaps`).
struct TPenStroke {
    bool Null = false;
    uint32_t Rgb = 0;
    int Width = 1;
    const uint8_t* Pattern = nullptr; // per pattern position: 1 on, 0 off; nullptr for solid
    int PatternLength = 0;
    bool OpaqueGaps = false;
    uint32_t GapRgb = 0;
    bool On(int64_t index) const { return !Pattern || Pattern[index % PatternLength]; }
};
TPenStroke StrokeOf(const TDeviceContext& dc);

// Draws the line from a to b as LineTo does, starting at pattern position `phase`; returns the
// pattern position after it.
int64_t DrawLine(TRaster& raster, const TPenStroke& pen, TPoint a, TPoint b, int64_t phase);

// Pixel rows of a shape: for every row, the columns Left..Right inclusive (empty when Left > Right).
struct TSpan {
    int Left = 0;
    int Right = -1;
    bool Empty() const { return Left > Right; }
};

// The rows y0 .. y1-1 of the ellipse inscribed in the box (normalised, not empty).
std::vector<TSpan> EllipseRows(const TRect& box, int y0, int y1);
// The spans that remain once the pixels with a neighbour outside are taken away.
std::vector<TSpan> PeelRing(const std::vector<TSpan>& rows);

} // namespace gdi
