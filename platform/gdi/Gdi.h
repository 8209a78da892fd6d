// Drawing: 32-bit surfaces, device contexts, pens, brushes, fonts, bitmaps, in the classic call shapes.
//
// Pixel rules: rectangles cover Left..Right-1 and Top..Bottom-1; LineTo leaves its end point out;
// Ellipse fits the same rectangle; Arc runs counter-clockwise from the first ray to the second.
// Colours with the high bit set are system colours, resolved through GetSysColor when drawn.
//
// Coordinates: a DC maps logical (x, y) to (x + viewport origin + DC origin) of its surface. The
// clip is a list of rectangles in surface coordinates (a window partly covered by a sibling has
// several), intersected with the rectangles given to IntersectClipRect and with the surface.
// Everything drawn is clipped to it; nothing is drawn outside.
//
// Pen and brush shapes apply the DC's ROP2 mode (copy by default); FillRect, FrameRect, SetPixel,
// text and BitBlt always copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/SysColors.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// A 32-bit pixel buffer, pixels 0x00RRGGBB, row-major, no padding.
struct TSurface {
    // A window's picture holds at most this many pixels a side (256 MiB at the most); a larger
    // window is drawn clipped to it, as a window larger than the screen is seen clipped.
    static constexpr int MaxWindowSide = 8192;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    void Resize(int w, int h, uint32_t fill = 0);      // every pixel becomes `fill`; negative sizes are 0
    uint32_t PixelRGB(int x, int y) const;             // 0x00RRGGBB; 0 outside
    COLORREF PixelColor(int x, int y) const;           // as a COLORREF (0x00BBGGRR)
};
bool SavePng(const TSurface& surface, const std::string& path); // false with a reason on stderr

// Sets `count` pixels from `first` on to `pixel`. Eight go at a time through a block copy, which
// the compiler turns into wide stores where a plain loop stores one pixel per instruction.
inline void FillPixels(uint32_t* first, size_t count, uint32_t pixel) {
    const uint32_t block[8] = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) std::memcpy(first + i, block, sizeof block);
    for (; i < count; ++i) first[i] = pixel;
}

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
// The other binary raster modes: the result for pen P and destination D.
enum : int { R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOTMASKPEN = 8,
             R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_MERGEPENNOT = 14,
             R2_MERGEPEN = 15 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : int { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
             HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17 };
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// Results of the clip functions.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

struct TLogFont {
    // Negative: em (character) height in pixels; positive: cell height (the largest em whose
    // ascent + descent fit); 0: a 12 pixel em. Ems above 512 pixels are drawn at 512.
    int32_t lfHeight = 0;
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

// Pens: PS_SOLID, PS_DOT (one pixel on, one off), PS_DASH (6 on, 2 off), PS_DASHDOT (6 on, 2 off,
// 1 on, 2 off), PS_DASHDOTDOT (6, 2, 1, 2, 1, 2), PS_NULL (draws nothing), PS_INSIDEFRAME (solid).
// The gaps of a styled pen stay untouched in TRANSPARENT mode and get the background colour in
// OPAQUE mode. A width below 1 is 1. nullptr for an unknown style.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// The face is found when the font is made: the classic names first through our own table
// ("Courier New" to Liberation Mono; "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial"
// to Liberation Sans; "Times New Roman" to Liberation Serif), then fontconfig; a family that
// fontconfig does not have falls back to DejaVu Sans, then to whatever fontconfig offers.
HFONT CreateFontIndirect(const TLogFont& lf);
HBITMAP CreateBitmap(int width, int height);                    // 32-bit, white
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // 32-bit, black
HGDIOBJ GetStockObject(int which);                               // never deleted
BOOL DeleteObject(HGDIOBJ obj);                                  // refused (false) while selected or stock
TSurface* GetBitmapSurface(HBITMAP bmp);                         // pixels of a bitmap
// The installed family a font was matched to ("Liberation Mono" for "Courier New"); empty when
// no font file could be loaded.
AnsiString GetFontFamilyName(HFONT font);

HDC CreateCompatibleDC(HDC dc);                                  // a memory DC holding a 1x1 bitmap
BOOL DeleteDC(HDC dc);
// A DC drawing into a surface with its origin at (originX, originY) of the surface, clipped to the
// given rectangles (surface coordinates). Windows make theirs through GetDC.
HDC CreateSurfaceDC(TSurface* surface, int originX, int originY, std::vector<TRect> clip);
// Moves a surface DC to a new origin and clip; the rectangles of IntersectClipRect are dropped.
void SetSurfaceDCClip(HDC dc, int originX, int originY, std::vector<TRect> clip);
// How many calls on the DC may have changed pixels of its target (every drawing call counts,
// whether or not its clip let anything through); 0 for an unknown DC.
uint64_t GetDCDrawCount(HDC dc);

// A DC holds one pen, brush, font and (memory DCs) bitmap at a time. A new DC has BLACK_PEN,
// WHITE_BRUSH, SYSTEM_FONT, black text on a white OPAQUE background and R2_COPYPEN.
// Selecting a bitmap makes it a memory DC's target; a bitmap is in one DC at a time and a surface
// DC takes none (nullptr).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);                       // returns the previous object of its kind
HGDIOBJ GetCurrentObject(HDC dc, int kind);                      // OBJ_PEN 1, OBJ_BRUSH 2, OBJ_FONT 6, OBJ_BITMAP 7
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7 };
COLORREF SetTextColor(HDC dc, COLORREF color);                   // returns the previous one
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);                                   // 0 (and no change) for a mode outside 1..16
int GetROP2(HDC dc);
// Clip to the intersection with a rectangle in logical coordinates; SaveDC/RestoreDC undo it.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The smallest rectangle around the clip, in logical coordinates.
int GetClipBox(HDC dc, TRect* rect);
// Saves pen, brush, font, bitmap, colours, modes, viewport origin, current position and clip;
// returns the number of saved states.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);                               // -1: the last saved state
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* old);        // shifts logical (0,0)

