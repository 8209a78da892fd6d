// Drawing helpers of the standard controls: focus rectangle, bevel lines, text measuring.
#include "platform/controls/stdctrls/StdCtrls.h"

// Draws the outlines used around controls and measures text against a font. The focus rectangle is
// inverted into the existing pixels, so a second call with the same rectangle restores them, while
// the edge lines overwrite what they cover. Both treat Right and Bottom as exclusive and draw
// nothing for an empty rectangle.
void DrawFocusRect(TCanvas* canvas, const TRect& r) {
    if (r.IsEmpty())
        return;
    // Every other pixel of the outline, counted from the top-left corner.
    auto visit = [canvas, &r](int x, int y) {
        if (((x - r.Left) + (y - r.Top)) % 2 == 0)
            canvas->SetPixel(x, y, canvas->Pixel(x, y) ^ 0xFFFFFFu);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        visit(x, r.Top);
        // A rectangle one pixel high has a single row; visiting it twice would invert its pixels
        // back.
        if (r.Bottom - 1 > r.Top)
            visit(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        visit(r.Left, y);
        if (r.Right - 1 > r.Left)
            visit(r.Right - 1, y);
    }
}

void DrawEdgeLines(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    if (r.IsEmpty())
        return;
    TBrush* brush = canvas->Brush();
    brush->SetColor(topLeft);
    canvas->FillRect(Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
    canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
    // Drawn second, this colour owns the top-right and bottom-left corners. It also stays set on
    // the canvas's brush afterwards.
    brush->SetColor(bottomRight);
    canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

TSize MeasureText(TFont* font, const AnsiString& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TSize size;
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    TTextMetric tm;
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0)
        size.cy = tm.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}
