// The one path from what the person did to window messages: keys with their key data and key
// state, characters, the mouse with capture, double clicks, enter and leave notices, the wheel.
#include <algorithm>
#include <cstdlib>

#include "platform/win/Input.h"
#include "platform/win/WinInternal.h"

namespace {
constexpr uint32_t DoubleClickMs = 500;
constexpr int DoubleClickDistance = 4;

// A scan code per key, as a keyboard of the classic layout reports it; any fixed value would do.
int ScanCode(int vk) {
    static const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const int letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                       0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // The table is in alphabetical order: 'C' is index 2 and gives 0x2E.
    if (vk >= 'A' && vk <= 'Z') return letterScan[vk - letters[0]];
    // '1' to '9' run from 0x02 to 0x0A. '0' comes after '9' on the keyboard, at 0x0B, so it has a
    // case of its own below.
    if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
    if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
    switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_SPACE: return 0x39;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    // Both sides share one code here, unlike Shift; the extended bit from Extended tells the right
    // key from the left.
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_OEM_102: return 0x56;
    // The mask keeps the value inside the eight bits that KeyData reserves for it. Code 0 gives 0,
    // which Char relies on for its plain key data.
    default: return vk & 0x7F;
    }
}

bool Extended(int vk) {
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR:
    case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN:
    case VK_APPS: case VK_DIVIDE: case VK_NUMLOCK:
        return true;
    default:
        return false;
    }
}

