// The window system: a tree of windows with Z order, messages, focus, capture, caret, scroll bars,
// timers, key state, painting. One typed path turns backend input into messages (Input.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/SysColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"

KIV_API_BEGIN

class TWindow;
using HWND = TWindow*;

// Whoever owns a window receives its messages here (the component model's controls do).
class IWindowProc {
public:
    virtual ~IWindowProc() = default;
    virtual void WindowProc(HWND wnd, TMessage& msg) = 0;
};

// Non-client bevel around the client area: none, or the classic tile (two pixels: outer lowered,
// inner raised), or a single flat line.
enum class TNonClientBevel { NoBevel, Tile, Single, Sunken3D };

struct TCreateWindowParams {
    HWND Parent = nullptr;        // nullptr: a top-level window (a form), shown in its own native window
    IWindowProc* Proc = nullptr;
    uint32_t Style = 0;           // WS_*
    uint32_t ExStyle = 0;         // WS_EX_*
    uint32_t ClassStyle = 0;      // CS_DBLCLKS
    // Outer rectangle in the parent's client coordinates. A top-level window's rectangle is its
    // native window's content on the screen: the desktop adds its title bar and frame outside.
    TRect Bounds;
    std::string Caption;          // Windows-1252
    TNonClientBevel Bevel = TNonClientBevel::NoBevel;
};

HWND CreateWindowEx(const TCreateWindowParams& params); // sends no WM_CREATE; the caller is ready
BOOL DestroyWindow(HWND wnd);                           // children first; WM_DESTROY to each
BOOL IsWindow(HWND wnd);
// SW_SHOW also activates a top-level window; hiding the window with the focus moves the focus to
// its parent, hiding the active form activates the next one.
BOOL ShowWindow(HWND wnd, int cmd);
BOOL IsWindowVisible(HWND wnd);                         // it and all its ancestors are visible
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL IsWindowEnabled(HWND wnd);
// Outer rectangle in parent client coordinates. WM_MOVE and WM_SIZE follow when the position or
// the client size changed (also when a scroll bar or bevel appears or goes).
BOOL SetWindowPos(HWND wnd, const TRect& bounds);
BOOL BringWindowToTop(HWND wnd);                        // last among its siblings
HWND GetParent(HWND wnd);
HWND SetParent(HWND wnd, HWND parent);
HWND GetTopLevel(HWND wnd);
uint32_t GetWindowStyle(HWND wnd);
uint32_t GetWindowExStyle(HWND wnd);
void SetWindowStyle(HWND wnd, uint32_t style);
void SetWindowBevel(HWND wnd, TNonClientBevel bevel);
void SetWindowText(HWND wnd, const std::string& text);
std::string GetWindowText(HWND wnd);
IWindowProc* GetWindowProc(HWND wnd);

BOOL GetClientRect(HWND wnd, TRect* rect);               // (0, 0, client width, client height)
BOOL GetWindowRect(HWND wnd, TRect* rect);               // outer rectangle, screen coordinates
BOOL GetWindowBounds(HWND wnd, TRect* rect);             // as SetWindowPos placed it (parent client coordinates)
BOOL ClientToScreen(HWND wnd, TPoint* p);
BOOL ScreenToClient(HWND wnd, TPoint* p);
HWND WindowFromPoint(TPoint screen);                     // topmost visible window under a screen point
HWND ChildWindowFromPoint(HWND parent, TPoint client);

LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
void SendMessageTo(HWND wnd, TMessage& msg);             // the record itself, result filled in
BOOL PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND wnd, TMessage& msg);          // the end of every window procedure chain
// Runs posted messages, due timers and pending paints until none is left (no input is pumped).
void DispatchPendingMessages();
void PostQuitMessage(int code);
bool QuitPosted();
// Milliseconds until the next timer or caret blink is due (-1: nothing pending), for the input wait.
// 0 while posted messages or paints are waiting.
int MillisecondsUntilNextEvent();
// The clock time (the backend's NowMs) of the next timer tick, caret blink or scroll-bar repeat;
// false when none is pending. A virtual clock steps from one to the next.
bool NextClockEventDue(uint32_t* due);
// Drops every window, timer, posted message, the caret, focus, capture, key and mouse state
// without sending anything (test fixtures start from here). The key preview hook stays.
void ResetWindowSystem();

