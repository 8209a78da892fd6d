// Message record, message numbers, virtual-key codes and flag values of the window system.
#pragma once

#include <cstdint>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

// Defines the vocabulary that window procedures and their callers share: the message record, the
// packing of two 16-bit values into one parameter, and the numeric codes and flags. A sender fills
// Msg, WParam and LParam, and the receiver answers through Result. The values follow the Win32
// numbering where the names do, with the CM_ range placed far above WM_USER. Some enums are bit
// masks to be combined, others plain codes to be compared, and different sets reuse the same
// numbers.
KIV_API_BEGIN

using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// One record travels by reference through the whole handling of a message, so each handler sees
// the changes made by the one before. Result starts at 0, which is what an unhandled message
// returns.
struct TMessage {
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Bits 0 to 15, unsigned: 0x00020005 gives 5 here and 2 from HIWORD. Use the GET_ forms below for
// coordinates.
constexpr WORD LOWORD(uint64_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uint64_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The cast to a signed 16-bit type keeps negative coordinates: a low word of 0xFFFF comes out as
// -1, not 65535. That matters for points left of or above the origin.
constexpr int16_t GET_X_LPARAM(LPARAM v) { return static_cast<int16_t>(v & 0xFFFF); }
constexpr int16_t GET_Y_LPARAM(LPARAM v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
// Each half is masked first, so a negative low part cannot spill into the high one: (-1, 2) packs
// to 0x0002FFFF, and the GET_ functions return -1 and 2. Going through uint32_t leaves the upper
// 32 bits zero. Values beyond 16 bits lose their high bits.
constexpr LPARAM MAKELPARAM(int lo, int hi) { return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16))); }
// Same packing for the unsigned parameter.
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16))); }

enum : uint32_t {
    WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018, WM_ACTIVATEAPP = 0x001C, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
    WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_GETDLGCODE = 0x0087,
    // The WM_SYS forms sit exactly 4 above their plain partners, for key down, key up and
    // character alike.
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
    // The mouse messages from WM_MOUSEMOVE to WM_MOUSEWHEEL are consecutive, 0x0200 to 0x020A;
    // WM_CAPTURECHANGED lies outside that run.
    WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A, WM_CAPTURECHANGED = 0x0215,
    WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
    WM_USER = 0x0400,
    // Component-library notices.
    CM_BASE = 0xB000, CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_ENABLEDCHANGED = CM_BASE + 3,
    CM_COLORCHANGED = CM_BASE + 4, CM_FONTCHANGED = CM_BASE + 5, CM_CURSORCHANGED = CM_BASE + 6,
    CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_PARENTFONTCHANGED = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
    CM_DIALOGKEY = CM_BASE + 12, CM_DIALOGCHAR = CM_BASE + 13, CM_FOCUSCHANGED = CM_BASE + 15,
    // Not in numeric order: CM_TEXTCHANGED is 18, below its neighbours. Each value is written out,
    // so the order of the lines carries no meaning.
    CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20, CM_TEXTCHANGED = CM_BASE + 18,
    CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27, CM_WANTSPECIALKEY = CM_BASE + 30,
};
// Pins the arithmetic: 0xB000 is 45056, and 45056 + 20 = 45076. Moving CM_BASE stops the build
// here.
static_assert(CM_MOUSELEAVE == 45076);

// Mouse key state in wParam of mouse messages.
enum : uint32_t { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10 };

// Dialog codes (WM_GETDLGCODE).
enum : int { DLGC_WANTARROWS = 1, DLGC_WANTTAB = 2, DLGC_WANTALLKEYS = 4, DLGC_HASSETSEL = 8,
             DLGC_WANTCHARS = 0x80, DLGC_BUTTON = 0x2000 };

// Scroll bars.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
// Vertical and horizontal names share values, so one handler can serve both directions; which bar
// is meant must come from the message, WM_VSCROLL or WM_HSCROLL.
enum : int { SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
             SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
             SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8 };
// SIF_ALL is 1 + 2 + 4 + 16 = 23. SIF_DISABLENOSCROLL is left out because it asks for a behaviour
// and selects no field.
enum : uint32_t { SIF_RANGE = 1, SIF_PAGE = 2, SIF_POS = 4, SIF_DISABLENOSCROLL = 8, SIF_TRACKPOS = 16,
                  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS };
struct SCROLLINFO {
    // Seven fields of 4 bytes each make 28; a change to the fields must change this number too.
    uint32_t cbSize = 28;
    uint32_t fMask = 0;
    int32_t nMin = 0;
    int32_t nMax = 0;
    uint32_t nPage = 0;
    int32_t nPos = 0;
    int32_t nTrackPos = 0;
};

// Window styles.
enum : uint32_t { WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_VISIBLE = 0x10000000,
                  WS_CHILD = 0x40000000, WS_POPUP = 0x80000000, WS_BORDER = 0x00800000,
                  // WS_CAPTION is two bits and contains WS_BORDER (0x00C00000 includes
                  // 0x00800000). Test it by comparing the masked value with WS_CAPTION, since a
                  // plain nonzero test is also true for a mere border.
                  WS_TABSTOP = 0x00010000, WS_DISABLED = 0x08000000, WS_CAPTION = 0x00C00000,
                  WS_CLIPCHILDREN = 0x02000000, WS_CLIPSIBLINGS = 0x04000000,
                  WS_THICKFRAME = 0x00040000 };   // a top-level window the user may resize
enum : uint32_t { WS_EX_TOPMOST = 0x00000008, WS_EX_CLIENTEDGE = 0x00000200 };
// The same number as WS_EX_TOPMOST: class, extended and ordinary style bits belong in separate
// fields and must not be mixed.
enum : uint32_t { CS_DBLCLKS = 0x0008 };

// Plain codes, not flags; compare them for equality.
enum : int { SW_HIDE = 0, SW_SHOW = 5, SW_SHOWNOACTIVATE = 4 };

// WM_SETCURSOR: hit-test code in the low word of lParam (the mouse message in the high word).
enum : int { HTNOWHERE = 0, HTCLIENT = 1 };

// WM_ACTIVATE: wParam.
enum : int { WA_INACTIVE = 0, WA_ACTIVE = 1 };

// Virtual-key codes.
enum : int {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
    VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    // The names without a value count on from VK_F1, which puts VK_F12 at 0x7B. Inserting a name
    // in between would shift all that follow.
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    // The left and right codes are distinct from VK_SHIFT, VK_CONTROL and VK_MENU, so a test for
    // one does not match the other.
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};
// Letters and digits are their ASCII capitals and digits ('A' = 65, '0' = 48).

// Clipboard formats.
enum : uint32_t { CF_TEXT = 1 };

// Cursor codes of the component library.
enum : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
             crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
             crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crHandPoint = -21 };

KIV_API_END