BOOL MoveToEx(HDC dc, int x, int y, TPoint* old);
// Lines: Bresenham from the current position to (x, y), one pixel per step along the longer axis;
// the shorter coordinate rounds halves up (towards +infinity). The end point is left out and
// becomes the current position. A pen of width w > 1 widens every pixel across the shorter axis
// to the offsets -(w/2) .. (w-1)/2. A styled pen's pattern runs on across LineTo calls and the
// segments of a Polyline; MoveToEx and selecting a pen restart it.
BOOL LineTo(HDC dc, int x, int y);
// Outline with the pen on the border pixels (a band of the pen's width, inside), the pixels
// within filled with the brush unless it is null. Swapped corners are put in order.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// The ellipse inscribed in the same pixels: every pixel whose centre lies inside the ellipse
// through the rectangle's outer edges, together with the middle row(s) and column(s), so that it
// touches all four sides and is symmetric. Outline: the pixels of that set with a neighbour
// (left, right, above, below) outside it (one ring per pen width); the rest is filled.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The outline pixels of Ellipse whose direction from the centre lies counter-clockwise (on
// screen, y downwards) from the ray towards (xStart, yStart) to the ray towards (xEnd, yEnd);
// equal rays give the whole ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// Filled by the even-odd rule: a pixel (x, y) is inside when the point (x, y) is, left and top
// edges inclusive, right and bottom exclusive; then outlined with the pen as a closed Polyline,
// so the outline passes through every vertex. At least 2 points.
BOOL Polygon(HDC dc, const TPoint* points, int count);
// Lines from point to point as LineTo draws them (the last point left out); the current position
// is neither used nor changed.
BOOL Polyline(HDC dc, const TPoint* points, int count);
// Fills Left..Right-1 x Top..Bottom-1 with the brush (nothing for a null brush).
int FillRect(HDC dc, const TRect& rect, HBRUSH brush);
// The one-pixel border of the same pixels in the brush's colour.
int FrameRect(HDC dc, const TRect& rect, HBRUSH brush);
// Returns the colour set, CLR_INVALID when the pixel lies outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);                        // CLR_INVALID outside the clip

// Metrics: ascent and descent are the face's Windows ascent and descent scaled to the em and
// rounded up; advances are FreeType's light-hinted advances rounded to whole pixels.
//
// Text: the top-left of the cell at (x, y); whole-pixel advances, no kerning; the background is
// filled with the background colour behind each character cell when the mode is OPAQUE.
// Bytes are Windows-1252 characters. The baseline is y + ascent; each glyph is drawn with
// grey-level anti-aliasing blended onto the target in the text colour. A cell is the character's
// advance (or dx[i]) wide and ascent + descent high.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED clips the text to `rect`;
// `dx`, when given, holds the advance of each character.
BOOL ExtTextOut(HDC dc, int x, int y, uint32_t options, const TRect* rect, const char* text, int length,
                const int* dx);
// Width: the sum of the advances; height: the cell height (ascent + descent), also for no text.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, TSize* size);
BOOL GetTextMetrics(HDC dc, TTextMetric* tm);

// SRCCOPY only. Source pixels outside the source's surface are left out; the destination clip and
// origin apply. Copying within one surface works for overlapping rectangles.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// Recording: every DC reports its calls to the installed recorder (tests check painting as runs
// and shapes). Coordinates are logical, as the caller passed them. Colours are recorded as the
// DC held them (system colours unresolved); a Fill or Frame records the brush it was given.
struct TGdiRecord {
    enum Kind { Text, Line, Rect, Ellipse, Arc, Polygon, Fill, Blit, Pixel, Polyline, Frame } kind = Text;
    HDC dc = nullptr;
    bool memoryDC = false;
    // Line: from, to; Rect/Ellipse/Fill/Frame: top-left, bottom-right; Arc: the 4 points;
    // Polygon/Polyline: the points; Text: the position; Pixel: the point;
    // Blit: destination top-left, destination bottom-right, source top-left.
    std::vector<TPoint> points;
    std::string text;            // Text: the bytes drawn
    TLogFont font;               // Text: the selected font
    COLORREF textColor = 0, bkColor = 0;
    int bkMode = TRANSPARENT;
    COLORREF penColor = 0; int penStyle = PS_SOLID; int penWidth = 1;
    COLORREF brushColor = 0; int brushStyle = BS_SOLID;
    uint32_t options = 0;        // Text: the ETO_ flags
    TRect rect;                  // Text: the ExtTextOut rectangle when one was given
    COLORREF color = 0;          // Pixel: the colour given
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

KIV_API_END
