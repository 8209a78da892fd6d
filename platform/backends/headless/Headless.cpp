// The headless backend: a virtual clock, and the input driver acting as a person on a US keyboard.
#include "platform/backends/headless/Headless.h"

#include <algorithm>

#include "platform/win/Input.h"

namespace {
// The modifier masks of the component model (ssShift, ssAlt, ssCtrl).
constexpr unsigned ShiftMask = 1, AltMask = 2, CtrlMask = 4;

struct TUsKey {
    int Vk = 0;
    bool Shift = false;
};

// The key (and Shift) a US layout types a character with; Vk 0 when it has none.
TUsKey UsKeyFor(unsigned char ch) {
    if (ch >= 'a' && ch <= 'z') return {ch - 'a' + 'A', false};
    if (ch >= 'A' && ch <= 'Z') return {ch, true};
    if (ch >= '0' && ch <= '9') return {ch, false};
    static const struct { char Ch; int Vk; bool Shift; } table[] = {
        {' ', VK_SPACE, false},     {'!', '1', true},           {'@', '2', true},
        {'#', '3', true},           {'$', '4', true},           {'%', '5', true},
        {'^', '6', true},           {'&', '7', true},           {'*', '8', true},
        {'(', '9', true},           {')', '0', true},           {'-', VK_OEM_MINUS, false},
        {'_', VK_OEM_MINUS, true},  {'=', VK_OEM_PLUS, false},  {'+', VK_OEM_PLUS, true},
        {'[', VK_OEM_4, false},     {'{', VK_OEM_4, true},      {']', VK_OEM_6, false},
        {'}', VK_OEM_6, true},      {'\\', VK_OEM_5, false},    {'|', VK_OEM_5, true},
        {';', VK_OEM_1, false},     {':', VK_OEM_1, true},      {'\'', VK_OEM_7, false},
        {'"', VK_OEM_7, true},      {'`', VK_OEM_3, false},     {'~', VK_OEM_3, true},
        {',', VK_OEM_COMMA, false}, {'<', VK_OEM_COMMA, true},  {'.', VK_OEM_PERIOD, false},
        {'>', VK_OEM_PERIOD, true}, {'/', VK_OEM_2, false},     {'?', VK_OEM_2, true},
    };
    for (const auto& k : table)
        if (static_cast<unsigned char>(k.Ch) == ch) return {k.Vk, k.Shift};
    return {};
}

// The printable character a US layout gives for a key, or -1.
int UsCharFor(int vk, bool shift) {
    for (int ch = 32; ch < 127; ++ch) {
        TUsKey k = UsKeyFor(static_cast<unsigned char>(ch));
        if (k.Vk == vk && k.Shift == shift) return ch;
    }
    return -1;
}

void Settle() { DispatchPendingMessages(); }

TPoint ScreenOf(HWND target, int x, int y) {
    TPoint p{x, y};
    ClientToScreen(target, &p);
    return p;
}

void PressAt(TPoint screen, int button) {
    // The window system moves the pointer there first when it is elsewhere.
    WinInput::MouseButton(button, true, screen);
    Settle();
}

void ReleaseAt(TPoint screen, int button) {
    WinInput::MouseButton(button, false, screen);
    Settle();
}
}  // namespace

THeadlessBackend::THeadlessBackend() { SetBackend(this); }

TRect THeadlessBackend::ScreenRect(TPoint point) {
    for (const TRect& screen : FScreens)
        if (screen.Contains(point)) return screen;
    return FScreens.empty() ? TRect{} : FScreens.front();
}

THeadlessBackend::~THeadlessBackend() {
    if (GetBackend() == this) SetBackend(nullptr);
}

std::string THeadlessBackend::PutClipboardText(const std::string& text) {
    if (!FClipboardFault.empty()) return FClipboardFault;
    SetClipboardText(text);
    return {};
}

TClipboardText THeadlessBackend::ReadClipboardText() {
    if (!FHasClipboard) return {};
    if (!FClipboardFault.empty()) return {true, {}, FClipboardFault};
    return {true, FClipboard, {}};
}

