// GDI objects and device contexts: creation, selection, deletion, state, clipping, recording.
#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiInternal.h"

namespace {

// Every live object and DC, so that a stale or foreign handle is refused instead of followed.
std::unordered_set<const TGdiObject*>& LiveObjects() {
    // Allocated once and never freed, so the set still exists when destructors at program exit
    // delete their objects and DCs.
    static auto* live = new std::unordered_set<const TGdiObject*>();
    return *live;
}
// A set of its own, because a device context is not a TGdiObject.
std::unordered_set<const TDeviceContext*>& LiveDCs() {
    static auto* live = new std::unordered_set<const TDeviceContext*>();
    return *live;
}

// Not owned: SetGdiRecorder only swaps the pointer, and nullptr means no recording.
TGdiRecorder* gRecorder = nullptr;

// Returns its argument with its own type, so a creation function can register and return in one
// expression.
template <class T>
T* Register(T* obj) {
    LiveObjects().insert(obj);
    return obj;
}

// Looks the address up without following it, so a handle to a deleted object gives nullptr instead
// of a read of freed memory.
TGdiObject* Live(HGDIOBJ obj) {
    return obj && LiveObjects().count(obj) ? obj : nullptr;
}

// Stock objects live for the whole program and are never freed: DCs destroyed during exit may
// still hold them.
struct TStock {
    // Indexed by the stock constants; a number without an object stays nullptr, and GetStockObject
    // returns that.
    std::array<TGdiObject*, DEFAULT_GUI_FONT + 1> Objects{};
    TBitmapObject* DefaultBitmap = nullptr;
    TStock() {
        auto brush = [&](int which, int style, COLORREF c) { Objects[which] = new TBrushObject(style, c); };
        brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
        brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
        brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
        brush(NULL_BRUSH, BS_NULL, RGB(0, 0, 0));
        Objects[WHITE_PEN] = new TPenObject(PS_SOLID, 1, RGB(255, 255, 255));
        Objects[BLACK_PEN] = new TPenObject(PS_SOLID, 1, RGB(0, 0, 0));
        Objects[NULL_PEN] = new TPenObject(PS_NULL, 1, RGB(0, 0, 0));
        // The classic system font is a bold sans 16 pixels high.
        TLogFont system;
        system.lfHeight = 16;
        system.lfWeight = FW_BOLD;
        system.lfFaceName = "MS Sans Serif";
        Objects[SYSTEM_FONT] = new TFontObject(system, nullptr);
        TLogFont gui;
        // In the Windows convention a negative height is that of the characters, while a positive
        // one, as for the system font above, is that of the whole cell.
        gui.lfHeight = -11;
        gui.lfFaceName = "MS Sans Serif";
        Objects[DEFAULT_GUI_FONT] = new TFontObject(gui, nullptr);
        // What a new memory DC holds until a real bitmap is selected. All memory DCs share it, so
        // its SelectedInto is left unset.
        DefaultBitmap = new TBitmapObject();
        DefaultBitmap->Surface.Resize(1, 1, 0);
        // The Stock mark makes DeleteObject refuse these, whatever their reference count.
        for (TGdiObject* obj : Objects)
            if (obj) Register(obj)->Stock = true;
        Register(DefaultBitmap)->Stock = true;
    }
};
TStock& Stock() {
    static auto* stock = new TStock();
    return *stock;
}

// Counting only: reaching zero frees nothing, it just lets DeleteObject succeed. Null is accepted
// because a surface DC has no bitmap.
void Hold(TGdiObject* obj) { if (obj) ++obj->References; }
void Release(TGdiObject* obj) { if (obj) --obj->References; }
void HoldState(const TDCState& s) { Hold(s.Pen); Hold(s.Brush); Hold(s.Font); Hold(s.Bitmap); }
void ReleaseState(const TDCState& s) { Release(s.Pen); Release(s.Brush); Release(s.Font); Release(s.Bitmap); }

// The default objects are not counted yet. The caller completes the state, with a bitmap for a
// memory DC, and then calls HoldState once.
TDeviceContext* NewDC() {
    auto* dc = new TDeviceContext();
    TStock& stock = Stock();
    dc->State.Pen = static_cast<TPenObject*>(stock.Objects[BLACK_PEN]);
    dc->State.Brush = static_cast<TBrushObject*>(stock.Objects[WHITE_BRUSH]);
    dc->State.Font = static_cast<TFontObject*>(stock.Objects[SYSTEM_FONT]);
    LiveDCs().insert(dc);
    return dc;
}

// Counts rectangles, not shapes: two that together form one larger rectangle still give
// COMPLEXREGION.
int RegionKind(const std::vector<TRect>& clip) {
    return clip.empty() ? NULLREGION : clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

namespace gdi {

TDeviceContext* Dc(HDC dc) { return dc && LiveDCs().count(dc) ? dc : nullptr; }

// A COLORREF keeps red in the low byte and a surface pixel keeps it in the high one, so red and
// blue change places: RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
uint32_t ResolveColor(COLORREF color) {
    COLORREF c = ColorToRGB(color) & 0xFFFFFF;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Cuts r against each rectangle already in the list and appends what is left. With (5,5)-(15,15)
// in the list, adding (0,0)-(10,10) appends (0,0)-(10,5) and (0,5)-(5,10): 75 of its 100 pixels,
// the other 25 being covered already.
void AddDisjoint(std::vector<TRect>& rects, const TRect& r) {
    if (r.IsEmpty()) return;
    std::vector<TRect> pieces{r};
    for (const TRect& e : rects) {
        std::vector<TRect> next;
        for (const TRect& p : pieces) {
            TRect i = IntersectRects(p, e);
            if (i.IsEmpty()) {
                next.push_back(p);
                continue;
            }
            // The parts of p above, below, left and right of e.
            if (p.Top < i.Top) next.push_back({p.Left, p.Top, p.Right, i.Top});
            if (i.Bottom < p.Bottom) next.push_back({p.Left, i.Bottom, p.Right, p.Bottom});
            // The side pieces span only the rows of the overlap, because the pieces above and
            // below already take the full width; otherwise the corners would be listed twice.
            if (p.Left < i.Left) next.push_back({p.Left, i.Top, i.Left, i.Bottom});
            if (i.Right < p.Right) next.push_back({i.Right, i.Top, p.Right, i.Bottom});
        }
        pieces.swap(next);
        // Nothing of r is left uncovered, so the list stays as it is.
        if (pieces.empty()) return;
    }
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

TBrushObject* BrushOf(HBRUSH brush) {
    TGdiObject* o = Live(brush);
    return o && o->Kind == TGdiObject::TKind::Brush ? static_cast<TBrushObject*>(o) : nullptr;
}

bool Recording() { return gRecorder != nullptr; }

// Completes the caller's record with the DC's current state and passes it on. The dc must not be
// null while a recorder is installed.
void Report(TGdiRecord& r, TDeviceContext* dc) {
    if (!gRecorder) return;
    const TDCState& s = dc->State;
    r.dc = dc;
    r.memoryDC = dc->Memory;
    r.textColor = s.TextColor;
    r.bkColor = s.BkColor;
    r.bkMode = s.BkMode;
    if (s.Pen) {
        r.penColor = s.Pen->Color;
        r.penStyle = s.Pen->Style;
        r.penWidth = s.Pen->Width;
    }
    // For Fill and Frame the brush fields stay as the caller set them, instead of being
    // overwritten with the DC's selected brush.
    if (r.kind != TGdiRecord::Fill && r.kind != TGdiRecord::Frame && s.Brush) {
        r.brushColor = s.Brush->Color;
        r.brushStyle = s.Brush->Style;
    }
    if (s.Font) r.font = s.Font->LogFont;
    gRecorder->Record(r);
}

} // namespace gdi

// Computes the list on demand and keeps it until ClipChanged or a change in the surface's size.
// The returned reference shows the new contents after the next recomputation, so don't hold it
// across clip changes. Without a surface the list is empty.
const std::vector<TRect>& TDeviceContext::Clip() {
    TSurface* s = Surface();
    int w = s ? s->Width : 0, h = s ? s->Height : 0;
    // The size is compared as well because a surface can be resized, for example through
    // GetBitmapSurface, without the DC being told.
    if (FClipValid && w == FClipWidth && h == FClipHeight) return FClip;
    FClip.clear();
    TRect bounds{0, 0, w, h};
    if (State.HasUserClip) bounds = IntersectRects(bounds, State.UserClip);
    // A memory DC has no base clip: its whole bitmap, cut by the user clip, is one rectangle.
    if (Memory) {
        if (!bounds.IsEmpty()) FClip.push_back(bounds);
    } else {
        // Cutting disjoint rectangles with the same bounds keeps them disjoint.
        for (const TRect& r : BaseClip) {
            TRect i = IntersectRects(r, bounds);
            if (!i.IsEmpty()) FClip.push_back(i);
        }
    }
    FClipValid = true;
    FClipWidth = w;
    FClipHeight = h;
    return FClip;
}

// Objects

HPEN CreatePen(int style, int width, COLORREF color) {
    // The pen styles are consecutive numbers, so one range check covers them. Widths of 0 and
    // below become 1.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return Register(new TPenObject(style, std::max(width, 1), color));
}

HBRUSH CreateSolidBrush(COLORREF color) { return Register(new TBrushObject(BS_SOLID, color)); }

// The face is found when the font is first measured or drawn with (FontInstanceOf): a font made
// and changed again before any use, as a form description sets a font property by property,
// costs no font lookup.
HFONT CreateFontIndirect(const TLogFont& lf) { return Register(new TFontObject(lf, nullptr)); }

namespace {
// Larger bitmaps are refused rather than risk an allocation the machine cannot give.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 28;

// Negative sides count as 0, which gives an empty bitmap rather than a failure.
HBITMAP NewBitmap(int width, int height, uint32_t fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Multiplied in 64 bits, as 65536 x 65536 would overflow an int. The limit itself is allowed:
    // 16384 x 16384 is exactly 2^28 pixels.
    if (int64_t(width) * height > MaxBitmapPixels) return nullptr;
    auto* bmp = new TBitmapObject();
    bmp->Surface.Resize(width, height, fill);
    return Register(bmp);
}
} // namespace

HBITMAP CreateBitmap(int width, int height) { return NewBitmap(width, height, 0xFFFFFF); }

// The DC is ignored, since all bitmaps share one pixel format here; this kind starts black, while
// CreateBitmap starts white.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return NewBitmap(width, height, 0); }

HGDIOBJ GetStockObject(int which) {
    if (which < 0 || which > DEFAULT_GUI_FONT) return nullptr;
    return Stock().Objects[static_cast<size_t>(which)];
}

// Refuses an object that a DC still holds, in its current state or a saved one. The caller first
// selects something else, restores or deletes the DC, and then deletes the object.
BOOL DeleteObject(HGDIOBJ obj) {
    TGdiObject* o = Live(obj);
    if (!o || o->Stock || o->References > 0) return false;
    LiveObjects().erase(o);
    delete o;
    return true;
}

// The surface is part of the bitmap object, so the pointer dies with DeleteObject.
TSurface* GetBitmapSurface(HBITMAP bmp) {
    TGdiObject* o = Live(bmp);
    if (!o || o->Kind != TGdiObject::TKind::Bitmap) return nullptr;
    return &static_cast<TBitmapObject*>(o)->Surface;
}

// May be the font's first use, in which case it is here that the face gets looked up. The name is
// empty for a bad handle or when no instance is found.
AnsiString GetFontFamilyName(HFONT font) {
    TGdiObject* o = Live(font);
    if (!o || o->Kind != TGdiObject::TKind::Font) return {};
    TFontInstance* fi = FontInstanceOf(static_cast<TFontObject*>(o));
    return fi ? fi->Family : AnsiString();
}

// Device contexts

HDC CreateCompatibleDC(HDC) {
    TDeviceContext* dc = NewDC();
    dc->Memory = true;
    dc->State.Bitmap = Stock().DefaultBitmap;
    // Comes after the bitmap is set, so that it is counted too; DeleteDC releases all four
    // objects.
    HoldState(dc->State);
    return dc;
}

// The surface is not owned and has to outlive its use through the DC.
HDC CreateSurfaceDC(TSurface* surface, int originX, int originY, std::vector<TRect> clip) {
    TDeviceContext* dc = NewDC();
    dc->Target = surface;
    HoldState(dc->State);
    SetSurfaceDCClip(dc, originX, originY, std::move(clip));
    return dc;
}

uint64_t GetDCDrawCount(HDC h) {
    const TDeviceContext* dc = gdi::Dc(h);
    return dc ? dc->Draws : 0;
}

// Replaces origin and base clip together. The given rectangles may overlap, as AddDisjoint
// separates them.
void SetSurfaceDCClip(HDC h, int originX, int originY, std::vector<TRect> clip) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || dc->Memory) return;
    dc->Origin = {originX, originY};
    dc->BaseClip.clear();
    for (const TRect& r : clip) gdi::AddDisjoint(dc->BaseClip, r);
    // The user clip was in surface coordinates under the old origin, so it is dropped; saved
    // states keep theirs.
    dc->State.HasUserClip = false;
    dc->ClipChanged();
}

// Gives back the references of the current and all saved states. The objects themselves live on
// and belong to whoever created them.
BOOL DeleteDC(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    for (const TDCState& s : dc->Saved) ReleaseState(s);
    ReleaseState(dc->State);
    // Bitmaps that name this DC are freed for selection elsewhere, before the pointer goes stale.
    if (dc->State.Bitmap && dc->State.Bitmap->SelectedInto == dc) dc->State.Bitmap->SelectedInto = nullptr;
    for (const TDCState& s : dc->Saved)
        if (s.Bitmap && s.Bitmap->SelectedInto == dc) s.Bitmap->SelectedInto = nullptr;
    LiveDCs().erase(dc);
    delete dc;
    return true;
}

// Returns the replaced object so that the caller can select it back later. On refusal it returns
// nullptr, and neither the state nor the counts have changed.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    TDeviceContext* dc = gdi::Dc(h);
    TGdiObject* o = Live(obj);
    if (!dc || !o) return nullptr;
    TDCState& s = dc->State;
    TGdiObject* previous = nullptr;
    switch (o->Kind) {
    case TGdiObject::TKind::Pen:
        previous = s.Pen;
        s.Pen = static_cast<TPenObject*>(o);
        // A new pen starts its pattern from the beginning.
        dc->PatternPhase = 0;
        break;
    case TGdiObject::TKind::Brush:
        previous = s.Brush;
        s.Brush = static_cast<TBrushObject*>(o);
        break;
    case TGdiObject::TKind::Font:
        previous = s.Font;
        s.Font = static_cast<TFontObject*>(o);
        break;
    case TGdiObject::TKind::Bitmap: {
        auto* bmp = static_cast<TBitmapObject*>(o);
        if (!dc->Memory) return nullptr;
        // A bitmap serves one DC at a time (the shared 1x1 default excepted).
        if (!bmp->Stock && bmp->SelectedInto && bmp->SelectedInto != dc) return nullptr;
        previous = s.Bitmap;
        // The outgoing bitmap becomes available to other DCs, unless a saved state of this DC
        // still holds it and RestoreDC could bring it back.
        if (s.Bitmap && s.Bitmap != bmp && s.Bitmap->SelectedInto == dc) {
            bool stillHeld = std::any_of(dc->Saved.begin(), dc->Saved.end(),
                                         [&](const TDCState& st) { return st.Bitmap == s.Bitmap; });
            if (!stillHeld) s.Bitmap->SelectedInto = nullptr;
        }
        s.Bitmap = bmp;
        if (!bmp->Stock) bmp->SelectedInto = dc;
        // The new bitmap brings its own bounds.
        dc->ClipChanged();
        break;
    }
    }
    // Selecting the object already selected adds one and takes one away, so its count stays the
    // same.
    Hold(o);
    Release(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC h, int kind) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return nullptr;
    switch (kind) {
    case OBJ_PEN: return dc->State.Pen;
    case OBJ_BRUSH: return dc->State.Brush;
    case OBJ_FONT: return dc->State.Font;
    // A surface DC draws straight to its target and has no bitmap to return.
    case OBJ_BITMAP: return dc->Memory ? dc->State.Bitmap : nullptr;
    default: return nullptr;
    }
}

// Like the other setters here, returns the previous value so that the caller can put it back, and
// a failure value for an unknown DC. System colours are stored unresolved and looked up when used.
COLORREF SetTextColor(HDC h, COLORREF color) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->State.TextColor, color);
}
COLORREF GetTextColor(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    return dc ? dc->State.TextColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC h, COLORREF color) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->State.BkColor, color);
}
COLORREF GetBkColor(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    return dc ? dc->State.BkColor : CLR_INVALID;
}
// An unknown mode changes nothing and returns 0, which is neither of the two modes.
int SetBkMode(HDC h, int mode) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->State.BkMode, mode);
}
int GetBkMode(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    return dc ? dc->State.BkMode : 0;
}
// The raster operation codes are consecutive from R2_BLACK to R2_WHITE, so a range check is
// enough.
int SetROP2(HDC h, int mode) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(dc->State.Rop2, mode);
}
int GetROP2(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    return dc ? dc->State.Rop2 : 0;
}

