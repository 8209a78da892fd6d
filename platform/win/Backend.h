// The small interface a backend implements: native top-level windows, presenting their surfaces,
// cursor shape, clipboard text, the clock and the input pump.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Win.h"

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual void NativeCreate(HWND topLevel) = 0;       // at the window's screen rectangle, with its caption
    virtual void NativeDestroy(HWND topLevel) = 0;
    virtual void NativeShow(HWND topLevel, bool show) = 0;
    virtual void NativeMove(HWND topLevel) = 0;          // bounds or caption changed
    virtual void NativeActivate(HWND topLevel) = 0;      // raise and give keyboard focus
    // The top-level window's surface changed inside `dirty` (surface coordinates).
    virtual void Present(HWND topLevel, const TRect& dirty) = 0;
    virtual void SetCursorShape(int cursorCode) = 0;
    // Clipboard text in Windows-1252 (the backend converts at its edge).
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    virtual bool HasClipboardText() = 0;
    virtual uint32_t NowMs() = 0;
    // The size of the (primary) screen in pixels, its top-left at 0, 0; 0 x 0 when unknown.
    virtual TSize ScreenSize() { return {}; }
    // Feeds pending input through WinInput; waits up to timeoutMs for some when none is pending
    // (0: do not wait). Returns false when the backend was asked to quit.
    virtual bool PumpInput(int timeoutMs) = 0;
};

void SetBackend(IBackend* backend);   // the running backend; the window system calls nothing else
IBackend* GetBackend();