void THeadlessBackend::Advance(uint32_t ms) {
    uint32_t end = FNow + ms;
    DispatchPendingMessages();
    // Step the clock from one due event to the next so every tick arrives at its own time.
    uint32_t due = 0;
    while (NextClockEventDue(&due) && static_cast<int32_t>(end - due) >= 0) {
        if (static_cast<int32_t>(due - FNow) > 0) FNow = due;
        DispatchPendingMessages();
        // Should an event still be due (dispatching from deep inside a handler does nothing),
        // the clock moves on anyway rather than spinning.
        if (NextClockEventDue(&due) && static_cast<int32_t>(due - FNow) <= 0) {
            if (FNow == end) break;
            ++FNow;
        }
    }
    FNow = end;
    DispatchPendingMessages();
}

namespace TestInput {
void KeyDown(int vk) {
    WinInput::KeyDown(vk);
    Settle();
}

void KeyUp(int vk) {
    WinInput::KeyUp(vk);
    Settle();
}

void PressKey(int vk, unsigned shift, int repeats) {
    if (shift & ShiftMask) KeyDown(VK_SHIFT);
    if (shift & CtrlMask) KeyDown(VK_CONTROL);
    if (shift & AltMask) KeyDown(VK_MENU);
    for (int i = 0; i <= std::max(repeats, 0); ++i) {
        WinInput::KeyDown(vk, i > 0);
        Settle();
        // The character the key gives: control characters by the classic translation, printable
        // ones from the layout (none while Ctrl is held, as on the desktop).
        int ch = WinInput::TranslateControlChar(vk);
        if (ch < 0 && !(GetKeyState(VK_CONTROL) & 0x8000)) ch = UsCharFor(vk, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        if (ch >= 0) {
            WinInput::Char(static_cast<uint8_t>(ch));
            Settle();
        }
    }
    KeyUp(vk);
    if (shift & AltMask) KeyUp(VK_MENU);
    if (shift & CtrlMask) KeyUp(VK_CONTROL);
    if (shift & ShiftMask) KeyUp(VK_SHIFT);
}

void Type(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\r' || ch == '\n') {
            if (ch == '\n' && i > 0 && text[i - 1] == '\r') continue;
            PressKey(VK_RETURN);
        } else if (ch == '\t') {
            PressKey(VK_TAB);
        } else if (ch == '\b') {
            PressKey(VK_BACK);
        } else if (TUsKey k = UsKeyFor(ch); k.Vk) {
            PressKey(k.Vk, k.Shift ? ShiftMask : 0);
        } else {
            // Not on the keyboard: the character alone, as text input delivers it.
            WinInput::Char(ch);
            Settle();
        }
    }
}

void MoveToScreen(TPoint screen) {
    WinInput::MouseMove(screen);
    Settle();
}

void MoveTo(HWND target, int x, int y) { MoveToScreen(ScreenOf(target, x, y)); }
void Press(HWND target, int x, int y, int button) { PressAt(ScreenOf(target, x, y), button); }
void Release(HWND target, int x, int y, int button) { ReleaseAt(ScreenOf(target, x, y), button); }

void Click(HWND target, int x, int y) {
    Press(target, x, y);
    Release(target, x, y);
}

void DoubleClick(HWND target, int x, int y) {
    Click(target, x, y);
    Click(target, x, y);
}

void Drag(HWND target, int x1, int y1, int x2, int y2, int steps) {
    Press(target, x1, y1);
    steps = std::max(steps, 1);
    auto step = [&](int from, int to, int i) { return static_cast<int>(from + (int64_t(to) - from) * i / steps); };
    for (int i = 1; i <= steps; ++i) MoveTo(target, step(x1, x2, i), step(y1, y2, i));
    Release(target, x2, y2);
}

void Wheel(HWND target, int x, int y, int notches) {
    WinInput::MouseWheel(notches, ScreenOf(target, x, y));
    Settle();
}

void LeaveApp() {
    WinInput::MouseLeftApp();
    Settle();
}
}  // namespace TestInput

bool SaveWindowPng(HWND topLevel, const std::string& path) {
    TSurface* surface = GetWindowSurface(topLevel);
    if (!surface) return false;
    TSurface composed = *surface;
    for (const TRect& r : GetCaretSurfaceRects(topLevel))
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                composed.Pixels[static_cast<size_t>(y) * composed.Width + x] ^= 0xFFFFFF;
    return SavePng(composed, path);
}
