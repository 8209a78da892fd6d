// The SDL2 backend: a native window per shown form, input translated to WinInput, the desktop
// clipboard in UTF-8, cursor shapes, the caret overlaid on the presented picture, the real clock.
//
// Done here: windows at the form's screen rectangle with its caption (borderless and on top for
// pop-ups), presentation through the window surface, keys to virtual-key codes (letters and
// digits from keycodes, punctuation from scancodes), AltGr as Ctrl+Alt, text input to WM_CHAR
// bytes, control characters from key-downs, mouse, wheel, activation, close, expose, moves, the
// clipboard (through Xlib's selection protocol where SDL runs on X11, at any size both ways, a
// paste bounded in size and time with the windows presented meanwhile),
// system cursors, the wait for input bounded by the next timer, sizes the desktop gives a
// sizeable form (bounded: SDL's picture of a window is sized in 32-bit arithmetic), a window
// shown only once its first picture is painted, a large window's picture memory made present while
// that picture is painted.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/backends/sdl/X11Clipboard.h"
#include "platform/base/CodePage.h"
#include "platform/win/Input.h"

namespace {
// Virtual-key codes of the keys that are the same on every layout.
int FixedKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<int>(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<int>(key - SDLK_KP_1);
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    return 0;
}

// The punctuation keys by position, as the US layout names them.
int PositionalKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: break;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + static_cast<int>(code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return '0';
    return 0;
}

int VirtualKey(const SDL_Keysym& sym) {
    if (int vk = FixedKey(sym.sym)) return vk;
    if (sym.sym >= SDLK_a && sym.sym <= SDLK_z) return 'A' + static_cast<int>(sym.sym - SDLK_a);
    if (sym.sym >= SDLK_0 && sym.sym <= SDLK_9) return '0' + static_cast<int>(sym.sym - SDLK_0);
    // Keys a layout names by their own character keep the code the classic layouts give them
    // wherever they sit (the German plus, minus and sharp s keys); the rest go by position.
    switch (sym.sym) {
    case '+': return VK_OEM_PLUS;
    case '-': return VK_OEM_MINUS;
    case 0xDF: return VK_OEM_4;   // sharp s
    default: break;
    }
    return PositionalKey(sym.scancode);
}

// A native window's place and size: X11 coordinates are 16-bit and SDL reads some positions as
// requests of its own (SDL_WINDOWPOS_*), so stored geometry is brought into range; the picture
// is no larger than the window's surface.
int NativeCoordinate(int v) { return std::clamp(v, -32767, 32767); }
int NativeSize(int v) { return std::clamp(v, 1, TSurface::MaxWindowSide); }

// A new large window's picture memory, made present ahead of its first picture. SDL makes that
// memory (on X11 a shared memory segment of the window's size) at the first SDL_GetWindowSurface,
// and the first present then pays the first touch of each of its pages: about 1.6 ms for a 1000 by
// 560 window, on the way to the first picture. Asked for when the window is shown, which is when
// the window system goes on to paint that picture (and its pixels made ahead are in: that thread
// and this one would otherwise share a processor where there are two), its pages are made present
// on a thread of their own while the picture is painted.
//
// The thread asks the kernel for the pages (MADV_POPULATE_WRITE), which leaves the memory's bytes
// as they are: it never changes a pixel, nor a byte of memory SDL may have let go meanwhile. It
// runs off the processor of the thread that started it, which goes on to paint: beside it, it
// would only take turns with it. The first present waits for a thread that has begun (two
// threads touching the same new pages are slower than one) and calls off one that has not.
class TPicturePagesAhead {
public:
    TPicturePagesAhead() = default;
    TPicturePagesAhead(const TPicturePagesAhead&) = delete;
    TPicturePagesAhead& operator=(const TPicturePagesAhead&) = delete;
    ~TPicturePagesAhead() { Settle(); }

