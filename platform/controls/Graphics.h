// Fonts, pens, brushes, bitmaps and the canvas of the component model, over the drawing layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"
#include "platform/gdi/Gdi.h"

KIV_API_BEGIN

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmXor };
enum class TBrushStyle { bsSolid, bsClear };

// Graphics objects notify their owner (a canvas or a control) on every change.
class TGraphicsObject : public TPersistent {
    KIV_DECLARE_CLASS(TGraphicsObject)
public:
    TNotifyEvent OnChange;
protected:
    void Changed();
};

class TFont : public TGraphicsObject {
    KIV_DECLARE_CLASS(TFont)
public:
    TFont();                                           // "MS Sans Serif", height -11, clWindowText
    ~TFont() override;
    void Assign(TPersistent* source) override;         // name, height, colour, style (and charset/pitch)
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& v);
    int Height() const { return FHeight; }             // negative: em height in pixels
    void SetHeight(int v);
    int Size() const;                                  // points at 96 dpi
    void SetSize(int points);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    int Charset() const { return FCharset; }           // stored and copied; text is always Windows-1252
    void SetCharset(int v);
    // Created on demand; fonts of equal name, height and style share one handle, which stays
    // valid while the font keeps these settings. Never delete it.
    HFONT Handle();
private:
    AnsiString FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    int FCharset = 1;                                  // DEFAULT_CHARSET
    HFONT FHandle = nullptr;
    void FreeHandle();
};

class TPen : public TGraphicsObject {
    KIV_DECLARE_CLASS(TPen)
public:
    TPen();                                            // black, solid, width 1, mode copy
    ~TPen() override;
    void Assign(TPersistent* source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v);
    int Width() const { return FWidth; }
    void SetWidth(int v);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode v);
    HPEN Handle();                                     // shared like a font's handle; never delete it
private:
    TColor FColor = clBlack;
    TPenStyle FStyle = TPenStyle::psSolid;
    int FWidth = 1;
    TPenMode FMode = TPenMode::pmCopy;
    HPEN FHandle = nullptr;
    void FreeHandle();
};

class TBrush : public TGraphicsObject {
    KIV_DECLARE_CLASS(TBrush)
public:
    TBrush();                                          // white, solid
    ~TBrush() override;
    void Assign(TPersistent* source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);                           // a clear brush becomes solid again
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v);
    HBRUSH Handle();                                   // shared like a font's handle; never delete it
private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
    HBRUSH FHandle = nullptr;
    void FreeHandle();
};

class TBitmap;

// A canvas draws on a device context with its own pen, brush and font, selected into the context
// before each operation (only what changed since the last one). The text colour is the font's
// colour; a solid brush gives text an opaque background of the brush colour, a clear brush draws
// text transparently and fills nothing. Settings persist from one operation to the next.
// Coordinates are the context's logical pixels.
class TCanvas : public TPersistent {
    KIV_DECLARE_CLASS(TCanvas)
public:
    TCanvas();
    ~TCanvas() override;
    TPen* Pen() { return FPen.get(); }
    TBrush* Brush() { return FBrush.get(); }
    TFont* Font() { return FFont.get(); }
    void SetFont(TFont* f) { FFont->Assign(f); }

    HDC Handle();                                      // the context, with pen, brush and font selected
    void SetHandle(HDC dc);                            // a canvas over a context it does not own

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return FPenPos; }
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    void FillRect(const TRect& r);                     // with the brush
    void FrameRect(const TRect& r);
    // Text with the font; with a clear brush the background stays, else it is the brush colour.
    void TextOut(int x, int y, const AnsiString& text);
    // Draws text with its top-left at (x, y), clipped to r; fills r first unless the brush is clear.
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text);
    int TextHeight(const AnsiString& text);
    TSize TextExtent(const AnsiString& text);
    void Draw(int x, int y, TBitmap* bitmap);          // copies the bitmap's pixels at (x, y)
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& src); // no stretching: the smaller size

    COLORREF Pixel(int x, int y);
    void SetPixel(int x, int y, TColor c);

    TNotifyEvent OnChange;

protected:
    // Window canvases make their context on demand.
    virtual void CreateHandle() {}
    void SetHandleInternal(HDC dc);
    HDC FHandle = nullptr;

private:
    void Prepare();                                    // select pen, brush, font and colours
    void PrepareFont();                                // font and text colour only (measuring)
    void Detach();                                     // give the context its own objects back
    void Changed() { if (OnChange) OnChange(this); }
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    // What is selected into FHandle now, so that unchanged settings are not selected again.
    HGDIOBJ FCurPen = nullptr, FCurBrush = nullptr, FCurFont = nullptr;
    HGDIOBJ FOrigPen = nullptr, FOrigBrush = nullptr, FOrigFont = nullptr;
    COLORREF FCurTextColor = 0, FCurBkColor = 0;
    int FCurBkMode = 0, FCurRop = 0;
    bool FColorsValid = false;
};

// An off-screen picture of its own size with its own canvas.
class TBitmap : public TPersistent {
    KIV_DECLARE_CLASS(TBitmap)
public:
    TBitmap();
    ~TBitmap() override;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int w);
    void SetHeight(int h);
    void SetSize(int w, int h);
    TCanvas* Canvas();
    HBITMAP Handle() const { return FBitmap; }
    TSurface* Surface();
private:
    int FWidth = 0;
    int FHeight = 0;
    HBITMAP FBitmap = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOrigBitmap = nullptr;                     // the memory context's own bitmap
    std::unique_ptr<TCanvas> FCanvas;
    void Recreate();
    HDC DC();
    friend class TCanvas;
};

KIV_API_END
