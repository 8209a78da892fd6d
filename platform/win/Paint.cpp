// Invalidation, WM_PAINT and WM_NCPAINT, window device contexts and presenting the surfaces.
#include <algorithm>
#include <cstdint>

#include "platform/win/WinInternal.h"

namespace {
// Tracks which parts of each window need painting, sends the paint messages and passes changed
// pixels to the backend. Invalidation adds to a window's region and raises a shared PaintPending
// flag; PaintAllPending then walks the window trees, and BeginPaint takes the region over into a
// device context clipped to it. Every context is listed in Win().Dcs until ReleaseDC, so its clip
// can follow windows that move or die. Drawing lands in the top-level window's surface, and
// PresentAll sends the accumulated dirty rectangle on.
std::vector<TRect> ClipList(const TRegion& region) {
    // An empty region is one rectangle with no area: nothing may be drawn.
    if (region.empty()) return {TRect{}};
    return region;
}

TRegion Offset(TRegion region, int dx, int dy) {
    for (TRect& r : region) r = OffsetRectBy(r, dx, dy);
    return region;
}

// The clip of a window DC in surface coordinates.
TRegion DcClip(const TWindowDC& dc) {
    // A context whose window is gone, or that had none, gets an empty clip and cannot draw.
    if (!Alive(dc.Wnd)) return {};
    TRegion clip = VisibleClientRegion(dc.Wnd);
    // PaintRegion is kept in client coordinates and shifted here each time, so it follows the
    // window if that moves during a paint.
    if (dc.Paint) {
        TPoint o = ClientOriginInSurface(dc.Wnd);
        clip = RegionIntersection(clip, Offset(dc.PaintRegion, o.X, o.Y));
    }
    return clip;
}

HDC MakeWindowDc(HWND w, bool paint, TRegion paintRegion) {
    HWND top = TopOf(w);
    EnsureSurface(top);
    TWindowDC d;
    d.Wnd = w;
    // The entry holds on to the surface because the context below is created from a bare pointer
    // to it.
    d.Surface = top->Surface;
    d.Paint = paint;
    d.PaintRegion = std::move(paintRegion);
    TRegion clip = DcClip(d);
    TPoint o = ClientOriginInSurface(w);
    d.Dc = CreateSurfaceDC(top->Surface.get(), o.X, o.Y, ClipList(clip));
    // Remembered so that GeometryChanged can tell whether this context needs a new clip.
    d.AppliedOrigin = o;
    d.AppliedClip = clip;
    if (!d.Dc) return nullptr;
    // Marked in advance: drawing goes straight to the surface and does not report back.
    MarkDirty(top, RegionBounds(clip));
    Win().Dcs.push_back(std::move(d));
    return Win().Dcs.back().Dc;
}

// Sends the paint messages one window needs now; no children.
void PaintOne(HWND w) {
    if (!Alive(w) || !IsVisibleChain(w)) return;
    if (w->NcInvalid) {
        // Cleared before the send, so an invalidation made by the handler itself is kept.
        w->NcInvalid = false;
        SendMessage(w, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window.
        if (!Alive(w)) return;
    }
    if (w->Invalid.empty()) return;
    TRegion before = w->Invalid;
    // A procedure that never called BeginPaint (or failed before it) would be asked again and
    // again: validate for it.
    struct TValidate {
        HWND W;
        const TRegion& Before;
        ~TValidate() {
            // An unchanged region means nobody took it. After BeginPaint it is empty or holds only
            // newer areas; a difference leaves it for the next pass.
            if (Alive(W) && W->Invalid == Before) {
                W->Invalid.clear();
                W->Erase = false;
            }
        }
    } validate{w, before};
    SendMessage(w, WM_PAINT, 0, 0);
}

// Parents paint before their children. The child list is copied because paint handlers may create,
// destroy or move windows, and each child is checked again before its turn.
void PaintTree(HWND w) {
    PaintOne(w);
    if (!Alive(w)) return;
    std::vector<HWND> children = w->Children;
    for (HWND c : children)
        if (Alive(c) && c->Parent == w && (c->Style & WS_VISIBLE)) PaintTree(c);
}

// A hidden window hides its whole subtree, so invalid areas below it do not count as pending.
bool NeedsPaint(HWND w) {
    if (!(w->Style & WS_VISIBLE)) return false;
    if (w->NcInvalid || !w->Invalid.empty()) return true;
    for (HWND c : w->Children)
        if (NeedsPaint(c)) return true;
    return false;
}
}  // namespace

// Covers hidden children as well, and replaces any partial region with the full client area.
void InvalidateSubtree(HWND w) {
    w->NcInvalid = true;
    TRect c = ClientRectInOuter(w);
    w->Invalid = {Rect(0, 0, c.Width(), c.Height())};
    // Keeps the rule that a region without area has no rectangles; the paint code tests only
    // empty().
    if (w->Invalid[0].IsEmpty()) w->Invalid.clear();
    w->Erase = true;
    for (HWND child : w->Children) InvalidateSubtree(child);
    Win().PaintPending = true;
}

// Takes a rectangle relative to the window's outer corner and passes it down to the children it
// touches. `except` is left out together with its subtree.
void InvalidateArea(HWND w, const TRect& rInOuter, HWND except) {
    if (w == except || !(w->Style & WS_VISIBLE)) return;
    TRect r = IntersectRects(rInOuter, Rect(0, 0, w->Bounds.Width(), w->Bounds.Height()));
    if (r.IsEmpty()) return;
    TRect c = ClientRectInOuter(w);
    TRect inClient = IntersectRects(r, c);
    // Some of the area lies outside the client part, so the frame needs painting too.
    if (!(inClient == r)) w->NcInvalid = true;
    Win().PaintPending = true;
    if (inClient.IsEmpty()) return;
    RegionAdd(w->Invalid, OffsetRectBy(inClient, -c.Left, -c.Top));
    w->Erase = true;
    // Children live in client coordinates: subtract the client offset and the child's position.
    // With c.Left 2 and a child at 10, an x of 15 becomes 3 in the child.
    for (HWND child : w->Children)
        InvalidateArea(child, OffsetRectBy(inClient, -(c.Left + child->Bounds.Left), -(c.Top + child->Bounds.Top)),
                       except);
}

// Repaints what a moved or hidden window uncovers in its parent. The window itself is excluded,
// and a top-level window has no parent to repaint.
void ExposeOldPlace(HWND w, const TRect& oldBoundsInParent) {
    HWND p = w->Parent;
    if (!p) return;
    TRect c = ClientRectInOuter(p);
    TRect r = IntersectRects(OffsetRectBy(oldBoundsInParent, c.Left, c.Top), c);
    if (!r.IsEmpty()) InvalidateArea(p, r, w);
}

// To be called after windows move, resize or change visibility: it brings the held contexts in
// line with the new layout, and the new stamp makes every window's pixel version count as changed.
void GeometryChanged() {
    Win().GeometryStamp = ++Win().PixelStamp;
    for (TWindowDC& d : Win().Dcs) {
        if (!Alive(d.Wnd)) continue;
        TPoint o = ClientOriginInSurface(d.Wnd);
        TRegion clip = DcClip(d);
        // Untouched DCs keep their state (a clip rectangle the painter set, for one).
        if (o == d.AppliedOrigin && clip == d.AppliedClip) continue;
        SetSurfaceDCClip(d.Dc, o.X, o.Y, ClipList(clip));
        d.AppliedOrigin = o;
        d.AppliedClip = std::move(clip);
    }
}

void ForgetWindowDCs(HWND w) {
    for (TWindowDC& d : Win().Dcs)
        if (d.Wnd == w) {
            // The entry stays listed, since the holder still has to release the context; it merely
            // loses its window and its drawing area.
            d.Wnd = nullptr;
            SetSurfaceDCClip(d.Dc, 0, 0, ClipList({}));
        }
}

void MarkDirty(HWND top, const TRect& r) {
    if (!top) return;
    TRect clipped = IntersectRects(r, SurfaceBounds(top));
    // Dirty is a single bounding rectangle, so two distant changes also cover the space between
    // them.
    if (!clipped.IsEmpty()) top->Dirty = UnionRects(top->Dirty, clipped);
}

bool AnyPaintPending() {
    TWinState& s = Win();
    // The flag is a cheap first test and may be raised without need, for example by a hidden
    // window. Only the walk below decides, and it lowers the flag if nothing is found.
    if (!s.PaintPending) return false;
    for (HWND top : s.TopLevels)
        if (NeedsPaint(top)) return true;
    s.PaintPending = false;
    return false;
}

void PaintAllPending() {
    TWinState& s = Win();
    // Lowered before painting, so invalidations made by the handlers raise it again for the next
    // pass.
    s.PaintPending = false;
    std::vector<HWND> tops = s.TopLevels;
    for (HWND top : tops)
        if (Alive(top) && (top->Style & WS_VISIBLE)) PaintTree(top);
}

void PresentAll() {
    TWinState& s = Win();
    // Window DCs still held may have been drawn on since they were handed out.
    for (const TWindowDC& d : s.Dcs)
        if (Alive(d.Wnd)) MarkDirty(TopOf(d.Wnd), RegionBounds(DcClip(d)));
    IBackend* backend = Backend();
    std::vector<HWND> tops = s.TopLevels;
    for (HWND top : tops) {
        if (!Alive(top)) continue;
        TRegion caret = CaretSurfaceRegion(top);
        // A caret that moved or blinked touches both its old and its new place.
        if (caret != top->PresentedCaret) {
            MarkDirty(top, RegionBounds(caret));
            MarkDirty(top, RegionBounds(top->PresentedCaret));
            top->PresentedCaret = caret;
        }
        if (top->Dirty.IsEmpty()) continue;
        TRect dirty = top->Dirty;
        top->Dirty = TRect{};
        if (backend && top->NativeCreated && (top->Style & WS_VISIBLE)) backend->Present(top, dirty);
    }
}

BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL erase) {
    if (!Alive(wnd)) return FALSE;
    TRect c = ClientRectInOuter(wnd);
    TRect all = Rect(0, 0, c.Width(), c.Height());
    // Only this window's region grows; children are not invalidated. A null `rect` means the whole
    // client area.
    RegionAdd(wnd->Invalid, rect ? IntersectRects(*rect, all) : all);
    // Only ever sets the flag: a later call without `erase` does not cancel an earlier request.
    if (erase) wnd->Erase = true;
    Win().PaintPending = true;
    return TRUE;
}

