// Fonts, pens, brushes, bitmaps and the canvas over the drawing layer.
#include "platform/controls/Graphics.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// Drawing handles shared by all graphics objects of equal settings. A handle is made once and
// kept while any object uses it; unused ones are deleted only when many have piled up (and only
// those the drawing layer lets go: a handle still selected into a context stays for later).
template <class Key>
class THandleCache {
public:
    // Each Acquire adds one reference and needs one matching Release. The make callback runs only
    // when the key is not cached yet.
    template <class Make>
    HGDIOBJ Acquire(const Key& key, Make make) {
        auto it = FEntries.find(key);
        if (it == FEntries.end()) {
            // A new entry starts with no references and gets its first below, so it never passes
            // through the idle count.
            it = FEntries.emplace(key, Entry{make(), 0}).first;
            // Iterators of std::map stay valid while other entries come and go, which is what
            // allows storing them here.
            FByHandle[it->second.Handle] = it;
        } else if (it->second.Refs == 0) {
            // An unused entry is taken back into use, so it no longer counts as idle.
            --FIdle;
        }
        ++it->second.Refs;
        return it->second.Handle;
    }

    void Release(HGDIOBJ handle) {
        auto found = FByHandle.find(handle);
        // Handles that did not come from this cache are ignored.
        if (found == FByHandle.end())
            return;
        Entry& e = found->second->second;
        // The idle count grows only when the last reference goes. Up to 64 idle handles are kept;
        // the 65th triggers a sweep.
        if (e.Refs > 0 && --e.Refs == 0 && ++FIdle > MaxIdle)
            Sweep();
    }

private:
    static constexpr int MaxIdle = 64;
    struct Entry {
        HGDIOBJ Handle;
        int Refs;
    };
    using Map = std::map<Key, Entry>;

    void Sweep() {
        // Counted afresh, because handles that DeleteObject refuses remain in the cache and are
        // still idle.
        FIdle = 0;
        for (auto it = FEntries.begin(); it != FEntries.end();) {
            if (it->second.Refs == 0 && DeleteObject(it->second.Handle)) {
                // The reverse entry goes first, since its key is read from the map entry erased
                // next.
                FByHandle.erase(it->second.Handle);
                it = FEntries.erase(it);
                continue;
            }
            if (it->second.Refs == 0)
                ++FIdle;
            ++it;
        }
    }

    Map FEntries;
    // Finds the entry from a bare handle, so Release works even after the owner's settings have
    // changed.
    std::unordered_map<HGDIOBJ, typename Map::iterator> FByHandle;
    // Number of entries with no references; Acquire, Release and Sweep must keep it in step.
    int FIdle = 0;
};

using TFontKey = std::tuple<std::string, int, unsigned>;
using TPenKey = std::tuple<COLORREF, int, int>;

// Never destroyed: handles may be selected into contexts until the very end of the program.
THandleCache<TFontKey>& FontCache() {
    // Built on first use, so fonts created by other files' static initializers find it ready.
    static auto* cache = new THandleCache<TFontKey>;
    return *cache;
}
THandleCache<TPenKey>& PenCache() {
    static auto* cache = new THandleCache<TPenKey>;
    return *cache;
}
THandleCache<COLORREF>& BrushCache() {
    // The colour alone is the key, because clear brushes use a stock object and never get here.
    static auto* cache = new THandleCache<COLORREF>;
    return *cache;
}

// Computes a * b / c, rounded to nearest with halves away from zero; c must be positive. The
// 64-bit product cannot overflow. For example -13 * 72 = -936, then (-936 - 48) / 96 truncates to
// -10, where the exact quotient is -9.75.
int MulDivRound(int a, int b, int c) {
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t r = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
    // Saturated to a range whose negation is defined too (heights and sizes are negated).
    return static_cast<int>(std::clamp<int64_t>(r, -INT32_MAX, INT32_MAX));
}

int PenStyleCode(TPenStyle s) {
    switch (s) {
    case TPenStyle::psSolid: return PS_SOLID;
    case TPenStyle::psDash: return PS_DASH;
    case TPenStyle::psDot: return PS_DOT;
    case TPenStyle::psDashDot: return PS_DASHDOT;
    case TPenStyle::psDashDotDot: return PS_DASHDOTDOT;
    case TPenStyle::psClear: return PS_NULL;
    case TPenStyle::psInsideFrame: return PS_INSIDEFRAME;
    }
    // Reached only by a value outside the enumeration, which is drawn as a solid line.
    return PS_SOLID;
}

