// Inside the drawing layer: the objects behind the handles, device context state and clipping.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

class TFontInstance;

class TGdiObject {
public:
    enum class TKind { Pen, Brush, Font, Bitmap };
    explicit TGdiObject(TKind kind) : Kind(kind) {}
    virtual ~TGdiObject() = default;
    const TKind Kind;
    bool Stock = false;
    int References = 0; // DC states (current and saved) holding the object
};

struct TPenObject : TGdiObject {
    TPenObject(int style, int width, COLORREF color)
        : TGdiObject(TKind::Pen), Style(style), Width(width), Color(color) {}
    int Style;
    int Width;
    COLORREF Color;
};

struct TBrushObject : TGdiObject {
    TBrushObject(int style, COLORREF color) : TGdiObject(TKind::Brush), Style(style), Color(color) {}
    int Style;
    COLORREF Color;
};

struct TFontObject : TGdiObject {
    TFontObject(const TLogFont& lf, TFontInstance* instance)
        : TGdiObject(TKind::Font), LogFont(lf), Instance(instance) {}
    TLogFont LogFont;
    TFontInstance* Instance; // found on first use; owned by the font engine, shared by equal fonts
};

struct TBitmapObject : TGdiObject {
    TBitmapObject() : TGdiObject(TKind::Bitmap) {}
    TSurface Surface;
    HDC SelectedInto = nullptr;
};

// What SaveDC keeps.
struct TDCState {
    TPenObject* Pen = nullptr;
    TBrushObject* Brush = nullptr;
    TFontObject* Font = nullptr;
    TBitmapObject* Bitmap = nullptr; // memory DCs only
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    TPoint Viewport;
    TPoint Position;
    bool HasUserClip = false;
    TRect UserClip; // surface coordinates
};

class TDeviceContext {
public:
    bool Memory = false;
    TSurface* Target = nullptr;  // a surface DC's surface; a memory DC's comes from its bitmap
    TPoint Origin;               // surface DCs: where device (0, 0) lies on the surface
    std::vector<TRect> BaseClip; // surface DCs: disjoint rectangles in surface coordinates
    TDCState State;
    std::vector<TDCState> Saved;
    int64_t PatternPhase = 0;    // position in the pen's pattern, carried from line to line
    uint64_t Draws = 0;          // calls that may have changed pixels (each makes a TRaster)

    TSurface* Surface() const { return Memory ? (State.Bitmap ? &State.Bitmap->Surface : nullptr) : Target; }
    // Logical to surface coordinates.
    int OffsetX() const { return State.Viewport.X + Origin.X; }
    int OffsetY() const { return State.Viewport.Y + Origin.Y; }
    // The disjoint rectangles (surface coordinates, inside the surface) that may be drawn on.
    const std::vector<TRect>& Clip();
    void ClipChanged() { FClipValid = false; }

private:
    std::vector<TRect> FClip;
    bool FClipValid = false;
    int FClipWidth = -1, FClipHeight = -1;
};

namespace gdi {

// The live DC behind a handle, nullptr for an unknown one.
TDeviceContext* Dc(HDC dc);
// Surface pixel 0x00RRGGBB of a colour value, system colours resolved now.
uint32_t ResolveColor(COLORREF color);
// Appends r to the list keeping the rectangles disjoint (the parts of r not yet covered).
void AddDisjoint(std::vector<TRect>& rects, const TRect& r);
// The live brush behind a handle, nullptr for anything else.
TBrushObject* BrushOf(HBRUSH brush);
// Whether a recorder is installed, and reporting to it.
bool Recording();
void Report(TGdiRecord& record, TDeviceContext* dc);

} // namespace gdi