BOOL ValidateRect(HWND wnd, const TRect* rect) {
    if (!Alive(wnd)) return FALSE;
    if (rect)
        RegionSubtract(wnd->Invalid, *rect);
    else
        wnd->Invalid.clear();
    if (wnd->Invalid.empty()) wnd->Erase = false;
    return TRUE;
}

BOOL IsClientAreaInvalid(HWND wnd) {
    if (!Alive(wnd)) return FALSE;
    TRect c = ClientRectInOuter(wnd);
    // A copy, cut to the current client area; the window's own region stays as it is.
    TRegion waiting = wnd->Invalid;
    RegionIntersect(waiting, Rect(0, 0, c.Width(), c.Height()));
    // The region's rectangles do not overlap, so their areas add up to the client's only when
    // they cover it.
    int64_t covered = 0;
    for (const TRect& r : waiting) covered += int64_t(r.Width()) * r.Height();
    // The first test makes a client area of zero size count as not invalid, although 0 equals 0.
    return covered > 0 && covered == int64_t(c.Width()) * c.Height();
}

uint64_t GetClientPixelsVersion(HWND wnd) {
    if (!Alive(wnd)) return 0;
    // Other windows draw only where they are visible, which this window's visible part is not:
    // only its own DCs, or a change of what is visible where, change its pixels. Stamps come from
    // one growing sequence.
    TWinState& s = Win();
    bool drawn = false;
    for (TWindowDC& d : s.Dcs)
        if (d.Wnd == wnd && GetDCDrawCount(d.Dc) > d.SeenDraws) {
            d.SeenDraws = GetDCDrawCount(d.Dc);
            drawn = true;
        }
    if (drawn) wnd->ClientStamp = ++s.PixelStamp;
    return std::max(wnd->ClientStamp, s.GeometryStamp);
}

