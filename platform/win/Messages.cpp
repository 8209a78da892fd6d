// Sending and posting messages, the default window procedure, timers and the dispatch of
// everything pending.
#include <algorithm>

#include "platform/win/WinInternal.h"

namespace {
// Carries messages to window procedures and runs everything that waits for its turn. SendMessage
// calls the procedure at once, while PostMessage queues an entry for DispatchPendingMessages,
// which loops over posted messages, timers, caret blink, scroll bar repeat and painting until a
// pass finds nothing, then presents the surfaces. The queue, the timer list and the quit flag live
// in the shared state that Win() returns. Handlers may re-enter any of this, so the loops work on
// copies and look things up again after a call. Clock times are 32-bit and compared by signed
// difference, so they survive the counter's wrap.
bool Due(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

// Steps from the old due time, not from now, so small delays do not add up. With due 100 and
// period 50, a call at 120 gives 150; a call at 400 finds 150 already past and gives 450.
uint32_t NextAfter(uint32_t due, uint32_t period, uint32_t now) {
    due += period;
    // A late clock (a slow handler on the real one) gives one tick, not a burst of them.
    return Due(due, now) ? now + period : due;
}

bool RunPosted() {
    TWinState& s = Win();
    // The count is taken first, so messages posted by these handlers wait for the next pass. The
    // empty test is still needed because a nested dispatch may have drained the queue.
    size_t count = s.Posted.size();
    bool any = false;
    for (size_t i = 0; i < count && !s.Posted.empty(); ++i) {
        TPosted p = s.Posted.front();
        // The entry leaves the queue before it is sent, so a nested dispatch cannot deliver it
        // twice.
        s.Posted.pop_front();
        any = true;
        if (Alive(p.Wnd)) SendMessage(p.Wnd, p.Msg, p.WParam, p.LParam);
    }
    return any;
}

bool RunTimers() {
    TWinState& s = Win();
    uint32_t now = Now();
    // Handlers may add or remove timers, which would invalidate iterators into the live list, so
    // the due ones are copied out first.
    std::vector<TTimer> due;
    for (const TTimer& t : s.Timers)
        if (Due(t.Due, now)) due.push_back(t);
    if (due.empty()) return false;
    // Longest overdue first. Both differences are zero or negative here, so the smaller one is the
    // older; equal times go in the order the timers were set.
    std::sort(due.begin(), due.end(), [now](const TTimer& a, const TTimer& b) {
        int32_t da = static_cast<int32_t>(a.Due - now), db = static_cast<int32_t>(b.Due - now);
        return da != db ? da < db : a.Seq < b.Seq;
    });
    for (const TTimer& t : due) {
        auto it = std::find_if(s.Timers.begin(), s.Timers.end(),
                               [&](const TTimer& x) { return x.Wnd == t.Wnd && x.Id == t.Id && x.Seq == t.Seq; });
        if (it == s.Timers.end()) continue;   // killed or set anew by an earlier handler
        // Rescheduled before the send: the handler may erase the entry, after which the iterator
        // must not be used.
        it->Due = NextAfter(it->Due, it->Elapse, now);
        SendMessage(t.Wnd, WM_TIMER, t.Id, 0);
    }
    return true;
}
}  // namespace

// Synchronous: the result is whatever the procedure left in the record, or 0 if it set nothing.
LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    SendMessageTo(wnd, m);
    return m.Result;
}

void SendMessageTo(HWND wnd, TMessage& msg) {
    if (!Alive(wnd)) {
        msg.Result = 0;
        return;
    }
    if (wnd->Proc)
        wnd->Proc->WindowProc(wnd, msg);
    else
        DefWindowProc(wnd, msg);
}

BOOL PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // Without a window nothing is queued; WM_QUIT sets the quit state directly, with wParam as the
    // exit code.
    if (!wnd) {
        if (msg == WM_QUIT) PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    if (!Alive(wnd)) return FALSE;
    Win().Posted.push_back({wnd, msg, wParam, lParam});
    return TRUE;
}

LRESULT DefWindowProc(HWND wnd, TMessage& msg) {
    LRESULT result = 0;
    switch (msg.Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint takes the invalid region away, so even a window that draws nothing counts as
        // painted afterwards.
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        break;
    }
    case WM_NCPAINT:
        if (Alive(wnd)) DrawNonClient(wnd);
        break;
    case WM_ERASEBKGND:
        break;   // backgrounds are the window procedure's own business
    case WM_SETCURSOR:
        SetCursor(crArrow);
        result = TRUE;
        break;
    case WM_CLOSE:
        // Destruction is only the default answer: a procedure that handles WM_CLOSE itself and
        // does not pass it on keeps its window.
        DestroyWindow(wnd);
        break;
    case WM_MOUSEWHEEL:
        // Unhandled wheel turns go on to the parent.
        if (Alive(wnd) && wnd->Parent) result = SendMessage(wnd->Parent, msg.Msg, msg.WParam, msg.LParam);
        break;
    case WM_SETTEXT:
        if (msg.LParam) SetWindowText(wnd, reinterpret_cast<const char*>(msg.LParam));
        result = TRUE;
        break;
    default:
        break;
    }
    msg.Result = result;
    return result;
}