// Shift, Ctrl and Alt come as either side or as the plain code (taken as the left key); the plain
// code is down while either side is.
struct TModifier { int Generic, Left, Right; };
// Returns null for a key that is not a modifier; ApplyKey then keeps the key's own code.
const TModifier* ModifierOf(int vk) {
    static const TModifier mods[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                     {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                     {VK_MENU, VK_LMENU, VK_RMENU}};
    for (const TModifier& m : mods)
        if (vk == m.Generic || vk == m.Left || vk == m.Right) return &m;
    return nullptr;
}

void SetKey(int vk, bool down) {
    TWinState& s = Win();
    // The toggle flips only on the change from up to down, so auto-repeat of a held Caps Lock does
    // not switch it back and forth.
    if (down && !s.KeyDown[vk]) s.KeyToggle[vk] ^= 1;
    s.KeyDown[vk] = down;
}

// Updates the key table for a press or release; returns the code the message carries and the
// side key whose state it was.
int ApplyKey(int vk, bool down, int* physical, bool* wasDown) {
    TWinState& s = Win();
    // Keeps the code within 0..255, as it indexes the key tables.
    vk &= 0xFF;
    if (const TModifier* m = ModifierOf(vk)) {
        int side = vk == m->Right ? m->Right : m->Left;
        *physical = side;
        *wasDown = s.KeyDown[side] != 0;
        SetKey(side, down);
        // The plain code is worked out from both sides: with both Shift keys held, letting go of
        // one leaves VK_SHIFT down.
        SetKey(m->Generic, s.KeyDown[m->Left] || s.KeyDown[m->Right]);
        return m->Generic;
    }
    *physical = vk;
    *wasDown = s.KeyDown[vk] != 0;
    SetKey(vk, down);
    return vk;
}

LPARAM KeyData(int physical, bool alt, bool previous, bool up) {
    // The low word is the repeat count, fixed at 1, and the scan code starts at bit 16. A first
    // press of the left arrow gives 0x014B0001: count 1, scan code 0x4B, extended bit 24.
    uint32_t data = 1u | (static_cast<uint32_t>(ScanCode(physical)) << 16);
    if (Extended(physical)) data |= 1u << 24;
    if (alt) data |= 1u << 29;
    if (previous) data |= 1u << 30;
    if (up) data |= 1u << 31;
    return static_cast<LPARAM>(data);
}

void DeliverKey(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TWinState& s = Win();
    HWND focus = s.Focus;
    // Without a focused window the key goes nowhere, but the callers have already updated the key
    // table.
    if (!Alive(focus)) return;
    TMessage m{msg, wParam, lParam, 0};
    // The preview hook sees the key first and swallows it by returning true. It may also destroy
    // the window, hence the second Alive check.
    if (s.KeyPreview && s.KeyPreview(focus, m)) return;
    if (Alive(focus)) SendMessageTo(focus, m);
}

bool AltWithoutCtrl() { return Win().KeyDown[VK_MENU] && !Win().KeyDown[VK_CONTROL]; }

WPARAM MouseKeys() {
    TWinState& s = Win();
    WPARAM mk = 0;
    // MouseButton updates the button state before it sends, so a press message includes its own
    // button and a release message does not.
    if (s.Buttons[0]) mk |= MK_LBUTTON;
    if (s.Buttons[1]) mk |= MK_RBUTTON;
    if (s.Buttons[2]) mk |= MK_MBUTTON;
    if (s.KeyDown[VK_SHIFT]) mk |= MK_SHIFT;
    if (s.KeyDown[VK_CONTROL]) mk |= MK_CONTROL;
    return mk;
}

TPoint ScreenToClientOf(HWND w, TPoint screen) {
    ScreenToClient(w, &screen);
    return screen;
}

bool InClient(HWND w, TPoint screen) {
    // Borders and scroll bars lie outside the client rectangle, so points on them give false.
    TPoint c = ScreenToClientOf(w, screen);
    TRect r;
    GetClientRect(w, &r);
    return r.Contains(c);
}

void SetHover(HWND hover) {
    TWinState& s = Win();
    if (s.Hover == hover) return;
    HWND old = s.Hover;
    // Stored before the leave notice. If that handler changes the hover again, the enter notice
    // for this window is left out, as it would be out of date.
    s.Hover = hover;
    if (Alive(old)) SendMessage(old, CM_MOUSELEAVE, 0, 0);
    if (Alive(hover) && s.Hover == hover) SendMessage(hover, CM_MOUSEENTER, 0, 0);
}

// While a window has the capture only it counts as entered, and only while the pointer is on it.
void UpdateHover(HWND hit) {
    HWND capture = Win().Capture;
    // A pointer over a child of the capturing window counts as being on the capturing window,
    // because the hit is replaced by it.
    if (capture) hit = hit && IsAncestorOrSelf(capture, hit) ? capture : nullptr;
    SetHover(hit);
}

// Rows follow the button numbers of MouseButton (0 left, 1 right, 2 middle); columns are press,
// release and double click.
const uint32_t ButtonMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                       {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                       {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
// Buttons also have entries in the key table, which is how GetKeyState can report them.
const int ButtonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
}  // namespace

int16_t GetKeyState(int vk) {
    const TWinState& s = Win();
    vk &= 0xFF;
    // Bit 15 makes the 16-bit result negative while the key is down; bit 0 is the toggle state.
    return static_cast<int16_t>((s.KeyDown[vk] ? 0x8000 : 0) | (s.KeyToggle[vk] & 1));
}

// Reads the same table as GetKeyState, without the toggle bit, so it knows only what has been fed
// through WinInput.
int16_t GetAsyncKeyState(int vk) { return static_cast<int16_t>(Win().KeyDown[vk & 0xFF] ? 0x8000 : 0); }

int SetCursor(int cursorCode) {
    TWinState& s = Win();
    int old = s.CursorCode;
    s.CursorCode = cursorCode;
    // The backend is called only on a change, since MouseMove can set the same cursor again and
    // again.
    if (old != cursorCode && Backend()) Backend()->SetCursorShape(cursorCode);
    return old;
}

int GetCursorCode() { return Win().CursorCode; }

BOOL GetCursorPos(TPoint* p) {
    if (!p) return FALSE;
    *p = Win().MousePos;
    return TRUE;
}

BOOL GetScreenRect(TPoint point, TRect* rect) {
    // Without a backend, or when it can't tell, the caller gets an empty rectangle and FALSE.
    if (!rect) return FALSE;
    *rect = Backend() ? Backend()->ScreenRect(point) : TRect{};
    if (rect->Width() > 0 && rect->Height() > 0) return TRUE;
    *rect = TRect{};
    return FALSE;
}

int GetSystemMetrics(int index) {
    TRect primary;
    GetScreenRect(Point(0, 0), &primary);
    switch (index) {
    case SM_CXSCREEN: return primary.Width();
    case SM_CYSCREEN: return primary.Height();
    // Also the result for a screen size when the display's rectangle is unknown, as `primary` is
    // then empty.
    default: return 0;
    }
}

namespace WinInput {
void KeyDown(int vk, bool repeat) {
    TWinState& s = Win();
    int physical = 0;
    bool wasDown = false;
    int code = ApplyKey(vk, true, &physical, &wasDown);
    // Read after the update, so the press of Alt itself already carries the Alt bit.
    bool alt = s.KeyDown[VK_MENU] != 0;
    LPARAM data = KeyData(physical, alt, wasDown || repeat, false);
    // Kept for Char, whose message repeats the key data of the key-down that produced it.
    s.LastKeyData = data;
    s.LastKeyWasDown = true;
    // AltGr is Ctrl and Alt together: an ordinary key-down that still carries the Alt bit.
    DeliverKey(AltWithoutCtrl() ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(code), data);
}

void KeyUp(int vk) {
    TWinState& s = Win();
    // Read before the release, so the key-up of Alt still carries the Alt bit.
    bool alt = s.KeyDown[VK_MENU] != 0;
    bool sys = AltWithoutCtrl();   // judged before the release, so letting go of Alt is a system key-up
    int physical = 0;
    bool wasDown = false;
    int code = ApplyKey(vk, false, &physical, &wasDown);
    s.LastKeyWasDown = false;
    DeliverKey(sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(code), KeyData(physical, alt, true, true));
}

void Char(uint8_t ch) {
    TWinState& s = Win();
    bool alt = s.KeyDown[VK_MENU] != 0;
    // A character without a key held before it gets plain data: count 1, scan code 0.
    LPARAM data = s.LastKeyWasDown ? s.LastKeyData : KeyData(0, false, false, false);
    // The Alt bit is set from the present state, as Alt may have changed since the stored
    // key-down.
    data = alt ? (data | (LPARAM{1} << 29)) : (data & ~(LPARAM{1} << 29));
    DeliverKey(AltWithoutCtrl() ? WM_SYSCHAR : WM_CHAR, ch, data);
}

int TranslateControlChar(int vk) {
    const TWinState& s = Win();
    // Ctrl together with Alt does not count as Ctrl, so AltGr with a letter gives -1 and the
    // character is left to the layout.
    bool ctrl = s.KeyDown[VK_CONTROL] && !s.KeyDown[VK_MENU];
    switch (vk) {
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 127 : 8;
    case VK_ESCAPE: return 27;
    case VK_TAB: return ctrl ? -1 : 9;
    default: break;
    }
    if (ctrl && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    return -1;
}

void MouseMove(TPoint screen, HWND overTop) {
    TWinState& s = Win();
    s.MousePos = screen;
    s.MouseKnown = true;
    // While a scroll bar is being dragged, moves go to it alone: no hover change and no mouse
    // message.
    if (s.Track.Wnd) {
        ScrollTrackMove(screen);
        return;
    }
    HWND hit = HitTestScreen(screen, overTop);
    UpdateHover(hit);
    // A window with the capture gets the move wherever the pointer is, so its client coordinates
    // may be negative or past its size.
    HWND target = s.Capture ? s.Capture : hit;
    if (!Alive(target)) return;
    if (!s.Capture) {
        if (!InClient(target, screen)) {
            SetCursor(crArrow);   // bevels and scroll bars
            return;
        }
        // Sent only without a capture, so the cursor's shape holds during a drag. The handler may
        // destroy the window, hence the check after it.
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (!Alive(target)) return;
    }
    TPoint c = ScreenToClientOf(target, screen);
    SendMessage(target, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(c.X, c.Y));
}

void MouseButton(int button, bool down, TPoint screen, HWND overTop) {
    TWinState& s = Win();
    if (button < 0 || button > 2) return;
    // A button at a position not yet reported is preceded by a move, so hover and cursor are up to
    // date before the press is handled.
    if (!s.MouseKnown || !(s.MousePos == screen)) MouseMove(screen, overTop);
    if (s.Buttons[button] == down && !down) return;   // a release we never saw pressed
    s.Buttons[button] = down;
    s.KeyDown[ButtonKeys[button]] = down;
    if (s.Track.Wnd) {
        // Only the button that started the drag ends it; the others are recorded in the state
        // above but send no message.
        if (!down && button == s.Track.Button) ScrollTrackRelease();
        UpdateHover(HitTestScreen(screen, overTop));
        return;
    }
    HWND hit = HitTestScreen(screen, overTop);
    HWND target = s.Capture ? s.Capture : hit;
    if (!Alive(target)) return;
    if (down) {
        // A press activates its form first, as the desktop does.
        HWND top = TopOf(target);
        if (s.Active != top) ActivateTop(top, nullptr, false);
        if (!Alive(target)) return;
        // Handlers run by the activation may have taken the capture, so the target is chosen
        // again.
        target = s.Capture ? s.Capture : target;
    }
    if (!s.Capture && !InClient(target, screen)) {
        if (down) {
            TPoint o = OuterOriginInSurface(target);
            HWND top = TopOf(target);
            // Turns the screen point into one relative to the target's outer corner: screen 130,
            // form at 100 and target 20 inside it give 10.
            TPoint outer{screen.X - top->Bounds.Left - o.X, screen.Y - top->Bounds.Top - o.Y};
            int bar = ScrollBarHit(target, outer);
            // A negative result means that no scroll bar was hit. Such a press, like any release
            // outside the client area, sends nothing.
            if (bar >= 0) ScrollTrackPress(target, bar, outer, button);
        }
        return;
    }
    TPoint c = ScreenToClientOf(target, screen);
    uint32_t msg = ButtonMessages[button][1];
    if (down) {
        uint32_t now = Now();
        // The unsigned difference stays right when the clock wraps. Both limits are inclusive and
        // the distance is taken per axis, so a press 4 px off in both directions still counts.
        bool twice = s.ClickWnd == target && s.ClickButton == button && now - s.ClickTime <= DoubleClickMs &&
                     std::abs(screen.X - s.ClickPos.X) <= DoubleClickDistance &&
                     std::abs(screen.Y - s.ClickPos.Y) <= DoubleClickDistance;
        if (twice && (target->ClassStyle & CS_DBLCLKS)) {
            msg = ButtonMessages[button][2];
            s.ClickWnd = nullptr;   // a third press starts over
        } else {
            // A window without CS_DBLCLKS also comes here on a quick second press and gets an
            // ordinary one.
            msg = ButtonMessages[button][0];
            s.ClickWnd = target;
            s.ClickButton = button;
            s.ClickTime = now;
            s.ClickPos = screen;
        }
    }
    SendMessage(target, msg, MouseKeys(), MAKELPARAM(c.X, c.Y));
    // The release handler may have given up the capture or moved windows, so the hover is worked
    // out again without waiting for the next move.
    if (!down) UpdateHover(HitTestScreen(screen, overTop));
}

void MouseWheel(int notches, TPoint screen, HWND overTop) {
    TWinState& s = Win();
    if (!s.MouseKnown || !(s.MousePos == screen)) MouseMove(screen, overTop);
    HWND focus = s.Focus;
    if (!Alive(focus) || notches == 0) return;
    // The delta travels in a 16-bit half of wParam: 2 notches give 240, while 300 would give 36000
    // and is held at 32767.
    int delta = std::clamp(notches * 120, -32768, 32767);
    // The position stays in screen coordinates here, unlike in the button and move messages.
    SendMessage(focus, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), delta), MAKELPARAM(screen.X, screen.Y));
}

void MouseLeftApp() {
    SetHover(nullptr);
    // Makes the next button or wheel event send a move first, even at the same position, so the
    // hover cleared above is set again.
    Win().MouseKnown = false;
}

void NativeMoved(HWND topLevel, TPoint screen) {
    if (!Alive(topLevel) || topLevel->Parent) return;
    TRect& b = topLevel->Bounds;
    // A report of the position already held ends here, so it sends no second WM_MOVE.
    if (b.Left == screen.X && b.Top == screen.Y) return;
    b = Bounds(screen.X, screen.Y, b.Width(), b.Height());
    TRect c = ClientRectInOuter(topLevel);
    // WM_MOVE carries the client area's corner, so the client's offset within the outer rectangle
    // is added.
    SendMessage(topLevel, WM_MOVE, 0, MAKELPARAM(screen.X + c.Left, screen.Y + c.Top));
}

void NativeResized(HWND topLevel, int width, int height) {
    if (!Alive(topLevel) || topLevel->Parent) return;
    const TRect& b = topLevel->Bounds;
    // Clamped before the comparison, so a repeated report of an oversized window matches the
    // bounds already taken and changes nothing.
    width = std::clamp(width, 0, TSurface::MaxWindowSide);
    height = std::clamp(height, 0, TSurface::MaxWindowSide);
    if (b.Width() == width && b.Height() == height) return;
    SetWindowPos(topLevel, Bounds(b.Left, b.Top, width, height));
}
}  // namespace WinInput