int PenModeRop(TPenMode m) {
    switch (m) {
    case TPenMode::pmBlack: return R2_BLACK;
    case TPenMode::pmWhite: return R2_WHITE;
    case TPenMode::pmNop: return R2_NOP;
    case TPenMode::pmNot: return R2_NOT;
    case TPenMode::pmCopy: return R2_COPYPEN;
    case TPenMode::pmNotCopy: return R2_NOTCOPYPEN;
    case TPenMode::pmXor: return R2_XORPEN;
    }
    return R2_COPYPEN;
}

constexpr COLORREF NoColor = 0xFFFFFFFFu; // no colour value has all bits set

}  // namespace

// ---- graphics objects --------------------------------------------------------------------------

void TGraphicsObject::Changed() {
    if (OnChange)
        OnChange(this);
}

TFont::TFont() = default;
TFont::~TFont() { FreeHandle(); }

// Gives back the reference, not the drawing object: the cache keeps the handle, so a context that
// has it selected goes on working. With FHandle null, the next Handle call looks up the then
// current settings.
void TFont::FreeHandle() {
    if (FHandle) {
        FontCache().Release(FHandle);
        FHandle = nullptr;
    }
}

HFONT TFont::Handle() {
    if (!FHandle) {
        // The key must hold every setting that the callback uses; otherwise fonts that differ
        // would share one handle. Colour and charset are in neither.
        FHandle = FontCache().Acquire(TFontKey{FName, FHeight, FStyle}, [this] {
            TLogFont lf;
            lf.lfHeight = FHeight;
            lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = (FStyle & fsItalic) != 0;
            lf.lfUnderline = (FStyle & fsUnderline) != 0;
            lf.lfStrikeOut = (FStyle & fsStrikeOut) != 0;
            lf.lfFaceName = FName;
            return CreateFontIndirect(lf);
        });
    }
    return FHandle;
}

void TFont::Assign(TPersistent* source) {
    auto* f = dynamic_cast<TFont*>(source);
    if (!f) {
        TPersistent::Assign(source);
        return;
    }
    if (f == this)
        return;
    // Compared before the fields are overwritten. A change of colour or charset alone keeps the
    // handle, and the whole copy raises a single change notification.
    const bool handleChanges = FName != f->FName || FHeight != f->FHeight || FStyle != f->FStyle;
    if (!handleChanges && FColor == f->FColor && FCharset == f->FCharset)
        return;
    if (handleChanges)
        FreeHandle();
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    Changed();
}

void TFont::SetName(const AnsiString& v) {
    // An equal value changes nothing and notifies nobody; the other setters follow the same rule.
    if (v == FName)
        return;
    FreeHandle();
    FName = v;
    Changed();
}

void TFont::SetHeight(int v) {
    if (v == FHeight)
        return;
    FreeHandle();
    FHeight = v;
    Changed();
}

// Converts at a fixed 96 pixels per inch. Heights set through SetSize are negative, so the sign is
// turned back here: height -13 gives size 10.
int TFont::Size() const { return -MulDivRound(FHeight, 72, 96); }
// Size 10 gives (960 + 36) / 72, truncated to 13, so the height becomes -13. Whole pixels mean
// that not every height maps to an exact point size.
void TFont::SetSize(int points) { SetHeight(-MulDivRound(points, 96, 72)); }

void TFont::SetCharset(int v) {
    if (v == FCharset)
        return;
    FCharset = v;                      // not part of the handle either
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == FColor)
        return;
    FColor = v;                        // not part of the handle
    Changed();
}

void TFont::SetStyle(TFontStyles v) {
    if (v == FStyle)
        return;
    FreeHandle();
    FStyle = v;
    Changed();
}

TPen::TPen() = default;
TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
    if (FHandle) {
        PenCache().Release(FHandle);
        FHandle = nullptr;
    }
}

HPEN TPen::Handle() {
    if (!FHandle) {
        // The translated code serves both as part of the cache key and as the argument of
        // CreatePen, so the two cannot disagree.
        const int style = PenStyleCode(FStyle);
        FHandle = PenCache().Acquire(TPenKey{FColor, style, FWidth},
                                     [&] { return CreatePen(style, FWidth, FColor); });
    }
    return FHandle;
}