void DispatchPendingMessages() {
    static int depth = 0;
    if (depth > 16) return;   // a handler that dispatches from inside itself, far too deep
    // The destructor lowers the count on each way out, including an exception from a handler.
    struct TDepth {
        TDepth() { ++depth; }
        ~TDepth() { --depth; }
    } nesting;
    // Each pass does what is pending now; handlers may leave more for the next pass. The bound
    // keeps a window that invalidates itself in every paint from hanging the caller.
    for (int pass = 0; pass < 64; ++pass) {
        bool work = RunPosted();
        // The call stands left of || on purpose: the other way round, a true `work` would skip it.
        work = RunTimers() || work;
        work = RunCaretBlink() || work;
        work = ScrollTrackTimer() || work;
        // Painting comes last in the pass, so what the handlers above invalidated is drawn
        // together.
        if (AnyPaintPending()) {
            PaintAllPending();
            work = true;
        }
        if (!work) break;
    }
    PresentAll();
}

void PostQuitMessage(int code) {
    Win().Quit = true;
    Win().QuitCode = code;
}

bool QuitPosted() { return Win().Quit; }

// Finds the nearest of the timers, the caret toggle and the scroll repeat by signed distance from
// now. An overdue entry has a negative distance and wins. Returns false, leaving *due alone, when
// nothing is scheduled; `due` may be null.
bool NextClockEventDue(uint32_t* due) {
    TWinState& s = Win();
    uint32_t now = Now();
    bool any = false;
    int32_t best = 0;
    auto consider = [&](uint32_t t) {
        int32_t d = static_cast<int32_t>(t - now);
        if (!any || d < best) best = d;
        any = true;
    };
    for (const TTimer& t : s.Timers) consider(t.Due);
    if (s.Caret.Wnd && s.Caret.ShowCount > 0) consider(s.Caret.NextToggle);
    // A held thumb follows the mouse and has no repeat, so it sets no wake-up time.
    if (s.Track.Wnd && s.Track.Pressed != TScrollTrack::Thumb) consider(s.Track.NextRepeat);
    if (any && due) *due = now + static_cast<uint32_t>(best);
    return any;
}

// Tells a waiting loop how long it may sleep: 0 when work is pending or overdue, -1 when nothing
// is scheduled at all. Callers must keep these two apart.
int MillisecondsUntilNextEvent() {
    if (!Win().Posted.empty() || AnyPaintPending()) return 0;
    uint32_t due = 0;
    if (!NextClockEventDue(&due)) return -1;
    return std::max(0, static_cast<int32_t>(due - Now()));
}

// Hands back the previous hook so that the caller can restore it later.
TKeyPreview SetKeyPreview(TKeyPreview hook) {
    TKeyPreview old = Win().KeyPreview;
    Win().KeyPreview = hook;
    return old;
}

uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t elapseMs, void* /*callback*/) {
    if (!Alive(wnd)) return 0;
    TWinState& s = Win();
    // At least 1 ms, so a rescheduled timer lies after the current time and is not due again at
    // once.
    uint32_t elapse = std::max<uint32_t>(elapseMs, 1);
    for (TTimer& t : s.Timers)
        if (t.Wnd == wnd && t.Id == id) {
            t.Elapse = elapse;
            t.Due = Now() + elapse;
            // A new sequence number makes RunTimers drop a tick it had already collected for the
            // old setting.
            t.Seq = ++s.TimerSeq;
            return id ? id : 1;
        }
    s.Timers.push_back({wnd, id, elapse, Now() + elapse, ++s.TimerSeq});
    return id ? id : 1;
}

BOOL KillTimer(HWND wnd, uintptr_t id) {
    auto& timers = Win().Timers;
    // One match is enough, since SetTimer keeps a single entry for each pair of window and id.
    auto it = std::find_if(timers.begin(), timers.end(), [&](const TTimer& t) { return t.Wnd == wnd && t.Id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

// Compares the handle without following it and removes the window's timers in one sweep.
void KillTimersOf(HWND w) {
    auto& timers = Win().Timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [w](const TTimer& t) { return t.Wnd == w; }),
                 timers.end());
}