// Called before a key message (WM_KEYDOWN, WM_CHAR, ...) goes to the focused window; answering
// true consumes it. The component model installs one to offer dialog keys (Tab) to the form first.
using TKeyPreview = bool (*)(HWND focus, TMessage& msg);
TKeyPreview SetKeyPreview(TKeyPreview hook);              // returns the hook it replaces

HWND SetFocus(HWND wnd);                                 // WM_KILLFOCUS to the old, then WM_SETFOCUS
HWND GetFocus();
HWND SetActiveWindow(HWND topLevel);                     // WM_ACTIVATE (WA_INACTIVE 0 / WA_ACTIVE 1)
HWND GetActiveWindow();
HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();                                   // WM_CAPTURECHANGED to the window losing it
HWND GetCapture();

// Painting: a window DC draws into its top-level window's surface, clipped to the part of the
// client area that is visible (inside its ancestors and not covered by later siblings or their
// descendants, nor by its own children).
HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
struct PAINTSTRUCT { HDC hdc = nullptr; BOOL fErase = 0; TRect rcPaint; };
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL erase); // nullptr: the whole client area
BOOL ValidateRect(HWND wnd, const TRect* rect);
// The whole client area waits for WM_PAINT: whatever is drawn on it now, its next paint draws
// over. FALSE for an empty client area.
BOOL IsClientAreaInvalid(HWND wnd);
// A stamp that changes whenever the pixels the window's visible client area shows may have
// changed: anything drawn through one of its DCs, or a change of any window's place, size,
// visibility or stacking, or of a top-level surface. While it stays the same, the window shows
// the pixels it showed when it was read, so a painter that keeps its own copy of them need copy
// again only what it changed. Stamps only grow, and destroying a window is such a change, so a
// window never has a stamp read from one destroyed before it. 0 for no window.
// (Pixels written straight into GetWindowSurface's surface are not seen.)
uint64_t GetClientPixelsVersion(HWND wnd);
BOOL UpdateWindow(HWND wnd);                             // WM_PAINT at once when invalid
BOOL RedrawWindow(HWND wnd);                             // non-client area, client and children at once
TSurface* GetWindowSurface(HWND topLevel);               // the composed picture of a top-level window

// The system caret: one per application, blinking, drawn over its window.
BOOL CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(TPoint* p);
BOOL ShowCaret(HWND wnd);
BOOL HideCaret(HWND wnd);
struct TCaretState { HWND Window = nullptr; TPoint Pos; int Width = 0; int Height = 0; int ShowCount = 0; bool BlinkOn = false; };
TCaretState GetCaretState();                              // for tests
// Where the caret shows on a top-level window's surface right now (clipped to the visible client
// area of its window); empty while it is hidden, blinked off or on another window. Backends
// invert these pixels over the presented surface: the caret is never drawn into the surface.
std::vector<TRect> GetCaretSurfaceRects(HWND topLevel);
constexpr uint32_t CaretBlinkMs = 500;

// Scroll bars of a window with WS_HSCROLL / WS_VSCROLL. Page 0 lets the position reach nMax.
// The position is kept inside the range; a bar with an empty range is hidden, or shown disabled
// when SIF_DISABLENOSCROLL was given.
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* info, BOOL redraw); // returns the new position
BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* info);
int GetScrollPos(HWND wnd, int bar);
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);
BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL ShowScrollBar(HWND wnd, int bar, BOOL show);
constexpr int ScrollBarSize = 16;                        // width of a vertical bar, height of a horizontal one
// A held arrow or track repeats its code after the delay, then at the interval, on the clock.
constexpr uint32_t ScrollRepeatDelayMs = 400;
constexpr uint32_t ScrollRepeatIntervalMs = 50;

// Timers: WM_TIMER with the id in wParam every `elapse` ms of the clock.
uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t elapseMs, void* callback);
BOOL KillTimer(HWND wnd, uintptr_t id);
uint32_t GetTickCount();                                 // the platform clock in ms

// Key state: high bit (negative) while down; low bit toggles with each press.
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);

// Cursors: the window under the pointer answers WM_SETCURSOR; SetCursor shows a cursor code.
int SetCursor(int cursorCode);
int GetCursorCode();
BOOL GetCursorPos(TPoint* p);

// Screens: the rectangle of the display that shows a screen point, or of the primary display
// when none does (FALSE, and an empty rectangle, when the backend cannot tell); and the primary
// display's width and height as system metrics (0 when unknown).
BOOL GetScreenRect(TPoint point, TRect* rect);
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// Message beep and the like are not provided.

KIV_API_END