BOOL UpdateWindow(HWND wnd) {
    if (!Alive(wnd)) return FALSE;
    // Paints this window alone, at once; its children wait for the next dispatch.
    PaintOne(wnd);
    return TRUE;
}

BOOL RedrawWindow(HWND wnd) {
    if (!Alive(wnd)) return FALSE;
    InvalidateSubtree(wnd);
    PaintTree(wnd);
    return TRUE;
}

HDC GetDC(HWND wnd) {
    if (!wnd) {
        // The screen: a place to measure text on, where nothing drawn shows.
        static std::shared_ptr<TSurface> screen = [] {
            auto s = std::make_shared<TSurface>();
            s->Width = s->Height = 1;
            s->Pixels.assign(1, 0);
            return s;
        }();
        TWindowDC d;
        d.Surface = screen;
        // The empty clip lets nothing through, so the one-pixel surface is enough.
        d.Dc = CreateSurfaceDC(screen.get(), 0, 0, ClipList({}));
        if (!d.Dc) return nullptr;
        Win().Dcs.push_back(d);
        return d.Dc;
    }
    if (!Alive(wnd)) return nullptr;
    return MakeWindowDc(wnd, false, {});
}

int ReleaseDC(HWND /*wnd*/, HDC dc) {
    TWinState& s = Win();
    auto it = std::find_if(s.Dcs.begin(), s.Dcs.end(), [dc](const TWindowDC& d) { return d.Dc == dc; });
    if (it == s.Dcs.end()) return 0;
    // Last chance to record what was drawn: once the entry is gone, neither PresentAll nor
    // GetClientPixelsVersion can see this context.
    if (Alive(it->Wnd)) {
        MarkDirty(TopOf(it->Wnd), RegionBounds(DcClip(*it)));
        if (GetDCDrawCount(it->Dc) > it->SeenDraws) it->Wnd->ClientStamp = ++s.PixelStamp;
    }
    // Moved out first, so the surface is still held while DeleteDC runs, and the list no longer
    // contains the context by then.
    TWindowDC gone = std::move(*it);
    s.Dcs.erase(it);
    DeleteDC(gone.Dc);
    return 1;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
    if (!Alive(wnd)) return nullptr;
    TRegion region;
    // Emptied before any drawing, so whatever is invalidated during the paint collects for the
    // next one.
    region.swap(wnd->Invalid);
    bool erase = wnd->Erase;
    wnd->Erase = false;
    TRect bounds = RegionBounds(region);
    HDC dc = MakeWindowDc(wnd, true, std::move(region));
    bool eraseLeft = erase;
    // A nonzero answer means the procedure erased the background. Zero, the default procedure's
    // answer, leaves fErase set and the painter has to do it.
    if (dc && erase) eraseLeft = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    if (ps) {
        ps->hdc = dc;
        ps->fErase = eraseLeft ? TRUE : FALSE;
        ps->rcPaint = bounds;
    }
    return dc;
}

BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
    // BeginPaint may have failed and left a null context; there is nothing to release then.
    if (!ps || !ps->hdc) return FALSE;
    return ReleaseDC(wnd, ps->hdc) ? TRUE : FALSE;
}

TSurface* GetWindowSurface(HWND topLevel) {
    if (!Alive(topLevel)) return nullptr;
    // A child window is accepted too and yields the surface of its top-level window. The caller
    // gets a plain pointer and no ownership.
    return EnsureSurface(TopOf(topLevel));
}
