// Drawing: 32-bit surfaces, device contexts, pens, brushes, fonts, bitmaps, in the classic call shapes.
//
// Pixel rules: rectangles cover Left..Right-1 and Top..Bottom-1; LineTo leaves its end point out;
// Ellipse fits the same rectangle; Arc runs counter-clockwise from the first ray to the second.
// Colours with the high bit set are system colours, resolved through GetSysColor when drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/SysColors.h"
#include "platform/base/Types.h"

// A 32-bit pixel buffer, pixels 0x00RRGGBB, row-major, no padding.
struct TSurface {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    void Resize(int w, int h, uint32_t fill = 0);
    uint32_t PixelRGB(int x, int y) const;             // 0x00RRGGBB; 0 outside
    COLORREF PixelColor(int x, int y) const;           // as a COLORREF (0x00BBGGRR)
};
bool SavePng(const TSurface& surface, const std::string& path); // false with a reason on stderr

class TGdiObject;
class TDeviceContext;
using HGDIOBJ = TGdiObject*;
using HPEN = TGdiObject*;
using HBRUSH = TGdiObject*;
using HFONT = TGdiObject*;
using HBITMAP = TGdiObject*;
using HDC = TDeviceContext*;

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : int { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
             HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17 };
constexpr DWORD SRCCOPY = 0x00CC0020;

struct TLogFont {
    int32_t lfHeight = 0;   // negative: em (character) height in pixels; positive: cell height
    int32_t lfWeight = FW_NORMAL;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    std::string lfFaceName; // classic face names are mapped to installed ones ("Courier New", "MS Sans Serif")
};

struct TTextMetric {
    int32_t tmHeight = 0;        // ascent + descent
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
};

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const TLogFont& lf);
HBITMAP CreateBitmap(int width, int height);                    // 32-bit, white
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ GetStockObject(int which);                               // never deleted
BOOL DeleteObject(HGDIOBJ obj);                                  // refused (false) while selected or stock
TSurface* GetBitmapSurface(HBITMAP bmp);                         // pixels of a bitmap

HDC CreateCompatibleDC(HDC dc);                                  // a memory DC holding a 1x1 bitmap
BOOL DeleteDC(HDC dc);
// A DC drawing into a surface with its origin at (originX, originY) of the surface, clipped to the
// given rectangles (surface coordinates). Windows make theirs through GetDC.
HDC CreateSurfaceDC(TSurface* surface, int originX, int originY, std::vector<TRect> clip);
void SetSurfaceDCClip(HDC dc, int originX, int originY, std::vector<TRect> clip);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);                       // returns the previous object of its kind
HGDIOBJ GetCurrentObject(HDC dc, int kind);                      // OBJ_PEN 1, OBJ_BRUSH 2, OBJ_FONT 6, OBJ_BITMAP 7
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7 };
COLORREF SetTextColor(HDC dc, COLORREF color);                   // returns the previous one
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
// Clip to the intersection with a rectangle in logical coordinates; SaveDC/RestoreDC undo it.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);                               // -1: the last saved state
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* old);        // shifts logical (0,0)

BOOL MoveToEx(HDC dc, int x, int y, TPoint* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Polygon(HDC dc, const TPoint* points, int count);
BOOL Polyline(HDC dc, const TPoint* points, int count);
int FillRect(HDC dc, const TRect& rect, HBRUSH brush);
int FrameRect(HDC dc, const TRect& rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Text: the top-left of the cell at (x, y); whole-pixel advances, no kerning; the background is
// filled with the background colour behind each character cell when the mode is OPAQUE.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
BOOL ExtTextOut(HDC dc, int x, int y, uint32_t options, const TRect* rect, const char* text, int length,
                const int* dx);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, TSize* size);
BOOL GetTextMetrics(HDC dc, TTextMetric* tm);

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// Recording: every DC reports its calls to the installed recorder (tests check painting as runs
// and shapes). Coordinates are logical, as the caller passed them.
struct TGdiRecord {
    enum Kind { Text, Line, Rect, Ellipse, Arc, Polygon, Fill, Blit, Pixel } kind;
    HDC dc = nullptr;
    bool memoryDC = false;
    std::vector<TPoint> points;  // Line: from, to; Rect/Ellipse/Fill: top-left, bottom-right; Arc: 4 points
    std::string text;            // Text: the bytes drawn
    TLogFont font;               // Text: the selected font
    COLORREF textColor = 0, bkColor = 0;
    int bkMode = TRANSPARENT;
    COLORREF penColor = 0; int penStyle = PS_SOLID; int penWidth = 1;
    COLORREF brushColor = 0; int brushStyle = BS_SOLID;
};
class TGdiRecorder {
public:
    virtual ~TGdiRecorder() = default;
    virtual void Record(const TGdiRecord& record) = 0;
};
// Installs a recorder for all DCs (nullptr stops recording). Returns the previous one.
TGdiRecorder* SetGdiRecorder(TGdiRecorder* recorder);

// A recorder that keeps every record, for tests.
class TGdiLog : public TGdiRecorder {
public:
    TGdiLog() { FPrevious = SetGdiRecorder(this); }
    ~TGdiLog() override { SetGdiRecorder(FPrevious); }
    void Record(const TGdiRecord& r) override { Records.push_back(r); }
    std::vector<TGdiRecord> Records;
private:
    TGdiRecorder* FPrevious = nullptr;
};
