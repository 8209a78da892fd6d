// The input driver's gestures aimed at controls of the component model, and saving a form.
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Controls.h"
#include "platform/win/Input.h"

namespace {
TPoint ScreenOf(TControl* target, int x, int y) { return target->ClientToScreen(TPoint{x, y}); }
}  // namespace

namespace TestInput {
void MoveTo(TControl* target, int x, int y) { MoveToScreen(ScreenOf(target, x, y)); }

// The point is converted to screen coordinates at each call, so if handling the press moves the
// control, a later Release at the same x, y lands elsewhere on the screen.
void Press(TControl* target, int x, int y, int button) {
    WinInput::MouseButton(button, true, ScreenOf(target, x, y));
    DispatchPendingMessages();
}

void Release(TControl* target, int x, int y, int button) {
    WinInput::MouseButton(button, false, ScreenOf(target, x, y));
    DispatchPendingMessages();
}

void Click(TControl* target, int x, int y) {
    Press(target, x, y);
    Release(target, x, y);
}

void DoubleClick(TControl* target, int x, int y) {
    // No separate double-click event is sent: the input layer sees two full press and release
    // pairs.
    Click(target, x, y);
    Click(target, x, y);
}

void Drag(TControl* target, int x1, int y1, int x2, int y2, int steps) {
    Press(target, x1, y1);
    // Keeps the division below from dividing by zero; zero or negative steps give a single move
    // straight to the end point.
    if (steps < 1) steps = 1;
    // The 64-bit difference avoids int overflow; division truncates, yet the last step is exact:
    // 10 to 21 in 4 steps gives 12, 15, 18, 21.
    auto step = [&](int from, int to, int i) { return static_cast<int>(from + (int64_t(to) - from) * i / steps); };
    for (int i = 1; i <= steps; ++i) MoveTo(target, step(x1, x2, i), step(y1, y2, i));
    Release(target, x2, y2);
}

void Wheel(TControl* target, int x, int y, int notches) {
    WinInput::MouseWheel(notches, ScreenOf(target, x, y));
    DispatchPendingMessages();
}

void ResizeForm(TControl* form, int width, int height) {
    auto* win = dynamic_cast<TWinControl*>(form);
    // A null form or one that is not a TWinControl is silently ignored.
    if (!win) return;
    WinInput::NativeResized(GetTopLevel(win->Handle()), width, height);
    DispatchPendingMessages();
}
}  // namespace TestInput

bool SaveFormPng(TControl* form, const std::string& path) {
    auto* win = dynamic_cast<TWinControl*>(form);
    if (!win) return false;
    return SaveWindowPng(GetTopLevel(win->Handle()), path);
}
