// The SDL backend on SDL's dummy video driver (no display needed): a window appears only with its
// first picture, sizes the desktop gives a window reach the form, and sizes past the picture's
// bound are brought back before SDL makes a picture of them.
#ifdef KIV_TEST_SDL
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/SdlBackend.h"
#include "tests/win/WinTestWindows.h"

namespace {

constexpr COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ResetWindowSystem();
        FBackend = CreateSdlBackend();
        if (!FBackend) GTEST_SKIP() << "SDL's dummy video driver is not available";
    }
    void TearDown() override {
        for (HWND w : FWindows) DestroyWindow(w);
        FBackend.reset();
        ResetWindowSystem();
    }

    // A form that fills its client area: red on the left half, blue on the right.
    HWND Form(const std::string& caption, TRect bounds) {
        FProcs.push_back(std::make_unique<TLogProc>(Log));
        TLogProc* proc = FProcs.back().get();
        proc->Handler = [](HWND wnd, TMessage& msg) {
            if (msg.Msg != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(wnd, &ps);
            TRect r;
            GetClientRect(wnd, &r);
            HBRUSH red = CreateSolidBrush(Red), blue = CreateSolidBrush(Blue);
            FillRect(dc, Rect(0, 0, r.Width() / 2, r.Height()), red);
            FillRect(dc, Rect(r.Width() / 2, 0, r.Width(), r.Height()), blue);
            DeleteObject(red);
            DeleteObject(blue);
            EndPaint(wnd, &ps);
            return true;
        };
        TCreateWindowParams p;
        p.Proc = proc;
        p.Style = WS_CAPTION | WS_THICKFRAME;
        p.Bounds = bounds;
        p.Caption = caption;
        HWND w = CreateWindowEx(p);
        FWindows.push_back(w);
        return w;
    }

    // The native window with a caption (made when the form is first shown).
    static SDL_Window* Native(const std::string& caption) {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* win = SDL_GetWindowFromID(id); win && caption == SDL_GetWindowTitle(win)) return win;
        return nullptr;
    }
    static bool Shown(SDL_Window* win) { return (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) != 0; }
    static COLORREF NativePixel(SDL_Window* win, int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(win);
        if (!s || x >= s->w || y >= s->h) return CLR_INVALID;
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return RGB(r, g, b);
    }
    // What the message loop does between two waits for input.
    void Turn() {
        FBackend->PumpInput(0);
        DispatchPendingMessages();
    }

    TMessageLog Log;
    std::unique_ptr<IBackend> FBackend;
    std::vector<std::unique_ptr<TLogProc>> FProcs;
    std::vector<HWND> FWindows;
};

TEST_F(SdlBackendTest, AWindowAppearsWithItsFirstPicture) {
    HWND form = Form("first picture", Bounds(10, 10, 200, 100));
    ShowWindow(form, SW_SHOW);
    SDL_Window* win = Native("first picture");
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(Shown(win)) << "shown before anything was painted";
    DispatchPendingMessages();
    ASSERT_TRUE(Shown(win));
    EXPECT_EQ(NativePixel(win, 5, 50), Red);
    EXPECT_EQ(NativePixel(win, 195, 50), Blue);

    ShowWindow(form, SW_HIDE);
    EXPECT_FALSE(Shown(win));
    ShowWindow(form, SW_SHOW);
    EXPECT_FALSE(Shown(win)) << "shown again before its picture";
    DispatchPendingMessages();
    EXPECT_TRUE(Shown(win));
}

// The caret shows inverted in the window's picture only; the form's own pixels stay as drawn.
TEST_F(SdlBackendTest, TheCaretIsInvertedInTheWindowOnly) {
    HWND form = Form("caret", Bounds(10, 10, 200, 100));
    ShowWindow(form, SW_SHOW);
    DispatchPendingMessages();
    SDL_Window* win = Native("caret");
    ASSERT_NE(win, nullptr);
    CreateCaret(form, nullptr, 2, 10);
    SetCaretPos(20, 30);
    ShowCaret(form);
    DispatchPendingMessages();
    // The real clock runs: on a machine slow enough for the caret to have blinked off, it is off.
    const bool shown = !GetCaretSurfaceRects(form).empty();
    EXPECT_EQ(NativePixel(win, 20, 30), shown ? RGB(0, 255, 255) : Red);
    EXPECT_EQ(NativePixel(win, 22, 30), Red);
    EXPECT_EQ(GetWindowSurface(form)->PixelColor(20, 30), Red);
    HideCaret(form);
    DispatchPendingMessages();
    EXPECT_EQ(NativePixel(win, 20, 30), Red);
    DestroyCaret();
}

