// A top-level window's picture is made when it is first shown, drawn on or read: creating,
// moving, sizing and messaging a hidden form of the largest picture costs no pixels.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "tests/win/WinTestWindows.h"

namespace {

// Resident memory of this process in bytes.
long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

class SurfaceTest : public WinTest {};

TEST_F(SurfaceTest, AHiddenFormHoldsNoPictureUntilItIsShown) {
    constexpr int Side = TSurface::MaxWindowSide;   // a picture of 256 MiB
    const long before = ResidentBytes();
    HWND form = Form(Bounds(0, 0, Side, Side), 0);
    HWND child = Child(form, Bounds(0, 0, Side, Side));
    SetWindowPos(form, Bounds(10, 10, Side + 100, Side));
    InvalidateRect(child, nullptr, TRUE);
    SendMessage(child, WM_SIZE, 0, 0);
    DispatchPendingMessages();
    EXPECT_LT(ResidentBytes() - before, 32L << 20) << "pixels were made for a form nobody sees";

    ShowWindow(form, SW_SHOW);
    DispatchPendingMessages();
    TSurface* picture = GetWindowSurface(form);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, Side);
    EXPECT_EQ(picture->Height, Side);
    EXPECT_EQ(picture->Pixels.size(), size_t(Side) * Side);
}

// The picture of a hidden form, when asked for, is there at the form's size as it is then.
TEST_F(SurfaceTest, AHiddenFormsPictureIsMadeWhenAskedForAtItsSize) {
    HWND form = Form(Bounds(0, 0, 40, 30), 0);
    SetWindowPos(form, Bounds(0, 0, 50, 30));
    TSurface* picture = GetWindowSurface(form);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, 50);
    EXPECT_EQ(picture->Height, 30);
    EXPECT_EQ(picture->PixelColor(49, 29), GetSysColor(COLOR_BTNFACE));
    SetWindowPos(form, Bounds(0, 0, 60, 40));
    EXPECT_EQ(GetWindowSurface(form)->Width, 60);
}

// A backend whose native windows take a while to make, as on a display server: a large window's
// pixels are made meanwhile on a thread of their own, or by the window itself when that thread has
// not begun by the time the native window is there.
// It may change the button face meanwhile, as a theme might.
class TWaitingBackend : public THeadlessBackend {
public:
    TWaitingBackend(int waitMs, std::optional<COLORREF> faceMeanwhile = std::nullopt)
        : FWaitMs(waitMs), FFaceMeanwhile(faceMeanwhile) {}
    bool NativeCreateWaits() const override { return true; }
    void NativeCreate(HWND top) override {
        THeadlessBackend::NativeCreate(top);
        std::this_thread::sleep_for(std::chrono::milliseconds(FWaitMs));
        if (FFaceMeanwhile) SetSysColor(COLOR_BTNFACE, *FFaceMeanwhile);
    }

private:
    int FWaitMs;
    std::optional<COLORREF> FFaceMeanwhile;
};

// Every size gives the pictures the ordinary way gives: before the first paint, all button face
// (the face of when the picture is made, also where it changed while the native window was made),
// and after it frame, caption and face, with a child.
TEST_F(SurfaceTest, PixelsMadeWhileTheNativeWindowIsCreatedGiveTheSamePicture) {
    struct TPictures {
        std::vector<uint32_t> Unpainted, Painted;
    };
    auto shown = [&](TRect bounds) {
        HWND form = Form(bounds, WS_CAPTION | WS_THICKFRAME);
        Child(form, Bounds(5, 5, 60, 20), WS_VISIBLE | WS_CHILD, 0, TNonClientBevel::Sunken3D);
        TPictures pictures;
        ShowWindow(form, SW_SHOW);
        if (const TSurface* picture = GetWindowSurface(form)) pictures.Unpainted = picture->Pixels;
        DispatchPendingMessages();
        if (const TSurface* picture = GetWindowSurface(form)) pictures.Painted = picture->Pixels;
        DestroyWindow(form);
        return pictures;
    };
    const COLORREF classic = GetSysColor(COLOR_BTNFACE), green = RGB(10, 200, 30);
    for (TRect bounds : {Bounds(10, 10, 40, 30), Bounds(0, 0, 300, 250), Bounds(80, 60, 1000, 560)}) {
        for (COLORREF face : {classic, green}) {
            SCOPED_TRACE(testing::Message() << bounds.Width() << " x " << bounds.Height() << ", face " << face);
            SetSysColor(COLOR_BTNFACE, face);
            const TPictures ordinary = shown(bounds);
            ASSERT_EQ(ordinary.Unpainted.size(), size_t(bounds.Width()) * size_t(bounds.Height()));
            const uint32_t facePixel = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
            EXPECT_EQ(std::count(ordinary.Unpainted.begin(), ordinary.Unpainted.end(), facePixel),
                      std::ptrdiff_t(ordinary.Unpainted.size()));
            for (int waitMs : {0, 30})
                for (COLORREF before : {face, face == classic ? green : classic}) {
                    SCOPED_TRACE(testing::Message() << "native creation of " << waitMs << " ms, face before it "
                                                    << before);
                    SetSysColor(COLOR_BTNFACE, before);
                    TWaitingBackend waiting(waitMs, face);
                    const TPictures ahead = shown(bounds);
                    EXPECT_TRUE(ahead.Unpainted == ordinary.Unpainted);
                    EXPECT_TRUE(ahead.Painted == ordinary.Painted);
                }
            SetBackend(&Backend);
        }
    }
    SetSysColor(COLOR_BTNFACE, classic);
}

}  // namespace