    void Start(SDL_Window* win) {
        Settle();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        int w = 0, h = 0;
        SDL_GetWindowSize(win, &w, &h);
        if (w <= 0 || h <= 0 || size_t(w) * size_t(h) * 4 < MinBytes) return;
        SDL_Surface* picture = SDL_GetWindowSurface(win);
        if (!picture || !picture->pixels || picture->pitch <= 0 || picture->h <= 0) return;
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t first = reinterpret_cast<uintptr_t>(picture->pixels);
        const uintptr_t start = first & ~(page - 1);
        const size_t length = first + size_t(picture->pitch) * size_t(picture->h) - start;
        auto state = std::make_shared<std::atomic<int>>(Waiting);
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        try {
            // The thread owns only its promise and the shared state.
            std::thread thread([start, length, state, done = std::move(done)]() mutable {
                int waiting = Waiting;
                if (!state->compare_exchange_strong(waiting, Working)) return;
                madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
                done.set_value();
            });
            KeepOffThisProcessor(thread);
            thread.detach();
        } catch (const std::system_error&) {
            return;   // no thread to be had: the first present touches the pages itself
        }
        FState = std::move(state);
        FFinished = std::move(finished);
#else
        (void)win;
#endif
    }

    // Waits for a thread that has begun; calls off one that has not.
    void Settle() {
        if (!FState) return;
        int waiting = Waiting;
        if (!FState->compare_exchange_strong(waiting, CalledOff)) FFinished.wait();
        FState.reset();
        FFinished = {};
    }

private:
    enum : int { Waiting, Working, CalledOff };
    // Smaller windows are made at once: a thread would cost more than their pages.
    static constexpr size_t MinBytes = size_t{1} << 18;
    std::shared_ptr<std::atomic<int>> FState;
    std::future<void> FFinished;

    // Keeps a new thread off the processor the calling thread runs on, where there is another to
    // run on. Set before the thread runs, so that the system places it there at once: left to
    // itself it would wait beside the busy painter.
    static void KeepOffThisProcessor(std::thread& thread) {
#ifdef __linux__
        const int here = sched_getcpu();
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        if (here < 0 || sched_getaffinity(0, sizeof cpus, &cpus) != 0 || !CPU_ISSET(here, &cpus) ||
            CPU_COUNT(&cpus) < 2)
            return;
        CPU_CLR(here, &cpus);
        pthread_setaffinity_np(thread.native_handle(), sizeof cpus, &cpus);
#else
        (void)thread;
#endif
    }
};

// Whether SDL's video driver was chosen by the user or the program (SDL_VIDEODRIVER).
bool VideoDriverAskedFor() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && *asked;
}

