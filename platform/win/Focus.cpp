// Keyboard focus, the active top-level window and mouse capture.
#include "platform/win/Input.h"
#include "platform/win/WinInternal.h"

namespace {
bool CanTakeFocus(HWND w) { return Alive(w) && IsVisibleChain(w) && IsEnabledChain(w) && !w->Destroying; }

HWND PickNextActive(HWND except) {
    const auto& tops = Win().TopLevels;
    // Searches from the end of the list and takes the first window that could hold the focus, or
    // none.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (*it != except && CanTakeFocus(*it)) return *it;
    return nullptr;
}
}  // namespace

HWND SetFocus(HWND wnd) {
    TWinState& s = Win();
    HWND old = s.Focus;
    if (!wnd) {
        if (!old) return nullptr;
        s.Focus = nullptr;
        if (Alive(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    // Null is returned both for a refusal and when nothing had the focus before, so a caller who
    // must know asks GetFocus.
    if (!CanTakeFocus(wnd)) return nullptr;
    if (old == wnd) return old;
    HWND top = TopOf(wnd);
    if (s.Active != top) {
        // Passing wnd as the target stops ActivateTop from placing the focus itself. Its messages
        // run handlers that may hide or destroy wnd or move the focus, so both are read again
        // afterwards.
        ActivateTop(top, wnd, false);
        if (!CanTakeFocus(wnd)) return nullptr;
        old = s.Focus;
        if (old == wnd) return old;
    }
    // The focus has moved before either notice goes out, so both handlers see the new owner.
    s.Focus = wnd;
    if (Alive(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed wnd; WM_SETFOCUS would
    // then announce something no longer true.
    if (s.Focus != wnd || !Alive(wnd)) return old;
    SendMessage(wnd, WM_SETFOCUS, Alive(old) ? reinterpret_cast<WPARAM>(old) : 0, 0);
    return old;
}

HWND GetFocus() { return Win().Focus; }

// A non-null focusTarget means that the caller sets the focus afterwards. With fromNative the
// desktop has already activated the window, so the backend is not asked to do it again.
void ActivateTop(HWND top, HWND focusTarget, bool fromNative) {
    TWinState& s = Win();
    if (!Alive(top)) return;
    top = TopOf(top);
    if (s.Active == top || !CanTakeFocus(top)) return;
    HWND old = s.Active;
    // Remembered so that the window gets its focus back in the same control when it is next
    // activated.
    if (Alive(old) && s.Focus && IsAncestorOrSelf(old, s.Focus)) old->LastFocus = s.Focus;
    // Set before any message goes out, so a handler that calls SetFocus inside this window does
    // not start a second activation.
    s.Active = top;
    BringWindowToTop(top);
    if (!fromNative && top->NativeCreated && Backend()) Backend()->NativeActivate(top);
    if (Alive(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    if (s.Active != top || !Alive(top)) return;   // the handler activated another window
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, Alive(old) ? reinterpret_cast<LPARAM>(old) : 0);
    if (s.Active != top || !Alive(top) || focusTarget) return;
    if (s.Focus && IsAncestorOrSelf(top, s.Focus)) return;   // the window placed its focus itself
    HWND want = top->LastFocus;
    // The remembered control may since have been destroyed, hidden, disabled or moved to another
    // form; the form itself then takes the focus.
    if (!CanTakeFocus(want) || TopOf(want) != top) want = top;
    SetFocus(want);
}

void ActivateNextAfter(HWND gone) {
    TWinState& s = Win();
    if (HWND next = PickNextActive(gone)) {
        ActivateTop(next, nullptr, false);
        return;
    }
    HWND old = s.Active;
    s.Active = nullptr;
    // With no successor the window is told that it lost activation, unless it is already being
    // destroyed.
    if (Alive(old) && old == gone && !old->Destroying) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    if (s.Focus && Alive(gone) && IsAncestorOrSelf(gone, s.Focus)) SetFocus(nullptr);
}

HWND SetActiveWindow(HWND topLevel) {
    HWND old = Win().Active;
    if (!Alive(topLevel)) return old;
    ActivateTop(topLevel, nullptr, false);
    return old;
}

HWND GetActiveWindow() { return Win().Active; }

void FocusLeavingWindow(HWND w) {
    TWinState& s = Win();
    if (!s.Focus || !IsAncestorOrSelf(w, s.Focus)) return;
    HWND target = w->Parent;
    while (target && !CanTakeFocus(target)) target = target->Parent;
    if (target && IsAncestorOrSelf(w, target)) target = nullptr;
    if (target) SetFocus(target);
    // Catches what the step above left behind: no ancestor could take the focus, or a handler put
    // it back inside w.
    if (s.Focus && IsAncestorOrSelf(w, s.Focus)) SetFocus(nullptr);
}

HWND SetCapture(HWND wnd) {
    TWinState& s = Win();
    HWND old = s.Capture;
    if (!wnd) {
        ReleaseCapture();
        return old;
    }
    if (!Alive(wnd) || old == wnd) return old;
    // Stored before the notice, so the old owner's handler already sees the new one.
    s.Capture = wnd;
    if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
    return old;
}

BOOL ReleaseCapture() {
    TWinState& s = Win();
    HWND old = s.Capture;
    if (!old) return TRUE;
    // Cleared first, so a handler that calls ReleaseCapture again finds nothing to release and
    // does not recurse.
    s.Capture = nullptr;
    if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Win().Capture; }

namespace WinInput {
void NativeActivate(HWND topLevel, bool active) {
    TWinState& s = Win();
    if (!Alive(topLevel)) return;
    if (active) {
        ActivateTop(topLevel, nullptr, true);
        return;
    }
    if (s.Active != topLevel) return;   // already moved on inside the application
    if (s.Focus && IsAncestorOrSelf(topLevel, s.Focus)) topLevel->LastFocus = s.Focus;
    s.Active = nullptr;
    SendMessage(topLevel, WM_ACTIVATE, WA_INACTIVE, 0);
    // Runs only if the handler activated nothing else; the focus is dropped after LastFocus was
    // saved, so a later activation can restore it.
    if (s.Active == nullptr && s.Focus && Alive(topLevel) && IsAncestorOrSelf(topLevel, s.Focus)) SetFocus(nullptr);
}

void NativeClose(HWND topLevel) {
    // Nothing is destroyed here; what becomes of the window is up to its WM_CLOSE handling.
    if (Alive(topLevel)) SendMessage(topLevel, WM_CLOSE, 0, 0);
}
}  // namespace WinInput
