// The window tree: creation and destruction, visibility, enabled state, styles, bounds, Z order,
// coordinates and hit testing.
#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/win/WinInternal.h"

namespace {
IBackend* GBackend = nullptr;

void Unlink(HWND w) {
    auto& list = w->Parent ? w->Parent->Children : Win().TopLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Top-level windows: WS_EX_TOPMOST ones stay above the others.
void InsertTopLevel(HWND w) {
    auto& list = Win().TopLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (w->ExStyle & WS_EX_TOPMOST) {
        list.push_back(w);
        return;
    }
    auto firstTopmost = std::find_if(list.begin(), list.end(),
                                     [](HWND t) { return (t->ExStyle & WS_EX_TOPMOST) != 0; });
    list.insert(firstTopmost, w);
}

// The button face as a surface pixel: what a window's picture holds where nothing is drawn yet.
uint32_t ButtonFacePixel() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// A picture that exists follows the window's size; the part it gains is button face. `ready`,
// when of the new size, holds the pixels to take.
void ResizeSurface(HWND w, TReadyPixels* ready = nullptr) {
    if (!w->Surface) return;
    TSurface& s = *w->Surface;
    int width = std::clamp(w->Bounds.Width(), 0, TSurface::MaxWindowSide);
    int height = std::clamp(w->Bounds.Height(), 0, TSurface::MaxWindowSide);
    if (s.Width == width && s.Height == height) return;
    Win().GeometryStamp = ++Win().PixelStamp;
    const uint32_t face = ButtonFacePixel();
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> pixels;
    if (ready && ready->Pixels.size() == count) {
        pixels.swap(ready->Pixels);
        if (ready->Face != face) FillPixels(pixels.data(), pixels.size(), face);
    } else {
        // Made at the colour in one pass: the first touch of new pages is what costs.
        pixels.assign(count, face);
    }
    for (int y = 0; y < std::min(height, s.Height); ++y)
        std::copy_n(s.Pixels.begin() + static_cast<ptrdiff_t>(y) * s.Width, std::min(width, s.Width),
                    pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    s.Width = width;
    s.Height = height;
    s.Pixels.swap(pixels);
}

// Sends a notice of the destruction; what a handler throws waits until the windows are gone.
void Notify(HWND w, uint32_t msg, WPARAM wParam, LPARAM lParam, std::exception_ptr& failure) {
    try {
        SendMessage(w, msg, wParam, lParam);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

void DestroyTree(HWND w, std::exception_ptr& failure) {
    if (!Alive(w) || w->Destroying) return;
    w->Destroying = true;
    std::vector<HWND> children = w->Children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyTree(*it, failure);
    TWinState& s = Win();
    if (s.Focus == w) {
        s.Focus = nullptr;
        Notify(w, WM_KILLFOCUS, 0, 0, failure);
    }
    if (s.Capture == w) {
        s.Capture = nullptr;
        Notify(w, WM_CAPTURECHANGED, 0, 0, failure);
    }
    if (s.Track.Wnd == w) s.Track = TScrollTrack{};
    if (s.Caret.Wnd == w) s.Caret = TCaret{};
    KillTimersOf(w);
    Notify(w, WM_DESTROY, 0, 0, failure);
    // Anything the handlers pointed back at this window is dropped with it.
    if (s.Focus == w) s.Focus = nullptr;
    if (s.Capture == w) s.Capture = nullptr;
    if (s.Hover == w) s.Hover = nullptr;
    if (s.ClickWnd == w) s.ClickWnd = nullptr;
    if (s.Caret.Wnd == w) s.Caret = TCaret{};
    if (s.Track.Wnd == w) s.Track = TScrollTrack{};
    KillTimersOf(w);
    for (TPosted& p : s.Posted)
        if (p.Wnd == w) p.Wnd = nullptr;
    for (HWND t : s.TopLevels)
        if (t->LastFocus == w) t->LastFocus = nullptr;
    ForgetWindowDCs(w);
    if (!w->Parent && w->NativeCreated && Backend()) Backend()->NativeDestroy(w);
    bool wasActive = s.Active == w;
    if (wasActive) s.Active = nullptr;
    Unlink(w);
    s.Windows.erase(w);
    if (wasActive) {
        try {
            ActivateNextAfter(w);   // another form, not this one: it is gone from the lists
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    delete w;
}

// Hit test inside one window: the deepest visible, enabled window under a surface point.
HWND HitIn(HWND w, TPoint p) {
    if (!(w->Style & WS_VISIBLE) || (w->Style & WS_DISABLED)) return nullptr;
    if (!OuterRectInSurface(w).Contains(p)) return nullptr;
    if (ClientRectInSurface(w).Contains(p)) {
        for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
            if (HWND hit = HitIn(*it, p)) return hit;
    }
    return w;
}
}  // namespace

TRect SurfaceBounds(HWND top) {
    return Rect(0, 0, std::clamp(top->Bounds.Width(), 0, TSurface::MaxWindowSide),
                std::clamp(top->Bounds.Height(), 0, TSurface::MaxWindowSide));
}

TSurface* EnsureSurface(HWND top) { return EnsureSurface(top, nullptr); }

TSurface* EnsureSurface(HWND top, TReadyPixels* ready) {
    if (!top->Surface) {
        Win().GeometryStamp = ++Win().PixelStamp;
        top->Surface = std::make_shared<TSurface>();
        ResizeSurface(top, ready);
    }
    return top->Surface.get();
}

namespace {

// Surfaces smaller than this are made at once: a thread would cost more than their pages.
constexpr size_t MinPixelsMadeAhead = size_t{1} << 16;

// The first touch of a page of new memory costs microseconds (1.3 ms for the pixels of a 1000 by
// 560 form), which a window's first picture waits for. Where the backend's native creation mostly
// waits for a display server, a thread of its own makes the pixels, of the button face, meanwhile.
// A thread that has not begun when the creation is done is called off, so that the window never
// waits for one the system has not run yet.
//
// The thread runs at the lowest priority. The creating thread mostly sleeps on the display
// server's replies, and the system wakes it where it slept: at the same priority the pixel thread
// there would keep the processor for its whole slice, and the creation would wait out the pixels it
// was to overlap with.
struct TPixelsAhead {
    enum : int { Waiting, Working, CalledOff };
    std::shared_ptr<std::atomic<int>> State = std::make_shared<std::atomic<int>>(Waiting);
    std::future<TReadyPixels> Pixels;
};

// Gives the calling thread the lowest scheduling priority (on Linux the nice value is a thread's own).
void TakeLowestPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

TPixelsAhead MakePixelsAhead(HWND top, IBackend& backend) {
    TPixelsAhead ahead;
    if (top->Surface || !backend.NativeCreateWaits()) return ahead;
    const TRect r = SurfaceBounds(top);
    const size_t count = static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height());
    if (count < MinPixelsMadeAhead) return ahead;
    const uint32_t face = ButtonFacePixel();
    // The thread owns only its promise and the shared state: it may outlive a window that called it off.
    std::promise<TReadyPixels> promise;
    std::future<TReadyPixels> pixels = promise.get_future();
    try {
        std::thread([count, face, state = ahead.State, promise = std::move(promise)]() mutable {
            TakeLowestPriority();
            int waiting = TPixelsAhead::Waiting;
            if (!state->compare_exchange_strong(waiting, TPixelsAhead::Working)) return;
            try {
                promise.set_value(TReadyPixels{std::vector<uint32_t>(count, face), face});
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        return ahead;   // no thread to be had: the pixels are made with the surface
    }
    ahead.Pixels = std::move(pixels);
    return ahead;
}

// Creates the native window, and the surface with the pixels made meanwhile.
void CreateNative(HWND top, IBackend& backend) {
    TPixelsAhead ahead = MakePixelsAhead(top, backend);
    backend.NativeCreate(top);
    if (!ahead.Pixels.valid()) return;
    int waiting = TPixelsAhead::Waiting;
    if (ahead.State->compare_exchange_strong(waiting, TPixelsAhead::CalledOff)) return;
    TReadyPixels pixels;
    try {
        pixels = ahead.Pixels.get();
    } catch (const std::bad_alloc&) {
        return;   // the surface is made, and fails, the ordinary way
    }
    EnsureSurface(top, &pixels);
}

}  // namespace

TWinState& Win() {
    static TWinState state;
    return state;
}

bool Alive(HWND w) { return w && Win().Windows.count(w) != 0; }
IBackend* Backend() { return GBackend; }
uint32_t Now() { return GBackend ? GBackend->NowMs() : 0; }

void SetBackend(IBackend* backend) { GBackend = backend; }
IBackend* GetBackend() { return GBackend; }
uint32_t GetTickCount() { return Now(); }

int BevelWidth(TNonClientBevel bevel) {
    switch (bevel) {
    case TNonClientBevel::NoBevel: return 0;
    case TNonClientBevel::Single: return 1;
    case TNonClientBevel::Tile:
    case TNonClientBevel::Sunken3D: return 2;
    }
    return 0;
}

TRect ClientRectInOuter(HWND w) {
    int bevel = BevelWidth(w->Bevel);
    TRect r{bevel, bevel, SatSub(w->Bounds.Width(), bevel), SatSub(w->Bounds.Height(), bevel)};
    if (w->Bars[SB_VERT].Shown) r.Right = SatSub(r.Right, ScrollBarSize);
    if (w->Bars[SB_HORZ].Shown) r.Bottom = SatSub(r.Bottom, ScrollBarSize);
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

TPoint OuterOriginInSurface(HWND w) {
    if (!w->Parent) return {0, 0};
    TPoint p = ClientOriginInSurface(w->Parent);
    return {SatAdd(p.X, w->Bounds.Left), SatAdd(p.Y, w->Bounds.Top)};
}

TPoint ClientOriginInSurface(HWND w) {
    TPoint o = OuterOriginInSurface(w);
    TRect c = ClientRectInOuter(w);
    return {SatAdd(o.X, c.Left), SatAdd(o.Y, c.Top)};
}

TRect OuterRectInSurface(HWND w) {
    TPoint o = OuterOriginInSurface(w);
    return Bounds(o.X, o.Y, w->Bounds.Width(), w->Bounds.Height());
}

TRect ClientRectInSurface(HWND w) {
    TPoint o = OuterOriginInSurface(w);
    return OffsetRectBy(ClientRectInOuter(w), o.X, o.Y);
}

HWND TopOf(HWND w) {
    while (w && w->Parent) w = w->Parent;
    return w;
}

bool IsVisibleChain(HWND w) {
    for (; w; w = w->Parent)
        if (!(w->Style & WS_VISIBLE)) return false;
    return true;
}

bool IsEnabledChain(HWND w) {
    for (; w; w = w->Parent)
        if (w->Style & WS_DISABLED) return false;
    return true;
}

bool IsAncestorOrSelf(HWND ancestor, HWND w) {
    for (; w; w = w->Parent)
        if (w == ancestor) return true;
    return false;
}

TRegion VisiblePart(HWND w, const TRect& r) {
    TRegion region{r};
    if (!IsVisibleChain(w)) return {};
    for (HWND a = w->Parent; a; a = a->Parent) RegionIntersect(region, ClientRectInSurface(a));
    HWND top = TopOf(w);
    RegionIntersect(region, SurfaceBounds(top));
    for (HWND x = w; x->Parent && !region.empty(); x = x->Parent) {
        const auto& siblings = x->Parent->Children;
        auto it = std::find(siblings.begin(), siblings.end(), x);
        for (++it; it != siblings.end(); ++it)
            if ((*it)->Style & WS_VISIBLE) RegionSubtract(region, OuterRectInSurface(*it));
    }
    return region;
}

TRegion VisibleClientRegion(HWND w) {
    TRegion region = VisiblePart(w, ClientRectInSurface(w));
    for (HWND c : w->Children)
        if (c->Style & WS_VISIBLE) RegionSubtract(region, OuterRectInSurface(c));
    return region;
}

TRegion VisibleNonClientRegion(HWND w) {
    TRegion region = VisiblePart(w, OuterRectInSurface(w));
    RegionSubtract(region, ClientRectInSurface(w));
    return region;
}

void SendSizeIfChanged(HWND w, const TRect& oldClient) {
    TRect now = ClientRectInOuter(w);
    if (now.Width() != oldClient.Width() || now.Height() != oldClient.Height())
        SendMessage(w, WM_SIZE, 0, MAKELPARAM(now.Width(), now.Height()));
}

HWND CreateWindowEx(const TCreateWindowParams& params) {
    if (params.Parent && !Alive(params.Parent)) return nullptr;
    HWND w = new TWindow;
    w->Parent = params.Parent;
    w->Proc = params.Proc;
    w->Style = params.Style;
    w->ExStyle = params.ExStyle;
    w->ClassStyle = params.ClassStyle;
    w->Bounds = params.Bounds;
    w->Caption = params.Caption;
    w->Bevel = params.Bevel;
    w->Bars[SB_VERT].Shown = (params.Style & WS_VSCROLL) != 0;
    w->Bars[SB_HORZ].Shown = (params.Style & WS_HSCROLL) != 0;
    w->NcInvalid = true;
    w->Invalid = {ClientRectInOuter(w)};
    w->Invalid[0] = Rect(0, 0, w->Invalid[0].Width(), w->Invalid[0].Height());
    w->Erase = true;
    TWinState& s = Win();
    s.Windows.insert(w);
    s.PaintPending = true;
    if (w->Parent) {
        w->Parent->Children.push_back(w);
        if (IsVisibleChain(w)) {
            InvalidateSubtree(w);
            GeometryChanged();
        }
    } else {
        InsertTopLevel(w);
        if (w->Style & WS_VISIBLE) {
            w->Style &= ~WS_VISIBLE;
            ShowWindow(w, SW_SHOW);
        }
    }
    return w;
}

BOOL DestroyWindow(HWND wnd) {
    if (!Alive(wnd) || wnd->Destroying) return FALSE;
    if (wnd->Parent && IsVisibleChain(wnd)) ExposeOldPlace(wnd, wnd->Bounds);
    FocusLeavingWindow(wnd);
    if (!Alive(wnd)) return TRUE;
    std::exception_ptr failure;
    DestroyTree(wnd, failure);
    GeometryChanged();
    if (failure) std::rethrow_exception(failure);
    return TRUE;
}

BOOL IsWindow(HWND wnd) { return Alive(wnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND wnd, int cmd) {
    if (!Alive(wnd)) return FALSE;
    bool was = (wnd->Style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (was == show) {
        if (show && cmd == SW_SHOW && !wnd->Parent) ActivateTop(wnd, nullptr, false);
        return was;
    }
    if (!show) FocusLeavingWindow(wnd);
    if (!show && wnd->Parent && IsVisibleChain(wnd)) ExposeOldPlace(wnd, wnd->Bounds);
    wnd->Style = show ? (wnd->Style | WS_VISIBLE) : (wnd->Style & ~WS_VISIBLE);
    SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!Alive(wnd)) return was;
    if (show) InvalidateSubtree(wnd);
    GeometryChanged();
    if (!wnd->Parent) {
        IBackend* b = Backend();
        if (show && !wnd->NativeCreated && b) {
            wnd->NativeCreated = true;
            CreateNative(wnd, *b);
        }
        if (wnd->NativeCreated && b) b->NativeShow(wnd, show);
        if (show) {
            wnd->Dirty = SurfaceBounds(wnd);
            EnsureSurface(wnd);
            if (cmd == SW_SHOW) ActivateTop(wnd, nullptr, false);
        } else if (Win().Active == wnd) {
            ActivateNextAfter(wnd);
        }
    }
    return was;
}

BOOL IsWindowVisible(HWND wnd) { return Alive(wnd) && IsVisibleChain(wnd) ? TRUE : FALSE; }

BOOL EnableWindow(HWND wnd, BOOL enable) {
    if (!Alive(wnd)) return FALSE;
    bool wasDisabled = (wnd->Style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (!enable) {
        FocusLeavingWindow(wnd);
        if (Win().Capture && IsAncestorOrSelf(wnd, Win().Capture)) ReleaseCapture();
        if (Win().Track.Wnd && IsAncestorOrSelf(wnd, Win().Track.Wnd)) ScrollTrackCancel();
    }
    wnd->Style = enable ? (wnd->Style & ~WS_DISABLED) : (wnd->Style | WS_DISABLED);
    SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
    if (Alive(wnd)) {
        wnd->NcInvalid = true;
        Win().PaintPending = true;
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND wnd) { return Alive(wnd) && !(wnd->Style & WS_DISABLED) ? TRUE : FALSE; }

BOOL SetWindowPos(HWND wnd, const TRect& bounds) {
    if (!Alive(wnd)) return FALSE;
    TRect old = wnd->Bounds;
    if (old == bounds) return TRUE;
    TRect oldClient = ClientRectInOuter(wnd);
    bool visible = IsVisibleChain(wnd);
    if (wnd->Parent && visible) ExposeOldPlace(wnd, old);
    wnd->Bounds = bounds;
    bool sized = old.Width() != bounds.Width() || old.Height() != bounds.Height();
    if (!wnd->Parent) {
        ResizeSurface(wnd);
        if (wnd->NativeCreated && Backend()) Backend()->NativeMove(wnd);
    }
    if (sized || wnd->Parent) InvalidateSubtree(wnd);
    GeometryChanged();
    if (old.Left != bounds.Left || old.Top != bounds.Top) {
        TRect c = ClientRectInOuter(wnd);
        SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(SatAdd(bounds.Left, c.Left), SatAdd(bounds.Top, c.Top)));
    }
    if (Alive(wnd)) SendSizeIfChanged(wnd, oldClient);
    return TRUE;
}

BOOL BringWindowToTop(HWND wnd) {
    if (!Alive(wnd)) return FALSE;
    if (!wnd->Parent) {
        InsertTopLevel(wnd);
        return TRUE;
    }
    auto& siblings = wnd->Parent->Children;
    if (siblings.back() == wnd) return TRUE;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), wnd), siblings.end());
    siblings.push_back(wnd);
    if (IsVisibleChain(wnd)) InvalidateSubtree(wnd);
    GeometryChanged();
    return TRUE;
}

HWND GetParent(HWND wnd) { return Alive(wnd) ? wnd->Parent : nullptr; }

HWND SetParent(HWND wnd, HWND parent) {
    if (!Alive(wnd) || (parent && !Alive(parent)) || (parent && IsAncestorOrSelf(wnd, parent))) return nullptr;
    HWND old = wnd->Parent;
    if (old == parent) return old;
    if (old && IsVisibleChain(wnd)) ExposeOldPlace(wnd, wnd->Bounds);
    if (Win().Focus && IsAncestorOrSelf(wnd, Win().Focus) && TopOf(parent) != TopOf(wnd)) FocusLeavingWindow(wnd);
    Unlink(wnd);
    if (!old) {
        // A top-level window becomes a child: its native window and surface go.
        if (wnd->NativeCreated && Backend()) Backend()->NativeDestroy(wnd);
        wnd->NativeCreated = false;
        wnd->Surface.reset();
        if (Win().Active == wnd) ActivateNextAfter(wnd);
    }
    wnd->Parent = parent;
    if (parent) {
        parent->Children.push_back(wnd);
    } else {
        InsertTopLevel(wnd);
        if (wnd->Style & WS_VISIBLE) {
            wnd->Style &= ~WS_VISIBLE;
            ShowWindow(wnd, SW_SHOWNOACTIVATE);
        }
    }
    InvalidateSubtree(wnd);
    GeometryChanged();
    return old;
}

HWND GetTopLevel(HWND wnd) { return Alive(wnd) ? TopOf(wnd) : nullptr; }

uint32_t GetWindowStyle(HWND wnd) { return Alive(wnd) ? wnd->Style : 0; }
uint32_t GetWindowExStyle(HWND wnd) { return Alive(wnd) ? wnd->ExStyle : 0; }

void SetWindowStyle(HWND wnd, uint32_t style) {
    if (!Alive(wnd)) return;
    uint32_t diff = wnd->Style ^ style;
    constexpr uint32_t managed = WS_VISIBLE | WS_DISABLED | WS_VSCROLL | WS_HSCROLL;
    wnd->Style = (wnd->Style & managed) | (style & ~managed);
    if (diff & WS_VSCROLL) ShowScrollBar(wnd, SB_VERT, (style & WS_VSCROLL) != 0);
    if (diff & WS_HSCROLL) ShowScrollBar(wnd, SB_HORZ, (style & WS_HSCROLL) != 0);
    if (diff & WS_DISABLED) EnableWindow(wnd, (style & WS_DISABLED) == 0);
    if (diff & WS_VISIBLE) ShowWindow(wnd, (style & WS_VISIBLE) ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (Alive(wnd) && !wnd->Parent && wnd->NativeCreated && (diff & ~managed) && Backend())
        Backend()->NativeMove(wnd);
}

void SetWindowBevel(HWND wnd, TNonClientBevel bevel) {
    if (!Alive(wnd) || wnd->Bevel == bevel) return;
    TRect oldClient = ClientRectInOuter(wnd);
    wnd->Bevel = bevel;
    InvalidateSubtree(wnd);
    GeometryChanged();
    SendSizeIfChanged(wnd, oldClient);
}

void SetWindowText(HWND wnd, const std::string& text) {
    if (!Alive(wnd) || wnd->Caption == text) return;
    wnd->Caption = text;
    if (!wnd->Parent && wnd->NativeCreated && Backend()) Backend()->NativeMove(wnd);
}

std::string GetWindowText(HWND wnd) { return Alive(wnd) ? wnd->Caption : std::string(); }
IWindowProc* GetWindowProc(HWND wnd) { return Alive(wnd) ? wnd->Proc : nullptr; }

BOOL GetClientRect(HWND wnd, TRect* rect) {
    if (!Alive(wnd) || !rect) return FALSE;
    TRect c = ClientRectInOuter(wnd);
    *rect = Rect(0, 0, c.Width(), c.Height());
    return TRUE;
}

BOOL GetWindowRect(HWND wnd, TRect* rect) {
    if (!Alive(wnd) || !rect) return FALSE;
    HWND top = TopOf(wnd);
    *rect = OffsetRectBy(OuterRectInSurface(wnd), top->Bounds.Left, top->Bounds.Top);
    return TRUE;
}

BOOL GetWindowBounds(HWND wnd, TRect* rect) {
    if (!Alive(wnd) || !rect) return FALSE;
    *rect = wnd->Bounds;
    return TRUE;
}

BOOL ClientToScreen(HWND wnd, TPoint* p) {
    if (!Alive(wnd) || !p) return FALSE;
    HWND top = TopOf(wnd);
    TPoint o = ClientOriginInSurface(wnd);
    p->X = SatAdd(p->X, int64_t(o.X) + top->Bounds.Left);
    p->Y = SatAdd(p->Y, int64_t(o.Y) + top->Bounds.Top);
    return TRUE;
}

BOOL ScreenToClient(HWND wnd, TPoint* p) {
    if (!Alive(wnd) || !p) return FALSE;
    HWND top = TopOf(wnd);
    TPoint o = ClientOriginInSurface(wnd);
    p->X = SatSub(p->X, int64_t(o.X) + top->Bounds.Left);
    p->Y = SatSub(p->Y, int64_t(o.Y) + top->Bounds.Top);
    return TRUE;
}

HWND HitTestScreen(TPoint screen, HWND overTop) {
    const auto& tops = Win().TopLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        HWND top = *it;
        if (overTop && top != overTop) continue;
        if (!(top->Style & WS_VISIBLE)) continue;
        TPoint p{SatSub(screen.X, top->Bounds.Left), SatSub(screen.Y, top->Bounds.Top)};
        if (!OuterRectInSurface(top).Contains(p)) continue;
        return HitIn(top, p);   // a disabled form takes the point and gives it to nobody
    }
    return nullptr;
}

HWND WindowFromPoint(TPoint screen) { return HitTestScreen(screen, nullptr); }

HWND ChildWindowFromPoint(HWND parent, TPoint client) {
    if (!Alive(parent)) return nullptr;
    TRect c;
    GetClientRect(parent, &c);
    for (auto it = parent->Children.rbegin(); it != parent->Children.rend(); ++it)
        if (((*it)->Style & WS_VISIBLE) && (*it)->Bounds.Contains(client)) return *it;
    return c.Contains(client) ? parent : nullptr;
}

void ResetWindowSystem() {
    TWinState& s = Win();
    for (TWindowDC& dc : s.Dcs) DeleteDC(dc.Dc);
    // The dropped windows are kept, not freed: a control still holding one of these handles then
    // never finds it reused by a new window (they fail IsWindow instead).
    static std::vector<std::unique_ptr<TWindow>> dropped;
    for (HWND w : s.Windows) {
        w->Children.clear();
        w->Surface.reset();
        dropped.emplace_back(w);
    }
    TKeyPreview preview = s.KeyPreview;
    s = TWinState{};
    s.KeyPreview = preview;
}