// Clipping and saved states

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return RGN_ERROR;
    // Converted at once, so moving the viewport later does not move the clip. With a viewport of
    // 10 and an origin of 100, a left edge of 5 becomes 115.
    TRect r = OffsetRectBy({left, top, right, bottom}, dc->OffsetX(), dc->OffsetY());
    // An empty or inverted rectangle becomes one fixed empty one; it then clips everything away
    // rather than lifting the clip.
    if (r.IsEmpty()) r = {0, 0, 0, 0};
    // The clip can only shrink here. It widens again through RestoreDC, or through
    // SetSurfaceDCClip on a surface DC.
    dc->State.UserClip = dc->State.HasUserClip ? IntersectRects(dc->State.UserClip, r) : r;
    dc->State.HasUserClip = true;
    dc->ClipChanged();
    return RegionKind(dc->Clip());
}

// Gives the bounding box of the clip in logical coordinates. With COMPLEXREGION the box may
// include pixels that cannot be drawn on.
int GetClipBox(HDC h, TRect* rect) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc || !rect) return RGN_ERROR;
    const std::vector<TRect>& clip = dc->Clip();
    TRect box{0, 0, 0, 0};
    for (size_t i = 0; i < clip.size(); ++i) {
        const TRect& r = clip[i];
        box = i == 0 ? r
                     : TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                             std::max(box.Bottom, r.Bottom)};
    }
    *rect = clip.empty() ? TRect{0, 0, 0, 0} : OffsetRectBy(box, -dc->OffsetX(), -dc->OffsetY());
    return RegionKind(clip);
}