void TPen::Assign(TPersistent* source) {
    auto* p = dynamic_cast<TPen*>(source);
    if (!p) {
        TPersistent::Assign(source);
        return;
    }
    if (p == this || (FColor == p->FColor && FStyle == p->FStyle && FWidth == p->FWidth && FMode == p->FMode))
        return;
    // The handle is dropped even if only the mode differs; Handle then simply asks the cache again
    // under the same key.
    FreeHandle();
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    FMode = p->FMode;
    Changed();
}

void TPen::SetColor(TColor v) {
    if (v == FColor)
        return;
    FreeHandle();
    FColor = v;
    Changed();
}

void TPen::SetStyle(TPenStyle v) {
    if (v == FStyle)
        return;
    FreeHandle();
    FStyle = v;
    Changed();
}

void TPen::SetWidth(int v) {
    // Clamped before the comparison, so a negative width on a pen of width 0 counts as no change.
    v = std::max(v, 0);
    if (v == FWidth)
        return;
    FreeHandle();
    FWidth = v;
    Changed();
}

void TPen::SetMode(TPenMode v) {
    if (v == FMode)
        return;
    FMode = v;                         // a raster operation of the context, not of the pen
    Changed();
}

TBrush::TBrush() = default;
TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
    if (FHandle) {
        BrushCache().Release(FHandle);
        FHandle = nullptr;
    }
}

HBRUSH TBrush::Handle() {
    // The stock brush is returned without being stored in FHandle, so FreeHandle never hands it to
    // the cache.
    if (FStyle == TBrushStyle::bsClear)
        return GetStockObject(NULL_BRUSH);
    if (!FHandle)
        FHandle = BrushCache().Acquire(FColor, [this] { return CreateSolidBrush(FColor); });
    return FHandle;
}

void TBrush::Assign(TPersistent* source) {
    auto* b = dynamic_cast<TBrush*>(source);
    if (!b) {
        TPersistent::Assign(source);
        return;
    }
    if (b == this || (FColor == b->FColor && FStyle == b->FStyle))
        return;
    FreeHandle();
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
}

void TBrush::SetColor(TColor v) {
    // Both parts are tested because setting a colour also makes the brush solid: giving a clear
    // brush the colour it already has is still a change.
    if (v == FColor && FStyle == TBrushStyle::bsSolid)
        return;
    FreeHandle();
    FColor = v;
    FStyle = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
    if (v == FStyle)
        return;
    // The colour is kept, so a brush that turns clear and then solid again gets the same colour
    // back.
    FreeHandle();
    FStyle = v;
    Changed();
}

// ---- canvas ------------------------------------------------------------------------------------

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

// Restores the context's original objects but does not delete the context, which the canvas does
// not own.
TCanvas::~TCanvas() { Detach(); }

// Brings the context up to date on each call, so callers can draw on it directly. Objects or
// colours they change there are not noticed by the FCur fields; they should put them back.
HDC TCanvas::Handle() {
    Prepare();
    return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == FHandle)
        return;
    // The old context must get its own objects back before the fields that remember them are
    // cleared.
    Detach();
    SetHandleInternal(dc);
}

// Forgets everything known about the context. The values set here match no real handle, colour,
// background mode or raster operation, so the next Prepare applies every setting it needs.
void TCanvas::SetHandleInternal(HDC dc) {
    FHandle = dc;
    FCurPen = FCurBrush = FCurFont = nullptr;
    FOrigPen = FOrigBrush = FOrigFont = nullptr;
    FCurTextColor = FCurBkColor = NoColor;
    FCurBkMode = FCurRop = 0;
}

void TCanvas::Detach() {
    if (!FHandle)
        return;
    // A null original means that Prepare never replaced that object. Putting the originals back
    // also deselects the cached handles, so that a later sweep can delete them.
    if (FOrigPen)
        SelectObject(FHandle, FOrigPen);
    if (FOrigBrush)
        SelectObject(FHandle, FOrigBrush);
    if (FOrigFont)
        SelectObject(FHandle, FOrigFont);
    SetHandleInternal(nullptr);
}