// Every pixel of the window is the form's, inverted where the caret is: after the whole first
// picture, and after the caret moves across the two colours (a part of the picture). Also for a
// window large enough that its picture memory is made ahead of the first picture, and for one the
// desktop sizes before that picture, so that the memory made ahead is not the memory shown.
TEST_F(SdlBackendTest, TheWindowShowsEveryPixelOfTheFormWithTheCaretInverted) {
    struct TCase {
        TRect Bounds;
        TSize SizedBeforeFirstPicture;   // 0 x 0: not sized
    };
    for (const TCase& row : {TCase{Bounds(10, 10, 200, 100), {0, 0}}, TCase{Bounds(10, 10, 1000, 560), {0, 0}},
                             TCase{Bounds(10, 10, 1000, 560), {700, 400}}}) {
        SCOPED_TRACE(testing::Message() << row.Bounds.Width() << " x " << row.Bounds.Height() << ", sized to "
                                        << row.SizedBeforeFirstPicture.cx << " x " << row.SizedBeforeFirstPicture.cy);
        const std::string caption = "every pixel " + std::to_string(row.Bounds.Width()) + " " +
                                    std::to_string(row.SizedBeforeFirstPicture.cx);
        HWND form = Form(caption, row.Bounds);
        CreateCaret(form, nullptr, 3, 12);
        SetCaretPos(20, 30);
        ShowCaret(form);
        ShowWindow(form, SW_SHOW);
        SDL_Window* win = Native(caption);
        ASSERT_NE(win, nullptr);
        if (row.SizedBeforeFirstPicture.cx > 0) {
            SDL_SetWindowSize(win, row.SizedBeforeFirstPicture.cx, row.SizedBeforeFirstPicture.cy);
            DispatchPendingMessages();
            Turn();
        }
        DispatchPendingMessages();
        const int right = row.SizedBeforeFirstPicture.cx > 0 ? row.SizedBeforeFirstPicture.cx : row.Bounds.Width();
        const int bottom = row.SizedBeforeFirstPicture.cy > 0 ? row.SizedBeforeFirstPicture.cy : row.Bounds.Height();
        for (TPoint caret : {TPoint{20, 30}, TPoint{99, 40}, TPoint{0, 0}, TPoint{right - 2, bottom - 5}}) {
            SetCaretPos(caret.X, caret.Y);
            DispatchPendingMessages();
            // The real clock runs: the caret may have blinked off; the rectangles say where it is shown.
            const std::vector<TRect> carets = GetCaretSurfaceRects(form);
            const TSurface* own = GetWindowSurface(form);
            int differences = 0;
            for (int y = 0; y < own->Height; ++y)
                for (int x = 0; x < own->Width; ++x) {
                    COLORREF expected = own->PixelColor(x, y);
                    for (const TRect& c : carets)
                        if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom) expected ^= 0xFFFFFF;
                    differences += NativePixel(win, x, y) != expected;
                }
            EXPECT_EQ(own->Width, right);
            EXPECT_EQ(differences, 0) << "caret at " << caret.X << "," << caret.Y;
        }
        DestroyCaret();
    }
}

TEST_F(SdlBackendTest, TheDesktopsSizeReachesTheFormAndItsNewAreaIsPainted) {
    HWND form = Form("sized", Bounds(10, 10, 200, 100));
    ShowWindow(form, SW_SHOW);
    DispatchPendingMessages();
    SDL_Window* win = Native("sized");
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_RESIZABLE);
    Log.Clear();
    SDL_SetWindowSize(win, 500, 300);   // as a window manager or the user would
    Turn();
    TRect r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r, Bounds(10, 10, 500, 300));
    ASSERT_FALSE(Log.Of(WM_SIZE, form).empty());
    EXPECT_EQ(Log.Of(WM_SIZE, form).back().Msg.LParam, MAKELPARAM(500, 300));
    EXPECT_EQ(NativePixel(win, 240, 290), Red);
    EXPECT_EQ(NativePixel(win, 495, 290), Blue);
}

TEST_F(SdlBackendTest, SizesPastThePicturesBoundAreBroughtBack) {
    constexpr int Bound = TSurface::MaxWindowSide;
    HWND form = Form("huge", Bounds(0, 0, 300, 200));
    ShowWindow(form, SW_SHOW);
    DispatchPendingMessages();
    SDL_Window* win = Native("huge");
    ASSERT_NE(win, nullptr);
    // 30000 x 30000 x 4 bytes does not fit SDL's 32-bit picture size.
    SDL_SetWindowSize(win, 30000, 30000);
    for (int i = 0; i < 4; ++i) Turn();
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    ASSERT_LE(w, Bound);
    ASSERT_LE(h, Bound);
    TRect r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r, Bounds(0, 0, Bound, Bound));
    SDL_Surface* s = SDL_GetWindowSurface(win);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, Bound);
    EXPECT_EQ(NativePixel(win, Bound - 1, Bound - 1), Blue);

    // A form stored larger than the bound keeps its size; its native window is bounded.
    HWND stored = Form("stored", Bounds(0, 0, 40000, 100));
    ShowWindow(stored, SW_SHOW);
    for (int i = 0; i < 4; ++i) Turn();
    SDL_Window* native = Native("stored");
    ASSERT_NE(native, nullptr);
    SDL_GetWindowSize(native, &w, &h);
    EXPECT_EQ(w, Bound);
    EXPECT_EQ(h, 100);
    GetWindowRect(stored, &r);
    EXPECT_EQ(r, Bounds(0, 0, 40000, 100));
}

}  // namespace
#endif