// Returns the new level, counted from 1, for RestoreDC. Origin, base clip and pattern phase lie
// outside the state and are not saved.
int SaveDC(HDC h) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return 0;
    dc->Saved.push_back(dc->State);
    // The copy and the current state now both refer to the objects, so each is counted once more.
    HoldState(dc->State);
    return static_cast<int>(dc->Saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    int count = static_cast<int>(dc->Saved.size());
    // Negative levels count back from the newest: with 3 saved, -1 is level 3 and -3 is level 1,
    // while -4 gives 0 and is refused.
    int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count) return false;
    TBitmapObject* before = dc->State.Bitmap;
    ReleaseState(dc->State);
    dc->State = dc->Saved[static_cast<size_t>(level - 1)];
    // The restored state takes over the saved state's references; the later ones are dropped.
    for (int i = level; i < count; ++i) ReleaseState(dc->Saved[static_cast<size_t>(i)]);
    // Drops the restored level as well as the later ones: restoring level 2 of 3 leaves only level
    // 1.
    dc->Saved.resize(static_cast<size_t>(level - 1));
    if (dc->Memory) {
        // Whether the restored state or a remaining saved one still uses the bitmap; if so, it
        // must stay reserved for this DC.
        auto held = [&](TBitmapObject* b) {
            if (dc->State.Bitmap == b) return true;
            return std::any_of(dc->Saved.begin(), dc->Saved.end(),
                               [&](const TDCState& st) { return st.Bitmap == b; });
        };
        if (before && before != dc->State.Bitmap && before->SelectedInto == dc && !held(before))
            before->SelectedInto = nullptr;
        if (dc->State.Bitmap && !dc->State.Bitmap->Stock) dc->State.Bitmap->SelectedInto = dc;
    }
    dc->PatternPhase = 0;
    dc->ClipChanged();
    return true;
}

// The clip is kept in surface coordinates, so moving the viewport needs no ClipChanged.
BOOL SetViewportOrgEx(HDC h, int x, int y, TPoint* old) {
    TDeviceContext* dc = gdi::Dc(h);
    if (!dc) return false;
    if (old) *old = dc->State.Viewport;
    dc->State.Viewport = {x, y};
    return true;
}

// Returns the previous recorder so that the caller can reinstall it; nullptr turns recording off.
TGdiRecorder* SetGdiRecorder(TGdiRecorder* recorder) { return std::exchange(gRecorder, recorder); }
