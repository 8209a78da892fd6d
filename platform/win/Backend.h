// The small interface a backend implements: native top-level windows, presenting their surfaces,
// cursor shape, clipboard text, the clock and the input pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/Api.h"
#include "platform/win/Win.h"

KIV_API_BEGIN

// The largest clipboard text a paste reads: 256 MiB as its owner sends them (UTF-8 on X11).
constexpr size_t MaxClipboardText = size_t{256} << 20;

// What reading the system clipboard gave.
struct TClipboardText {
    bool Present = false;   // a text is offered
    std::string Text;       // Windows-1252; empty when Error is set
    std::string Error;      // not empty: the offered text could not be read, and why
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual void NativeCreate(HWND topLevel) = 0;       // at the window's screen rectangle, with its caption
    // Whether NativeCreate mostly waits for a display server: the window system then makes a large
    // new window's pixels on a thread of its own meanwhile.
    virtual bool NativeCreateWaits() const { return false; }
    virtual void NativeDestroy(HWND topLevel) = 0;
    virtual void NativeShow(HWND topLevel, bool show) = 0;
    virtual void NativeMove(HWND topLevel) = 0;          // bounds or caption changed
    virtual void NativeActivate(HWND topLevel) = 0;      // raise and give keyboard focus
    // The top-level window's surface changed inside `dirty` (surface coordinates).
    virtual void Present(HWND topLevel, const TRect& dirty) = 0;
    virtual void SetCursorShape(int cursorCode) = 0;
    // The system clipboard's plain text, in Windows-1252 (the backend converts at its edge).
    // Puts a text there: the empty string when it took it, else why not (nothing changed then).
    virtual std::string PutClipboardText(const std::string& text) = 0;
    // Whether a text is offered; transfers no text.
    virtual bool ClipboardHasText() = 0;
    // Reads the text, at most MaxClipboardText bytes as its owner sends them; the read stops,
    // with the reason, past that size, when the owner makes no progress for about 2 seconds, or
    // when the person cancels it. The windows keep their pictures while it waits.
    virtual TClipboardText ReadClipboardText() = 0;
    virtual uint32_t NowMs() = 0;
    // The rectangle, in screen coordinates, of the display that shows `point`, or of the primary
    // display when none does; empty when the backend cannot tell.
    virtual TRect ScreenRect(TPoint point) {
        (void)point;
        return {};
    }
    // Feeds pending input through WinInput; waits up to timeoutMs for some when none is pending
    // (0: do not wait). Returns false when the backend was asked to quit.
    virtual bool PumpInput(int timeoutMs) = 0;
};

void SetBackend(IBackend* backend);   // the running backend; the window system calls nothing else
IBackend* GetBackend();

KIV_API_END