class TSdlBackend final : public IBackend {
public:
    bool Open() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "kiv: cannot open a display: %s\n", SDL_GetError());
            return false;
        }
        // Without a display SDL falls back on a driver that shows nothing, and the program would run
        // on unseen. Such a driver counts only when it was asked for by name.
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !VideoDriverAskedFor()) {
            const std::string_view name = driver;
            if (name == "offscreen" || name == "dummy" || name == "evdev") {
                std::fprintf(stderr, "kiv: cannot open a display: none was found (SDL fell back on its \"%s\" driver)\n",
                             driver);
                SDL_Quit();
                return false;
            }
        }
        SDL_StartTextInput();
        SetBackend(this);
        return true;
    }

    ~TSdlBackend() override {
        FPicturePagesAhead.Settle();
        if (GetBackend() == this) SetBackend(nullptr);
        FX11.reset();   // before SDL closes the display
        for (auto& [wnd, win] : FWindows) SDL_DestroyWindow(win);
        for (auto& [code, cursor] : FCursors) SDL_FreeCursor(cursor);
        SDL_Quit();
    }

    void NativeCreate(HWND top) override {
        if (FWindows.count(top)) return;
        TRect r;
        GetWindowRect(top, &r);
        uint32_t style = GetWindowStyle(top);
        Uint32 flags = SDL_WINDOW_HIDDEN;
        // A form without a caption (a pop-up list) has no frame; stay-on-top forms stay on top.
        if ((style & WS_POPUP) && !(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        if (IsTopmost(top)) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        SDL_Window* win = SDL_CreateWindow(Cp1252ToUtf8(GetWindowText(top)).c_str(), NativeCoordinate(r.Left),
                                           NativeCoordinate(r.Top), NativeSize(r.Width()), NativeSize(r.Height()), flags);
        if (!win) {
            std::fprintf(stderr, "kiv: cannot create a window: %s\n", SDL_GetError());
            return;
        }
        FWindows[top] = win;
        FById[SDL_GetWindowID(win)] = top;
        if (FWindows.size() == 1 && !FX11Opened) TX11Clipboard::InstallErrorHandler(win);
    }

    // Creating an X window takes round trips to the server.
    bool NativeCreateWaits() const override { return true; }

    void NativeDestroy(HWND top) override {
        auto it = FWindows.find(top);
        if (it == FWindows.end()) return;
        FShowPending.erase(top);
        FById.erase(SDL_GetWindowID(it->second));
        SDL_DestroyWindow(it->second);
        FWindows.erase(it);
        if (FMouseOver == top) FMouseOver = nullptr;
    }

    void NativeShow(HWND top, bool show) override {
        SDL_Window* win = Find(top);
        if (!win) return;
        if (show) {
            // A window appears with its first picture, not before: the window system presents
            // once it has painted the form (Present shows it then). A form without pixels has
            // nothing to wait for.
            TSurface* s = GetWindowSurface(top);
            if (s && s->Width > 0 && s->Height > 0) {
                if (FShowPending.insert(top).second) FPicturePagesAhead.Start(win);
                return;
            }
            SDL_ShowWindow(win);
            Bound(win);
        } else {
            FShowPending.erase(top);
            SDL_HideWindow(win);
            // The desktop may leave the keyboard with the hidden window: hand it to the active form.
            if (HWND active = GetActiveWindow(); active && active != top) NativeActivate(active);
        }
    }

    void NativeMove(HWND top) override {
        SDL_Window* win = Find(top);
        if (!win) return;
        TRect r;
        GetWindowRect(top, &r);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(win, &x, &y);
        SDL_GetWindowSize(win, &w, &h);
        const int left = NativeCoordinate(r.Left), nativeTop = NativeCoordinate(r.Top);
        const int width = NativeSize(r.Width()), height = NativeSize(r.Height());
        if (x != left || y != nativeTop) SDL_SetWindowPosition(win, left, nativeTop);
        if (w != width || h != height) SDL_SetWindowSize(win, width, height);
        SDL_SetWindowTitle(win, Cp1252ToUtf8(GetWindowText(top)).c_str());
        SDL_SetWindowAlwaysOnTop(win, IsTopmost(top) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(win, (GetWindowStyle(top) & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    }

    TRect ScreenRect(TPoint point) override {
        const SDL_Point p{point.X, point.Y};
        SDL_Rect r;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
            if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return Bounds(r.x, r.y, r.w, r.h);
        if (SDL_GetDisplayBounds(0, &r) != 0) return {};
        return Bounds(r.x, r.y, r.w, r.h);
    }

    void NativeActivate(HWND top) override {
        SDL_Window* win = Find(top);
        if (!win || !(SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) return;
        SDL_RaiseWindow(win);
        SDL_SetWindowInputFocus(win);
    }

    void Present(HWND top, const TRect& dirty) override {
        FPicturePagesAhead.Settle();
        SDL_Window* win = Find(top);
        TSurface* src = GetWindowSurface(top);
        if (!win || !src) return;
        if (FShowPending.erase(top)) {
            SDL_ShowWindow(win);
            Blit(top, win, src, Rect(0, 0, src->Width, src->Height));
            Bound(win);
            // Activation asked for while the window waited for its picture.
            if (GetActiveWindow() == top) NativeActivate(top);
            return;
        }
        Blit(top, win, src, dirty);
    }

    // A window manager keeps the user's sizes within the picture's bound. Set once the window
    // shows its first picture: on X11 it costs a round trip the picture need not wait for.
    static void Bound(SDL_Window* win) {
        int w = 0, h = 0;
        SDL_GetWindowMaximumSize(win, &w, &h);
        if (w != TSurface::MaxWindowSide || h != TSurface::MaxWindowSide)
            SDL_SetWindowMaximumSize(win, TSurface::MaxWindowSide, TSurface::MaxWindowSide);
    }

    // Copies part of a form's surface to its native window.
    void Blit(HWND top, SDL_Window* win, const TSurface* src, const TRect& dirty) {
        // SDL sizes the window's picture in 32-bit arithmetic (width x height x 4): a window the
        // desktop made larger than the bound gets none until it is sized back (Resized).
        int w = 0, h = 0;
        SDL_GetWindowSize(win, &w, &h);
        if (w > TSurface::MaxWindowSide || h > TSurface::MaxWindowSide) return;
        SDL_Surface* dst = SDL_GetWindowSurface(win);
        if (!dst) return;
        TRect r = IntersectRects(dirty, Rect(0, 0, std::min(src->Width, dst->w), std::min(src->Height, dst->h)));
        if (r.IsEmpty()) return;
        // The part goes to the window straight from the form's pixels; then each piece of it under
        // the caret goes again from an inverted copy of that piece. The form's own pixels stay as
        // drawn. Where carets overlap, a pixel is inverted once for each, as in one copy of the part.
        const std::vector<TRect> carets = GetCaretSurfaceRects(top);
        if (SDL_MUSTLOCK(dst)) SDL_LockSurface(dst);
        auto convert = [&](const TRect& part, const uint32_t* pixels, int pitch) {
            auto* out = static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(part.Top) * dst->pitch +
                        static_cast<ptrdiff_t>(part.Left) * dst->format->BytesPerPixel;
            SDL_ConvertPixels(part.Width(), part.Height(), SDL_PIXELFORMAT_RGB888, pixels, pitch, dst->format->format,
                              out, dst->pitch);
        };
        convert(r, src->Pixels.data() + static_cast<ptrdiff_t>(r.Top) * src->Width + r.Left, src->Width * 4);
        for (const TRect& caret : carets) {
            const TRect c = IntersectRects(caret, r);
            if (c.IsEmpty()) continue;
            FCopy.resize(static_cast<size_t>(c.Width()) * c.Height());
            for (int y = c.Top; y < c.Bottom; ++y)
                std::copy_n(src->Pixels.begin() + static_cast<ptrdiff_t>(y) * src->Width + c.Left, c.Width(),
                            FCopy.begin() + static_cast<ptrdiff_t>(y - c.Top) * c.Width());
            for (const TRect& other : carets) {
                const TRect o = IntersectRects(other, c);
                for (int y = o.Top; y < o.Bottom; ++y)
                    for (int x = o.Left; x < o.Right; ++x)
                        FCopy[static_cast<size_t>(y - c.Top) * c.Width() + (x - c.Left)] ^= 0xFFFFFF;
            }
            convert(c, FCopy.data(), c.Width() * 4);
        }
        if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
        SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
        SDL_UpdateWindowSurfaceRects(win, &rect, 1);
    }

    void SetCursorShape(int code) override {
        if (code == crNone) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SystemCursor id = SystemCursor(code);
        auto it = FCursors.find(id);
        if (it == FCursors.end()) it = FCursors.emplace(id, SDL_CreateSystemCursor(id)).first;
        if (it->second) SDL_SetCursor(it->second);
    }

    // On X11 the clipboard is ours to serve (SDL 2.26 writes a selection in one request, and a
    // text past the server's request limit was an X error that ended the program); elsewhere SDL's.
    std::string PutClipboardText(const std::string& text) override {
        if (TX11Clipboard* x11 = X11()) {
            std::string error;
            return x11->Own(text, error) ? std::string() : error;
        }
        if (SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) != 0)
            return std::string("The clipboard did not take the text: ") + SDL_GetError();
        return {};
    }

    bool ClipboardHasText() override {
        if (TX11Clipboard* x11 = X11()) {
            x11->Serve();   // a notice that another program took the clipboard may be waiting
            return x11->Owns() ? !x11->OwnText().empty() : x11->OffersText();
        }
        return SDL_HasClipboardText() == SDL_TRUE;
    }

    TClipboardText ReadClipboardText() override {
        if (TX11Clipboard* x11 = X11()) {
            x11->Serve();
            if (x11->Owns()) return {true, x11->OwnText(), {}};
            FPasteCancelled = false;
            TX11Clipboard::TRead read = x11->ReadText(MaxClipboardText, [this] { return KeepAliveDuringPaste(); });
            switch (read.Outcome) {
            case TX11Clipboard::TRead::Text: return {true, Utf8ToCp1252(read.Utf8), {}};
            case TX11Clipboard::TRead::Failed: return {true, {}, read.Error};
            default: return {};
            }
        }
        char* utf8 = SDL_GetClipboardText();
        if (!utf8) return {};
        TClipboardText read{*utf8 != 0, {}, {}};
        const std::string_view bytes(utf8);
        if (bytes.size() > MaxClipboardText)
            read.Error = "The clipboard text is larger than " + std::to_string(MaxClipboardText >> 20) +
                         " MiB: nothing was pasted.";
        else
            read.Text = Utf8ToCp1252(bytes);
        SDL_free(utf8);
        return read;
    }

    uint32_t NowMs() override { return SDL_GetTicks(); }

    bool PumpInput(int timeoutMs) override {
        SDL_Event e;
        bool got = false;
        if (TX11Clipboard* x11 = X11()) {
            // The clipboard's connection is waited on beside SDL's, so that requests for our
            // text are answered while the program is idle.
            x11->NewPaste();
            x11->Serve();
            got = SDL_PollEvent(&e) != 0;
            if (!got && timeoutMs != 0) {
                x11->WaitForInput(timeoutMs);
                got = SDL_PollEvent(&e) != 0;
            }
        } else {
            got = timeoutMs < 0 ? SDL_WaitEvent(&e) != 0
                                : timeoutMs == 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, timeoutMs) != 0;
        }
        while (got) {
            Handle(e);
            got = SDL_PollEvent(&e) != 0;
        }
        return !FQuit;
    }

private:
    std::unordered_map<HWND, SDL_Window*> FWindows;
    std::unordered_map<Uint32, HWND> FById;
    std::unordered_map<int, SDL_Cursor*> FCursors;
    std::vector<uint32_t> FCopy;
    std::unordered_set<HWND> FShowPending;   // shown by the window system, waiting for their picture
    HWND FMouseOver = nullptr;
    bool FAltGrCtrl = false;   // VK_CONTROL held on behalf of AltGr
    bool FQuit = false;
    std::unique_ptr<TX11Clipboard> FX11;   // when SDL runs on X11, opened by X11()
    bool FX11Opened = false;               // X11() made its one attempt
    bool FPasteCancelled = false;          // Escape or a close request during a paste
    std::vector<HWND> FExposed;            // windows to present again during a paste
    TPicturePagesAhead FPicturePagesAhead;  // the newest window's, until its first present

    // The clipboard's own connection to SDL's display, opened at the first wait for input or the
    // first clipboard use once a window exists: its round trips need not delay the first picture.
    // Nothing where SDL does not run on X11; then SDL's clipboard serves.
    TX11Clipboard* X11() {
        if (!FX11Opened && !FWindows.empty()) {
            FX11Opened = true;
            FX11 = TX11Clipboard::ForWindow(FWindows.begin()->second);
        }
        return FX11.get();
    }

    SDL_Window* Find(HWND top) {
        auto it = FWindows.find(top);
        return it == FWindows.end() ? nullptr : it->second;
    }

    HWND FromId(Uint32 id) {
        auto it = FById.find(id);
        return it == FById.end() || !IsWindow(it->second) ? nullptr : it->second;
    }

    static bool IsTopmost(HWND top) { return (GetWindowExStyle(top) & WS_EX_TOPMOST) != 0; }

    static SDL_SystemCursor SystemCursor(int code) {
        switch (code) {
        case crIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case crCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case crSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case crSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case crSizeNS: case crVSplit: return SDL_SYSTEM_CURSOR_SIZENS;
        case crSizeWE: case crHSplit: return SDL_SYSTEM_CURSOR_SIZEWE;
        case crHourGlass: return SDL_SYSTEM_CURSOR_WAIT;
        case crNoDrop: return SDL_SYSTEM_CURSOR_NO;
        case crHandPoint: return SDL_SYSTEM_CURSOR_HAND;
        default: return SDL_SYSTEM_CURSOR_ARROW;
        }
    }

    // While a paste waits for another program: the windows show their pictures when uncovered,
    // Escape cancels the paste, a close request cancels it and waits its turn; every other event
    // stays queued, in order, for after the paste.
    bool KeepAliveDuringPaste() {
        SDL_PumpEvents();
        FExposed.clear();
        SDL_FilterEvents(
            [](void* self, SDL_Event* e) -> int {
                auto& backend = *static_cast<TSdlBackend*>(self);
                if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) {
                    if (HWND top = backend.FromId(e->window.windowID)) backend.FExposed.push_back(top);
                    return 0;
                }
                if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_ESCAPE) {
                    backend.FPasteCancelled = true;
                    return 0;
                }
                if (e->type == SDL_QUIT || (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE))
                    backend.FPasteCancelled = true;
                return 1;
            },
            this);
        for (HWND top : FExposed) PresentAllOf(top);
        return !FPasteCancelled;
    }

    // The desktop asks for the picture again (exposed, resized).
    void PresentAllOf(HWND top) {
        if (FShowPending.count(top)) return;   // not on the screen yet
        if (TSurface* s = GetWindowSurface(top)) Present(top, Rect(0, 0, s->Width, s->Height));
    }

    TPoint ScreenPoint(HWND top, int x, int y) {
        TPoint p{x, y};
        TRect r;
        GetWindowRect(top, &r);
        return {r.Left + p.X, r.Top + p.Y};
    }

    // The native window has another size: the desktop's doing, or the echo of our own request.
    void Resized(HWND top, int width, int height) {
        TRect r;
        GetWindowRect(top, &r);
        if (width == NativeSize(r.Width()) && height == NativeSize(r.Height())) return;
        if (width > TSurface::MaxWindowSide || height > TSurface::MaxWindowSide) {
            if (SDL_Window* win = Find(top)) SDL_SetWindowSize(win, NativeSize(width), NativeSize(height));
        }
        WinInput::NativeResized(top, width, height);
    }

    void Key(const SDL_KeyboardEvent& k) {
        bool down = k.type == SDL_KEYDOWN;
        int vk = VirtualKey(k.keysym);
        if (!vk) return;
        if (vk == VK_RMENU) {
            // AltGr: Ctrl and Alt together, with Ctrl let go after Alt.
            if (down && !k.repeat && !(GetKeyState(VK_CONTROL) & 0x8000)) {
                FAltGrCtrl = true;
                WinInput::KeyDown(VK_LCONTROL);
            }
            if (down) {
                WinInput::KeyDown(VK_RMENU, k.repeat != 0);
            } else {
                WinInput::KeyUp(VK_RMENU);
                if (FAltGrCtrl) WinInput::KeyUp(VK_LCONTROL);
                FAltGrCtrl = false;
            }
            return;
        }
        if (!down) {
            WinInput::KeyUp(vk);
            return;
        }
        WinInput::KeyDown(vk, k.repeat != 0);
        // Control characters get no text input: the key-down makes them, as the classic
        // translation does. Printable characters come with SDL_TEXTINPUT.
        int ch = WinInput::TranslateControlChar(vk);
        if (ch >= 0) WinInput::Char(static_cast<uint8_t>(ch));
    }

    void Text(const char* utf8) {
        for (unsigned char ch : Utf8ToCp1252(utf8))
            if (ch >= 32) WinInput::Char(ch);   // control characters were made by their keys
    }

    void Window(const SDL_WindowEvent& w) {
        HWND top = FromId(w.windowID);
        if (!top) return;
        switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: WinInput::NativeActivate(top, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: WinInput::NativeActivate(top, false); break;
        case SDL_WINDOWEVENT_CLOSE: WinInput::NativeClose(top); break;
        case SDL_WINDOWEVENT_EXPOSED: PresentAllOf(top); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized(top, w.data1, w.data2);
            PresentAllOf(top);
            break;
        case SDL_WINDOWEVENT_MOVED: WinInput::NativeMoved(top, {w.data1, w.data2}); break;
        case SDL_WINDOWEVENT_ENTER: FMouseOver = top; break;
        case SDL_WINDOWEVENT_LEAVE:
            if (FMouseOver == top) {
                FMouseOver = nullptr;
                WinInput::MouseLeftApp();
            }
            break;
        default: break;
        }
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: FQuit = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e.key); break;
        case SDL_TEXTINPUT: Text(e.text.text); break;
        case SDL_MOUSEMOTION:
            if (HWND top = FromId(e.motion.windowID)) WinInput::MouseMove(ScreenPoint(top, e.motion.x, e.motion.y), top);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND top = FromId(e.button.windowID);
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                       : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (top && button >= 0)
                WinInput::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(top, e.button.x, e.button.y), top);
            break;
        }
        case SDL_MOUSEWHEEL: {
            HWND top = FromId(e.wheel.windowID);
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (top && notches) WinInput::MouseWheel(notches, ScreenPoint(top, e.wheel.mouseX, e.wheel.mouseY), top);
            break;
        }
        case SDL_WINDOWEVENT: Window(e.window); break;
        default: break;
        }
    }
};
}  // namespace

std::unique_ptr<IBackend> CreateSdlBackend() {
    auto backend = std::make_unique<TSdlBackend>();
    if (!backend->Open()) return nullptr;
    return backend;
}