// The part of Prepare that measuring text needs: it ensures a context and applies font and text
// colour, leaving pen and brush alone.
void TCanvas::PrepareFont() {
    if (!FHandle) {
        // Gives a derived canvas the chance to supply a context on demand; if there is still none,
        // drawing is an error.
        CreateHandle();
        if (!FHandle)
            throw EInvalidOperation("Canvas does not allow drawing");
    }
    HGDIOBJ font = FFont->Handle();
    if (font != FCurFont) {
        HGDIOBJ old = SelectObject(FHandle, font);
        // Only the first object replaced is the context's own; later ones are fonts selected by
        // this canvas.
        if (!FOrigFont)
            FOrigFont = old;
        FCurFont = font;
    }
    const COLORREF text = FFont->Color();
    if (text != FCurTextColor) {
        SetTextColor(FHandle, text);
        FCurTextColor = text;
    }
}

// Each drawing method calls this first. Settings are compared with what was last applied, so
// repeated drawing with an unchanged pen, brush and font makes no further calls to the context.
void TCanvas::Prepare() {
    // Must come first, because it creates the context that all the steps below use.
    PrepareFont();
    HGDIOBJ pen = FPen->Handle();
    if (pen != FCurPen) {
        HGDIOBJ old = SelectObject(FHandle, pen);
        if (!FOrigPen)
            FOrigPen = old;
        FCurPen = pen;
    }
    HGDIOBJ brush = FBrush->Handle();
    if (brush != FCurBrush) {
        HGDIOBJ old = SelectObject(FHandle, brush);
        if (!FOrigBrush)
            FOrigBrush = old;
        FCurBrush = brush;
    }
    const int rop = PenModeRop(FPen->Mode());
    if (rop != FCurRop) {
        SetROP2(FHandle, rop);
        FCurRop = rop;
    }
    // With a clear brush, the gaps of dashed lines and the background of text let the picture
    // below show through.
    const bool clear = FBrush->Style() == TBrushStyle::bsClear;
    const int mode = clear ? TRANSPARENT : OPAQUE;
    if (mode != FCurBkMode) {
        SetBkMode(FHandle, mode);
        FCurBkMode = mode;
    }
    // Skipped while the brush is clear. FCurBkColor then keeps the colour last applied, so the
    // comparison is still right when the brush turns solid again.
    if (!clear && FBrush->Color() != FCurBkColor) {
        SetBkColor(FHandle, FBrush->Color());
        FCurBkColor = FBrush->Color();
    }
}

void TCanvas::MoveTo(int x, int y) {
    Prepare();
    MoveToEx(FHandle, x, y, nullptr);
    // Nothing is drawn by a move, so unlike LineTo it does not call Changed.
    FPenPos = Point(x, y);
}

