// State and helpers of the window system shared by its source files (not for other layers).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/Win.h"

// A set of pixels as non-overlapping rectangles.
using TRegion = std::vector<TRect>;
void RegionAdd(TRegion& region, const TRect& r);          // union, kept free of overlaps
void RegionSubtract(TRegion& region, const TRect& r);
void RegionIntersect(TRegion& region, const TRect& r);
TRegion RegionIntersection(const TRegion& a, const TRegion& b);
TRect RegionBounds(const TRegion& region);
TRect UnionRects(const TRect& a, const TRect& b);          // an empty side is ignored

struct TScrollBarState {
    int Min = 0;
    int Max = 100;              // the classic initial range of a window's own bars
    uint32_t Page = 0;
    int Pos = 0;
    bool Shown = false;
    bool Disabled = false;      // shown greyed because SIF_DISABLENOSCROLL kept an empty range visible
};

class TWindow {
public:
    HWND Parent = nullptr;
    std::vector<HWND> Children;           // Z order: later siblings lie above earlier ones
    IWindowProc* Proc = nullptr;
    uint32_t Style = 0;                   // WS_VISIBLE, WS_DISABLED and the bar bits kept current
    uint32_t ExStyle = 0;
    uint32_t ClassStyle = 0;
    TRect Bounds;                         // outer rectangle in the parent's client coordinates (screen for top level)
    std::string Caption;
    TNonClientBevel Bevel = TNonClientBevel::NoBevel;
    TScrollBarState Bars[2];              // SB_HORZ, SB_VERT
    TRegion Invalid;                      // client coordinates
    bool Erase = false;
    bool NcInvalid = false;
    bool Destroying = false;
    uint64_t ClientStamp = 0;             // the PixelStamp of the last drawing seen on its DCs
    // Top-level windows only.
    std::shared_ptr<TSurface> Surface;    // the picture, made when first needed (EnsureSurface)
    TRect Dirty;                          // surface area to present
    bool NativeCreated = false;
    HWND LastFocus = nullptr;             // focus to give back when the window is activated again
    TRegion PresentedCaret;               // caret rectangles as last presented
};

struct TTimer {
    HWND Wnd = nullptr;
    uintptr_t Id = 0;
    uint32_t Elapse = 0;
    uint32_t Due = 0;
    uint64_t Seq = 0;
};

struct TPosted {
    HWND Wnd = nullptr;
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

struct TCaret {
    HWND Wnd = nullptr;
    TPoint Pos;
    int Width = 0;
    int Height = 0;
    int ShowCount = 0;                    // visible while > 0; ShowCaret raises it to 1 at most
    bool BlinkOn = false;
    uint32_t NextToggle = 0;
};

struct TWindowDC {
    HDC Dc = nullptr;
    HWND Wnd = nullptr;                   // nullptr once the window is gone
    std::shared_ptr<TSurface> Surface;    // the picture, made when first needed (EnsureSurface)    // keeps the pixels alive while the DC is out
    bool Paint = false;                   // from BeginPaint: clipped to PaintRegion too
    TRegion PaintRegion;                  // client coordinates
    TPoint AppliedOrigin;                 // what the DC was last given
    TRegion AppliedClip;
    uint64_t SeenDraws = 0;               // the DC's drawing calls already stamped on its window
};

// The mouse operation of a scroll bar, from the press to the release.
struct TScrollTrack {
    enum Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };
    HWND Wnd = nullptr;
    int Bar = SB_VERT;
    Part Pressed = None;
    bool Over = false;                    // the pointer is over the pressed part (repeats run, drawn pressed)
    int GrabOffset = 0;                   // thumb drag: pointer offset into the thumb
    int TrackPos = 0;
    uint32_t NextRepeat = 0;
    int Button = 0;
};

struct TWinState {
    std::unordered_set<HWND> Windows;
    std::vector<HWND> TopLevels;          // Z order, later above
    HWND Focus = nullptr;
    HWND Active = nullptr;
    HWND Capture = nullptr;
    HWND Hover = nullptr;                 // window under the pointer (enter/leave notices)
    std::deque<TPosted> Posted;
    std::vector<TTimer> Timers;
    uint64_t TimerSeq = 0;
    TCaret Caret;
    uint8_t KeyDown[256] = {};
    uint8_t KeyToggle[256] = {};
    LPARAM LastKeyData = 0;
    bool LastKeyWasDown = false;
    TPoint MousePos;
    bool MouseKnown = false;
    bool Buttons[3] = {};
    // Double clicks: the last plain press.
    HWND ClickWnd = nullptr;
    int ClickButton = -1;
    uint32_t ClickTime = 0;
    TPoint ClickPos;
    TScrollTrack Track;
    // One sequence of stamps for GetClientPixelsVersion: the last one given, and the one of the
    // last change of which surface pixels a window shows (any window's place, size, visibility
    // or stacking, a top-level surface made or resized).
    uint64_t PixelStamp = 0;
    uint64_t GeometryStamp = 0;
    int CursorCode = crArrow;
    TKeyPreview KeyPreview = nullptr;
    bool Quit = false;
    int QuitCode = 0;
    std::vector<TWindowDC> Dcs;
    bool PaintPending = false;
};

