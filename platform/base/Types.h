// Basic value types of the platform: byte strings, colours, geometry, the platform exception.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/base/Api.h"

KIV_API_BEGIN

// Strings are Windows-1252 bytes; every length, column and index counts bytes.
using AnsiString = std::string;

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int;

// Colour value: an RGB colour with the bytes blue, green, red from high to low,
// or a system colour reference (the index with the highest bit set).
using TColor = uint32_t;
using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// System colour indexes (GetSysColor).
enum : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_COUNT = 25
};

constexpr TColor clSystemColor = 0x80000000u;
constexpr TColor SysColorRef(int index) { return clSystemColor | static_cast<TColor>(index); }
constexpr bool IsSysColorRef(TColor c) { return (c & clSystemColor) != 0; }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clScrollBar = SysColorRef(COLOR_SCROLLBAR), clBackground = SysColorRef(COLOR_BACKGROUND),
                 clActiveCaption = SysColorRef(COLOR_ACTIVECAPTION), clInactiveCaption = SysColorRef(COLOR_INACTIVECAPTION),
                 clMenu = SysColorRef(COLOR_MENU), clWindow = SysColorRef(COLOR_WINDOW),
                 clWindowFrame = SysColorRef(COLOR_WINDOWFRAME), clMenuText = SysColorRef(COLOR_MENUTEXT),
                 clWindowText = SysColorRef(COLOR_WINDOWTEXT), clCaptionText = SysColorRef(COLOR_CAPTIONTEXT),
                 clActiveBorder = SysColorRef(COLOR_ACTIVEBORDER), clInactiveBorder = SysColorRef(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SysColorRef(COLOR_APPWORKSPACE), clHighlight = SysColorRef(COLOR_HIGHLIGHT),
                 clHighlightText = SysColorRef(COLOR_HIGHLIGHTTEXT), clBtnFace = SysColorRef(COLOR_BTNFACE),
                 clBtnShadow = SysColorRef(COLOR_BTNSHADOW), clGrayText = SysColorRef(COLOR_GRAYTEXT),
                 clBtnText = SysColorRef(COLOR_BTNTEXT), clInactiveCaptionText = SysColorRef(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SysColorRef(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SysColorRef(COLOR_3DDKSHADOW),
                 cl3DLight = SysColorRef(COLOR_3DLIGHT), clInfoText = SysColorRef(COLOR_INFOTEXT),
                 clInfoBk = SysColorRef(COLOR_INFOBK);

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Geometry stored in a description may be any 32-bit number, so sums and differences of
// coordinates are taken in 64 bits and saturate at the ends of the 32-bit range.
constexpr int32_t ClampToInt32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
constexpr int32_t SatAdd(int32_t a, int64_t b) { return ClampToInt32(a + b); }
constexpr int32_t SatSub(int32_t a, int64_t b) { return ClampToInt32(a - b); }

// Rectangles contain their left and top sides, not their right and bottom sides.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return SatSub(Right, Left); }
    int32_t Height() const { return SatSub(Bottom, Top); }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t x, int32_t y) { return {x, y}; }
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
inline TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) { return {l, t, SatAdd(l, w), SatAdd(t, h)}; }
TRect IntersectRects(const TRect& a, const TRect& b); // empty result has Right <= Left or Bottom <= Top
TRect OffsetRectBy(const TRect& r, int32_t dx, int32_t dy); // saturating

// The platform's exception; everything the platform raises derives from it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
class EConvertError : public Exception { using Exception::Exception; };
class EStreamError : public Exception { using Exception::Exception; };
class EReadError : public EStreamError { using EStreamError::EStreamError; };
class EClassNotFound : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EComponentError : public Exception { using Exception::Exception; };

KIV_API_END
