// The one typed path from a backend to window messages: both backends and the tests' input driver
// call these with what the person did; the window system makes the classic message sequences.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Api.h"
#include "platform/win/Win.h"

KIV_API_BEGIN

namespace WinInput {
// Keys: a virtual-key code going down (repeat: auto-repeat while held) or up. Alt down makes
// WM_SYSKEYDOWN with bit 29; AltGr is given as VK_CONTROL and VK_MENU both down.
void KeyDown(int vk, bool repeat = false);
void KeyUp(int vk);
// A character produced by the keyboard (Windows-1252 byte), after its key-down, as WM_CHAR
// (WM_SYSCHAR while Alt is down without Ctrl), carrying the key data of that key-down.
void Char(uint8_t ch);
// The character the classic translation makes from a key-down by itself under the keys held now
// (Return 13, Ctrl+Return 10, Backspace 8, Ctrl+Backspace 127, Escape 27, Tab 9, Ctrl+letter
// 1..26), or -1 when the key makes none that way (printable text comes from the layout).
int TranslateControlChar(int vk);
// The pointer moved to a screen position. `overTop`: the top-level window whose native window
// reported it (the desktop knows best which one is on top), or nullptr to search all of them.
void MouseMove(TPoint screen, HWND overTop = nullptr);
// Buttons: 0 left, 1 right, 2 middle. Double clicks are decided here, not by the backend: a second
// press within 500 ms and 4 px on a window with CS_DBLCLKS gives WM_LBUTTONDBLCLK.
void MouseButton(int button, bool down, TPoint screen, HWND overTop = nullptr);
// Wheel notches, positive away from the user; WM_MOUSEWHEEL (delta 120 a notch) to the focused window.
void MouseWheel(int notches, TPoint screen, HWND overTop = nullptr);
// The pointer left every window of the application.
void MouseLeftApp();
// The native window of a form was activated or lost activation by the desktop.
void NativeActivate(HWND topLevel, bool active);
// The desktop asked to close a form's native window.
void NativeClose(HWND topLevel);
// The desktop placed a form's native window elsewhere (its content's top-left on the screen).
void NativeMoved(HWND topLevel, TPoint screen);
// The desktop (the user, a window manager) gave a form's native window another size: the form
// takes it, with WM_SIZE, and repaints. Sizes are bounded by the window system's picture limit.
void NativeResized(HWND topLevel, int width, int height);
}  // namespace WinInput

KIV_API_END
