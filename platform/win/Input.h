// The one typed path from a backend to window messages: both backends and the tests' input driver
// call these with what the person did; the window system makes the classic message sequences.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Win.h"

namespace WinInput {
// Keys: a virtual-key code going down (repeat: auto-repeat while held) or up. Alt down makes
// WM_SYSKEYDOWN with bit 29; AltGr is given as VK_CONTROL and VK_MENU both down.
void KeyDown(int vk, bool repeat = false);
void KeyUp(int vk);
// A character produced by the keyboard (Windows-1252 byte), after its key-down, as WM_CHAR.
void Char(uint8_t ch);
// The pointer moved to a screen position (over `nativeTop`'s native window, or nullptr if unknown).
void MouseMove(TPoint screen);
// Buttons: 0 left, 1 right, 2 middle. Double clicks are decided here, not by the backend: a second
// press within 500 ms and 4 px on a window with CS_DBLCLKS gives WM_LBUTTONDBLCLK.
void MouseButton(int button, bool down, TPoint screen);
// Wheel notches, positive away from the user; WM_MOUSEWHEEL (delta 120 a notch) to the focused window.
void MouseWheel(int notches, TPoint screen);
// The pointer left every window of the application.
void MouseLeftApp();
// The native window of a form was activated or lost activation by the desktop.
void NativeActivate(HWND topLevel, bool active);
// The desktop asked to close a form's native window.
void NativeClose(HWND topLevel);
}  // namespace WinInput