void TCanvas::LineTo(int x, int y) {
    Prepare();
    ::LineTo(FHandle, x, y);
    FPenPos = Point(x, y);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Prepare();
    ::Rectangle(FHandle, x1, y1, x2, y2);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Prepare();
    ::Ellipse(FHandle, x1, y1, x2, y2);
    Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Prepare();
    ::Arc(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Prepare();
    ::Polygon(FHandle, points.data(), static_cast<int>(points.size()));
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Prepare();
    ::Polyline(FHandle, points.data(), static_cast<int>(points.size()));
    Changed();
}

void TCanvas::FillRect(const TRect& r) {
    Prepare();
    ::FillRect(FHandle, r, FBrush->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Prepare();
    ::FrameRect(FHandle, r, FBrush->Handle());
    Changed();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    Prepare();
    const int length = static_cast<int>(text.size());
    ::TextOut(FHandle, x, y, text.data(), length);
    // The pen moves to the end of the text, as the classic canvas does.
    TSize size;
    // Measured in the font that Prepare has just selected. Text 35 wide drawn at x = 10 leaves the
    // pen at x = 45.
    GetTextExtentPoint32(FHandle, text.data(), length, &size);
    MoveToEx(FHandle, x + size.cx, y, nullptr);
    FPenPos = Point(x + size.cx, y);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
    Prepare();
    uint32_t options = ETO_CLIPPED;
    // With a solid brush the whole rectangle is filled with the background colour, which Prepare
    // took from the brush; with a clear one only the text is drawn. The pen position stays as it
    // was, unlike in TextOut.
    if (FBrush->Style() != TBrushStyle::bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(FHandle, x, y, options, &r, text.data(), static_cast<int>(text.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text) {
    // Measuring also needs a context, so this throws on a canvas that cannot get one.
    PrepareFont();
    TSize size;
    GetTextExtentPoint32(FHandle, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

int TCanvas::TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const AnsiString& text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
    if (!bitmap || !bitmap->Handle())
        return;
    Prepare();
    BitBlt(FHandle, x, y, bitmap->Width(), bitmap->Height(), bitmap->DC(), 0, 0, SRCCOPY);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
    if (!source)
        return;
    // Copies without scaling, from the top left corner, only what both rectangles cover: a source
    // of 30 by 40 into a destination of 50 by 20 copies 30 by 20.
    const int w = std::min(dest.Width(), src.Width());
    const int h = std::min(dest.Height(), src.Height());
    if (w <= 0 || h <= 0)
        return;
    HDC from = source->Handle();
    Prepare();
    BitBlt(FHandle, dest.Left, dest.Top, w, h, from, src.Left, src.Top, SRCCOPY);
    Changed();
}

COLORREF TCanvas::Pixel(int x, int y) {
    Prepare();
    return GetPixel(FHandle, x, y);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    Prepare();
    ::SetPixel(FHandle, x, y, c);
    Changed();
}

// ---- bitmap ------------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The order matters. The canvas restores its objects in FDC, so it goes while that context
    // exists; then the bitmap is deselected, since a selected one cannot be deleted, and the
    // context and the bitmap follow.
    FCanvas.reset();
    if (FDC) {
        if (FOrigBitmap)
            SelectObject(FDC, FOrigBitmap);
        DeleteDC(FDC);
    }
    if (FBitmap)
        DeleteObject(FBitmap);
}

// Made once and kept through every change of size, so the context held by the canvas stays valid
// when Recreate swaps the bitmap.
HDC TBitmap::DC() {
    if (!FDC)
        FDC = CreateCompatibleDC(nullptr);
    return FDC;
}

void TBitmap::SetWidth(int w) { SetSize(w, FHeight); }
void TBitmap::SetHeight(int h) { SetSize(FWidth, h); }

void TBitmap::SetSize(int w, int h) {
    // Negative sizes become 0, and a 0 in either direction means that there is no bitmap at all.
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == FWidth && h == FHeight)
        return;
    FWidth = w;
    FHeight = h;
    Recreate();
}

// A new picture of the new size; what fits of the old one is kept.
void TBitmap::Recreate() {
    HDC dc = DC();
    HBITMAP fresh = (FWidth > 0 && FHeight > 0) ? CreateBitmap(FWidth, FHeight) : nullptr;
    if (fresh && FBitmap) {
        // FWidth and FHeight already hold the new size, so the old one is read from the old
        // bitmap's surface.
        const TSurface* old = GetBitmapSurface(FBitmap);
        const int w = old ? std::min(old->Width, FWidth) : 0;
        const int h = old ? std::min(old->Height, FHeight) : 0;
        if (w > 0 && h > 0) {
            // The old bitmap is still selected in dc, so the new one needs a temporary context to
            // be copied into.
            HDC copy = CreateCompatibleDC(nullptr);
            HGDIOBJ own = SelectObject(copy, fresh);
            BitBlt(copy, 0, 0, w, h, dc, 0, 0, SRCCOPY);
            // A bitmap can be selected into only one context at a time, so it must leave this one
            // before dc takes it below.
            SelectObject(copy, own);
            DeleteDC(copy);
        }
    }
    if (fresh || FOrigBitmap) {
        // Selecting the new bitmap, or the original one when the new size is empty, frees the old
        // bitmap from dc; the deletion below depends on that.
        HGDIOBJ previous = SelectObject(dc, fresh ? fresh : FOrigBitmap);
        // Remembered once, on the first replacement, for the destructor and for empty sizes.
        if (!FOrigBitmap)
            FOrigBitmap = previous;
    }
    if (FBitmap)
        DeleteObject(FBitmap);
    FBitmap = fresh;
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        // The context is only lent; the bitmap still deletes it in its destructor.
        FCanvas->SetHandle(DC());
    }
    return FCanvas.get();
}

// Null for an empty bitmap. Recreate deletes the old bitmap, so fetch the surface again after a
// change of size.
TSurface* TBitmap::Surface() { return FBitmap ? GetBitmapSurface(FBitmap) : nullptr; }
