// Bare windows for the window system's tests: a procedure that logs what it receives.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"
#include "platform/win/Input.h"
#include "platform/win/Win.h"

struct TLogged {
    HWND Wnd;
    TMessage Msg;
};

// One log shared by the windows of a test, so the order across windows shows.
class TMessageLog {
public:
    std::vector<TLogged> Entries;
    void Clear() { Entries.clear(); }
    // The messages of one number (or all when 0), optionally for one window.
    std::vector<TLogged> Of(uint32_t msg, HWND wnd = nullptr) const {
        std::vector<TLogged> out;
        for (const TLogged& e : Entries)
            if ((msg == 0 || e.Msg.Msg == msg) && (!wnd || e.Wnd == wnd)) out.push_back(e);
        return out;
    }
    std::vector<uint32_t> Numbers(HWND wnd, const std::vector<uint32_t>& only) const {
        std::vector<uint32_t> out;
        for (const TLogged& e : Entries)
            if ((!wnd || e.Wnd == wnd) && (only.empty() || std::find(only.begin(), only.end(), e.Msg.Msg) != only.end()))
                out.push_back(e.Msg.Msg);
        return out;
    }
};

class TLogProc : public IWindowProc {
public:
    explicit TLogProc(TMessageLog& log) : FLog(log) {}
    // Answering true keeps the message from the default procedure.
    std::function<bool(HWND, TMessage&)> Handler;
    void WindowProc(HWND wnd, TMessage& msg) override {
        FLog.Entries.push_back({wnd, msg});
        if (Handler && Handler(wnd, msg)) return;
        DefWindowProc(wnd, msg);
    }
private:
    TMessageLog& FLog;
};

class WinTest : public HeadlessTest {
protected:
    TMessageLog Log;
    std::vector<std::unique_ptr<TLogProc>> Procs;

    TLogProc* NewProc() {
        Procs.push_back(std::make_unique<TLogProc>(Log));
        return Procs.back().get();
    }
    HWND Form(TRect screenBounds = Bounds(100, 50, 200, 150), uint32_t style = WS_VISIBLE) {
        TCreateWindowParams p;
        p.Proc = NewProc();
        p.Style = style;
        p.Bounds = screenBounds;
        p.Caption = "Form";
        return CreateWindowEx(p);
    }
    HWND Child(HWND parent, TRect bounds, uint32_t style = WS_VISIBLE | WS_CHILD, uint32_t classStyle = 0,
               TNonClientBevel bevel = TNonClientBevel::NoBevel) {
        TCreateWindowParams p;
        p.Parent = parent;
        p.Proc = NewProc();
        p.Style = style;
        p.ClassStyle = classStyle;
        p.Bounds = bounds;
        p.Bevel = bevel;
        return CreateWindowEx(p);
    }
    TLogProc* ProcOf(HWND w) { return static_cast<TLogProc*>(GetWindowProc(w)); }
    // Settles what creating and showing windows left pending, then forgets it.
    void Settle() {
        DispatchPendingMessages();
        Log.Clear();
    }
};

inline COLORREF SurfaceColor(HWND top, int x, int y) { return GetWindowSurface(top)->PixelColor(x, y); }
