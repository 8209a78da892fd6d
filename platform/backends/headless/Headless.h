// The headless backend: no display, forms live in memory, a virtual clock, and an input driver
// that acts as a person would. It produces the same messages as the SDL backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "platform/base/Api.h"
#include "platform/win/Backend.h"

KIV_API_BEGIN

class TControl;

class THeadlessBackend : public IBackend {
public:
    THeadlessBackend();                       // installs itself as the backend
    ~THeadlessBackend() override;             // uninstalls itself

    void NativeCreate(HWND) override {}
    void NativeDestroy(HWND) override {}
    void NativeShow(HWND, bool) override {}
    void NativeMove(HWND) override {}
    void NativeActivate(HWND) override {}
    void Present(HWND, const TRect&) override {}
    void SetCursorShape(int code) override { FCursor = code; }
    std::string PutClipboardText(const std::string& text) override;
    bool ClipboardHasText() override { return FHasClipboard; }
    TClipboardText ReadClipboardText() override;
    uint32_t NowMs() override { return FNow; }
    // One display of 1024 x 768 at 0, 0 unless a test sets others; the first is the primary.
    TRect ScreenRect(TPoint point) override;
    void SetScreenSize(int width, int height) { FScreens = {Bounds(0, 0, width, height)}; }
    void AddScreen(const TRect& bounds) { FScreens.push_back(bounds); }
    bool PumpInput(int) override { return true; }

    int ShownCursor() const { return FCursor; }
    // The desktop's clipboard as another program sees it.
    void SetClipboardText(const std::string& text) { FClipboard = text; FHasClipboard = true; }
    std::string GetClipboardText() const { return FClipboard; }
    bool HasClipboardText() const { return FHasClipboard; }
    void ClearClipboard() { FClipboard.clear(); FHasClipboard = false; }
    // Until called again with an empty reason, putting a text fails with `reason` and reading an
    // offered text fails with it too; the clipboard keeps what it holds.
    void FailClipboard(std::string reason) { FClipboardFault = std::move(reason); }
    // Moves the virtual clock on, delivering every timer tick and caret blink that falls due.
    void Advance(uint32_t ms);

private:
    uint32_t FNow = 0;
    int FCursor = -2;
    std::vector<TRect> FScreens{Bounds(0, 0, 1024, 768)};
    std::string FClipboard;
    bool FHasClipboard = false;
    std::string FClipboardFault;
};

// Drives input as a person gives it. Positions are client coordinates of `target`, or screen
// coordinates for the overloads without a control. Every step ends with pending messages and
// paints dispatched.
namespace TestInput {
void KeyDown(int vk);
void KeyUp(int vk);
// Press and release; `shift` is a mask of ssShift, ssCtrl, ssAlt held around the key. The key
// gives its character as the desktop would (the US layout's, or a control character such as
// 13 for Return or 3 for Ctrl+C). `repeats`: auto-repeated key-downs, each with its character,
// before the release.
void PressKey(int vk, unsigned shift = 0, int repeats = 0);
// Types text (Windows-1252) with the keys a US layout needs: key-down, WM_CHAR, key-up per character.
void Type(std::string_view text);
void MoveTo(TControl* target, int x, int y);
void MoveToScreen(TPoint screen);
void Press(TControl* target, int x, int y, int button = 0);
void Release(TControl* target, int x, int y, int button = 0);
void Click(TControl* target, int x, int y);
void DoubleClick(TControl* target, int x, int y);
// Press at one point, move in steps to another, release there.
void Drag(TControl* target, int x1, int y1, int x2, int y2, int steps = 4);
void Wheel(TControl* target, int x, int y, int notches);
// The desktop gives a form's window another size, as a person dragging its frame does.
void ResizeForm(TControl* form, int width, int height);
void LeaveApp();
// The same gestures on a bare window, in its client coordinates (points outside the client area
// reach its bevel and scroll bars).
void MoveTo(HWND target, int x, int y);
void Press(HWND target, int x, int y, int button = 0);
void Release(HWND target, int x, int y, int button = 0);
void Click(HWND target, int x, int y);
void DoubleClick(HWND target, int x, int y);
void Drag(HWND target, int x1, int y1, int x2, int y2, int steps = 4);
void Wheel(HWND target, int x, int y, int notches);
}  // namespace TestInput

// Saves a form's composed picture as PNG (the surface with the caret over it).
bool SaveFormPng(TControl* form, const std::string& path);
bool SaveWindowPng(HWND topLevel, const std::string& path);

KIV_API_END