TWinState& Win();
bool Alive(HWND w);
IBackend* Backend();
uint32_t Now();

// Geometry. "Outer" is the window rectangle with its non-client area; surface coordinates are
// those of the top-level window's surface.
int BevelWidth(TNonClientBevel bevel);
TRect ClientRectInOuter(HWND w);
TPoint OuterOriginInSurface(HWND w);
TPoint ClientOriginInSurface(HWND w);
TRect OuterRectInSurface(HWND w);
TRect ClientRectInSurface(HWND w);
HWND TopOf(HWND w);
// A top-level window's picture: made when first drawn on, shown or read, so that a form that is
// only created and read holds no pixels. Its bounds are known without it.
TSurface* EnsureSurface(HWND top);
// Pixels made ahead for a new picture: every one of them `Face`.
struct TReadyPixels {
    std::vector<uint32_t> Pixels;
    uint32_t Face = 0;
};
// The same, taking `ready` (of the surface's size) for the pixels when it makes them.
TSurface* EnsureSurface(HWND top, TReadyPixels* ready);
TRect SurfaceBounds(HWND top);
bool IsVisibleChain(HWND w);
bool IsEnabledChain(HWND w);
bool IsAncestorOrSelf(HWND ancestor, HWND w);
// The part of `r` (surface coordinates) that `w` may draw on: inside every ancestor's client
// area and not under a later sibling of `w` or of an ancestor.
TRegion VisiblePart(HWND w, const TRect& r);
TRegion VisibleClientRegion(HWND w);   // also minus the visible children
TRegion VisibleNonClientRegion(HWND w);
HWND HitTestScreen(TPoint screen, HWND overTop);   // overTop: only that top-level window's tree

// Painting.
void InvalidateSubtree(HWND w);                       // non-client, client and all descendants
void InvalidateArea(HWND w, const TRect& rInOuter, HWND except); // an exposed area of w and of its descendants
void ExposeOldPlace(HWND w, const TRect& oldBoundsInParent);
void GeometryChanged();                               // window DCs follow moved windows
void MarkDirty(HWND top, const TRect& surfaceRect);
void DrawNonClient(HWND w);
// One scroll bar alone, drawn again where only its range, page or position changed.
void DrawScrollBar(HWND w, int bar);
void FillSurface(TSurface& s, const TRegion& clip, const TRect& r, COLORREF color);
void PaintAllPending();
void PresentAll();
bool AnyPaintPending();
void ForgetWindowDCs(HWND w);
void SendSizeIfChanged(HWND w, const TRect& oldClient);

// Scroll bars.
struct TBarLayout {
    TRect Rect;          // the bar in outer coordinates
    bool Vertical = true;
    int Length = 0;      // along the bar
    int Arrow = 0;       // length of each arrow button
    int ThumbStart = 0;  // along the bar, from its start; ThumbLen 0 when there is no thumb
    int ThumbLen = 0;
};
TRect BarRectInOuter(HWND w, int bar);
TBarLayout LayoutBar(HWND w, int bar, int pos);
int BarMaxPos(const TScrollBarState& s);
bool BarScrollable(const TScrollBarState& s);
int ScrollBarHit(HWND w, TPoint outerPoint);   // SB_HORZ, SB_VERT, or -1
void ScrollTrackPress(HWND w, int bar, TPoint outerPoint, int button);
void ScrollTrackMove(TPoint screen);
void ScrollTrackRelease();
bool ScrollTrackTimer();        // a due repeat of a held arrow or track
void ScrollTrackCancel();
void UpdateBarVisibility(HWND w, int bar, bool shown, bool disabled);

// Focus, activation and the rest of the window's life.
void FocusLeavingWindow(HWND w);     // w is hidden, disabled or destroyed: the focus moves on
void ActivateTop(HWND top, HWND focusTarget, bool fromNative);
void ActivateNextAfter(HWND top);

// Timers and the caret.
bool RunCaretBlink();
void KillTimersOf(HWND w);
TRegion CaretSurfaceRegion(HWND top);
