// Both sides of the X selection protocol (ICCCM) for CLIPBOARD: owning a text and serving it in
// one piece or by INCR chunks, and reading another owner's text within a size and a time bound.
#include "platform/backends/sdl/X11Clipboard.h"

#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <iterator>
#include <vector>

#include "platform/base/CodePage.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::milliseconds(TX11Clipboard::PatienceMs);
// A requestor that takes no chunk of an incremental transfer for this long has given up on it.
constexpr auto kRequestorPatience = std::chrono::seconds(10);
constexpr auto kKeepAliveEvery = std::chrono::milliseconds(30);
constexpr size_t kChunk = size_t{1} << 20;     // bytes per INCR chunk, where requests allow
constexpr size_t kMaxTransfers = 64;           // incremental transfers served at once
constexpr size_t kMaxTargetsBytes = 64 * 1024;

// ---- the process's X error handler ----

Display* gOwnDisplay = nullptr;           // the clipboard's connection
std::vector<XID> gFailedResources;        // resources named by errors on it, for Serve
int gReported = 0;

int OnXError(Display* display, XErrorEvent* error) {
    if (display == gOwnDisplay) {
        if (gFailedResources.size() < 1024) gFailedResources.push_back(error->resourceid);
        return 0;
    }
    if (gReported < 10) {
        ++gReported;
        char text[160] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "kiv: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                     error->minor_code, error->resourceid);
    }
    return 0;
}

// Windows-1252 as Latin-1 (STRING): the code page's own characters in 0x80..0x9F become '?'.
std::string Latin1Of(const std::string& text, bool& exact) {
    std::string out(text);
    exact = true;
    for (char& c : out) {
        const char32_t cp = Cp1252ToUnicode(static_cast<unsigned char>(c));
        if (cp > 0xFF) {
            c = '?';
            exact = false;
        }
    }
    return out;
}

std::string Utf8OfLatin1(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string Mib(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// An incremental transfer we serve: the requestor deletes the property, we write the next chunk.
struct TOutgoing {
    Window Requestor;
    Atom Property;
    Atom Type;
    std::shared_ptr<const std::string> Data;
    size_t Offset;
    TClock::time_point Active;
};

// What a conversion request gave.
struct TFetched {
    enum TOutcome { Refused, Got, Failed };
    TOutcome Outcome = Refused;
    Atom Type = 0;
    int Format = 0;
    std::string Bytes;   // format 32 items as the longs Xlib gives
    std::string Error;
};

}  // namespace

struct TX11Clipboard::TImpl {
    Display* Dpy;        // our own connection
    Display* SdlDpy;     // SDL's, only waited on
    Window OwnerWin;     // owns the selection and takes server time stamps
    Atom Clipboard, Incr, Targets, Timestamp, Multiple, AtomPair, Utf8, Text, Property, Stamp;
    size_t MaxPiece;     // property bytes one request carries
    size_t Chunk;

    bool Owning = false;
    Time OwnedSince = 0;
    std::shared_ptr<const std::string> Own, OwnUtf8, OwnLatin1;
    bool Latin1Exact = true;
    std::vector<TOutgoing> Transfers;

    // The paste under way: its deadline, whether it has passed, what TARGETS said.
    bool DeadlineSet = false, TimedOut = false;
    TClock::time_point Deadline;
    TClock::time_point LastKeepAlive;   // across the waits of a paste, however short each is
    int Offers = -1;

    TImpl(Display* own, Display* sdl) : Dpy(own), SdlDpy(sdl) {
        OwnerWin = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(Dpy, OwnerWin, PropertyChangeMask);
        // One round trip for all the atoms.
        const char* names[] = {"CLIPBOARD", "INCR",        "TARGETS", "TIMESTAMP",     "MULTIPLE",
                               "ATOM_PAIR", "UTF8_STRING", "TEXT",    "KIV_SELECTION", "KIV_TIMESTAMP"};
        Atom* atoms[] = {&Clipboard, &Incr, &Targets, &Timestamp, &Multiple, &AtomPair, &Utf8, &Text, &Property, &Stamp};
        Atom values[std::size(names)] = {};
        XInternAtoms(Dpy, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
        for (size_t i = 0; i < std::size(names); ++i) *atoms[i] = values[i];
        long units = XExtendedMaxRequestSize(Dpy);
        if (units <= 0) units = XMaxRequestSize(Dpy);
        MaxPiece = static_cast<size_t>(std::max(units * 4 - 1024, 4096L));
        Chunk = std::min(kChunk, MaxPiece);
    }

    ~TImpl() {
        HandOver();
        XCloseDisplay(Dpy);
        gOwnDisplay = nullptr;
        gFailedResources.clear();
    }

    // ---- serving ----

    const std::shared_ptr<const std::string>& Utf8Text() {
        if (!OwnUtf8) OwnUtf8 = std::make_shared<const std::string>(Cp1252ToUtf8(*Own));
        return OwnUtf8;
    }
    const std::shared_ptr<const std::string>& Latin1Text() {
        if (!OwnLatin1) OwnLatin1 = std::make_shared<const std::string>(Latin1Of(*Own, Latin1Exact));
        return OwnLatin1;
    }

    void Put(Window w, Atom property, Atom type, int format, const void* data, size_t items) {
        XChangeProperty(Dpy, w, property, type, format, PropModeReplace, static_cast<const unsigned char*>(data),
                        static_cast<int>(items));
    }

    // Writes a text into the requestor's property, incrementally when one request cannot carry it.
    void Send(Window requestor, Atom property, Atom type, const std::shared_ptr<const std::string>& data) {
        if (data->size() <= MaxPiece) {
            Put(requestor, property, type, 8, data->data(), data->size());
            return;
        }
        if (Transfers.size() >= kMaxTransfers) Transfers.erase(Transfers.begin());
        // A requestor that asks twice for the same property restarts the transfer.
        Drop([&](const TOutgoing& t) { return t.Requestor == requestor && t.Property == property; });
        XSelectInput(Dpy, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = static_cast<long>(std::min<size_t>(data->size(), UINT32_MAX));
        Put(requestor, property, Incr, 32, &size, 1);
        Transfers.push_back({requestor, property, type, data, 0, TClock::now()});
    }

    bool Convert(Window requestor, Atom target, Atom property, bool nested = false) {
        if (target == Targets) {
            const long atoms[] = {static_cast<long>(Targets), static_cast<long>(Timestamp), static_cast<long>(Multiple),
                                  static_cast<long>(Utf8), static_cast<long>(XA_STRING), static_cast<long>(Text)};
            Put(requestor, property, XA_ATOM, 32, atoms, std::size(atoms));
        } else if (target == Timestamp) {
            const long stamp = static_cast<long>(OwnedSince);
            Put(requestor, property, XA_INTEGER, 32, &stamp, 1);
        } else if (target == Utf8) {
            Send(requestor, property, Utf8, Utf8Text());
        } else if (target == XA_STRING) {
            Send(requestor, property, XA_STRING, Latin1Text());
        } else if (target == Text) {
            // TEXT lets the owner choose: Latin-1 when it says everything, else UTF-8.
            const auto& latin1 = Latin1Text();
            if (Latin1Exact)
                Send(requestor, property, XA_STRING, latin1);
            else
                Send(requestor, property, Utf8, Utf8Text());
        } else if (target == Multiple && !nested) {
            return ConvertEach(requestor, property);
        } else {
            return false;
        }
        return true;
    }

    // MULTIPLE: the property lists (target, property) pairs; each is converted as if asked for on
    // its own, and a pair that fails gets None for its target.
    bool ConvertEach(Window requestor, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(Dpy, requestor, property, 0, 2 * 256, False, AtomPair, &type, &format, &items, &after,
                               &data) != Success)
            return false;
        std::vector<long> pairs;
        if (data) {
            if (type == AtomPair && format == 32) {
                const auto* atoms = reinterpret_cast<const long*>(data);
                pairs.assign(atoms, atoms + items / 2 * 2);
            }
            XFree(data);
        }
        if (pairs.empty()) return false;
        for (size_t i = 0; i < pairs.size(); i += 2) {
            const auto t = static_cast<Atom>(pairs[i]), p = static_cast<Atom>(pairs[i + 1]);
            if (p == None || !Convert(requestor, t, p, true)) pairs[i] = static_cast<long>(None);
        }
        Put(requestor, property, AtomPair, 32, pairs.data(), pairs.size());
        return true;
    }

    void Answer(const XSelectionRequestEvent& r) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = Dpy;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        const Atom property = r.property != None ? r.property : r.target;   // obsolete requestors
        // X times are 32-bit and wrap: a request made before we took the selection is not ours.
        const bool current = r.time == CurrentTime || static_cast<int32_t>(static_cast<uint32_t>(r.time - OwnedSince)) >= 0;
        if (Owning && r.owner == OwnerWin && r.selection == Clipboard && current &&
            Convert(r.requestor, r.target, property))
            reply.xselection.property = property;
        XSendEvent(Dpy, r.requestor, False, NoEventMask, &reply);
    }

    template <class F>
    void Drop(F which) {
        std::vector<Window> ended;
        for (auto it = Transfers.begin(); it != Transfers.end();) {
            if (which(*it)) {
                ended.push_back(it->Requestor);
                it = Transfers.erase(it);
            } else {
                ++it;
            }
        }
        for (Window w : ended) {
            const bool busy = std::any_of(Transfers.begin(), Transfers.end(),
                                          [w](const TOutgoing& t) { return t.Requestor == w; });
            if (!busy) XSelectInput(Dpy, w, NoEventMask);
        }
    }

    // The requestor took the last chunk: the next one, or the empty one that ends the transfer.
    void Continue(Window w, Atom property) {
        auto it = std::find_if(Transfers.begin(), Transfers.end(),
                               [&](const TOutgoing& t) { return t.Requestor == w && t.Property == property; });
        if (it == Transfers.end()) return;
        const size_t n = std::min(Chunk, it->Data->size() - it->Offset);
        Put(w, property, it->Type, 8, it->Data->data() + it->Offset, n);
        if (n == 0) {
            Drop([&](const TOutgoing& t) { return t.Requestor == w && t.Property == property; });
            return;
        }
        it->Offset += n;
        it->Active = TClock::now();
    }

    void Dispatch(const XEvent& e) {
        switch (e.type) {
        case SelectionRequest: Answer(e.xselectionrequest); break;
        case SelectionClear:
            if (e.xselectionclear.window == OwnerWin && e.xselectionclear.selection == Clipboard) {
                // Transfers under way keep their text; the rest is let go.
                Owning = false;
                Own.reset();
                OwnUtf8.reset();
                OwnLatin1.reset();
            }
            break;
        case PropertyNotify:
            if (e.xproperty.state == PropertyDelete && e.xproperty.window != OwnerWin)
                Continue(e.xproperty.window, e.xproperty.atom);
            break;
        case DestroyNotify: {
            const Window w = e.xdestroywindow.window;
            Drop([w](const TOutgoing& t) { return t.Requestor == w; });
            break;
        }
        default: break;
        }
    }

    void Serve() {
        if (!gFailedResources.empty()) {
            std::vector<XID> failed;
            failed.swap(gFailedResources);
            Drop([&](const TOutgoing& t) {
                return std::find(failed.begin(), failed.end(), t.Requestor) != failed.end();
            });
        }
        while (XPending(Dpy) > 0) {
            XEvent e;
            XNextEvent(Dpy, &e);
            Dispatch(e);
        }
        const auto stale = TClock::now() - kRequestorPatience;
        Drop([stale](const TOutgoing& t) { return t.Active < stale; });
        XFlush(Dpy);
    }

    // ---- waiting ----

    // Waits for an event that `match` accepts, serving every other one, until `deadline`.
    // `keepAlive` runs every few tens of milliseconds; false from it sets `cancelled`.
    template <class M>
    bool WaitFor(M match, XEvent& out, TClock::time_point deadline, const std::function<bool()>* keepAlive,
                 bool* cancelled) {
        XFlush(Dpy);
        for (;;) {
            // First, so that a transfer whose chunks follow each other at once keeps it too.
            auto now = TClock::now();
            if (keepAlive && now - LastKeepAlive >= kKeepAliveEvery) {
                LastKeepAlive = now;
                if (!(*keepAlive)()) {
                    *cancelled = true;
                    return false;
                }
            }
            while (XPending(Dpy) > 0) {
                XNextEvent(Dpy, &out);
                if (match(out)) return true;
                Dispatch(out);
            }
            now = TClock::now();
            if (now >= deadline) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            pollfd fd{ConnectionNumber(Dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::clamp<long long>(left, 1, keepAlive ? 30 : 100)));
        }
    }

    // A server time stamp for taking the selection: the time of a property change of our own.
    Time ServerTime() {
        XChangeProperty(Dpy, OwnerWin, Stamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        auto stampNote = [this](const XEvent& ev) {
            return ev.type == PropertyNotify && ev.xproperty.window == OwnerWin && ev.xproperty.atom == Stamp;
        };
        if (WaitFor(stampNote, e, TClock::now() + kPatience, nullptr, nullptr)) return e.xproperty.time;
        return CurrentTime;
    }

    // The text we own would go with us: a clipboard manager, where one runs, is asked to keep it
    // (SAVE_TARGETS), and its requests are served until it says it has the text, or for as long
    // as it makes progress.
    void HandOver() {
        if (!Owning || XGetSelectionOwner(Dpy, Clipboard) != OwnerWin) return;
        const Atom manager = XInternAtom(Dpy, "CLIPBOARD_MANAGER", False);
        if (XGetSelectionOwner(Dpy, manager) == None) return;
        XConvertSelection(Dpy, manager, XInternAtom(Dpy, "SAVE_TARGETS", False), Property, OwnerWin, CurrentTime);
        auto done = [this, manager](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == OwnerWin && e.xselection.selection == manager;
        };
        XEvent e;
        size_t served = 0;
        for (;;) {
            if (WaitFor(done, e, TClock::now() + kPatience, nullptr, nullptr)) return;
            // Silent for the whole patience: done unless it was busy taking an incremental text.
            size_t now = 0;
            for (const TOutgoing& t : Transfers) now += t.Offset;
            if (Transfers.empty() || now == served) return;
            served = now;
        }
    }

    // ---- reading ----

    std::string NotAnswered() const {
        return "The program that holds the clipboard did not answer within " + std::to_string(PatienceMs / 1000) +
               " seconds: nothing was pasted.";
    }
    static std::string TooLarge(size_t limit) {
        return "The clipboard text is larger than " + Mib(limit) + ": nothing was pasted.";
    }

    // Asks the owner for the selection as `target` and reads the answer, at most `limit` bytes.
    TFetched Fetch(Atom target, size_t limit, const std::function<bool()>* keepAlive) {
        TFetched f;
        if (TimedOut) {
            f.Outcome = TFetched::Failed;
            f.Error = NotAnswered();
            return f;
        }
        if (!DeadlineSet) {
            DeadlineSet = true;
            Deadline = TClock::now() + kPatience;
            LastKeepAlive = TClock::now();
        }
        // A window of its own per request: answers and chunks that a slow or stubborn owner sends
        // for an earlier request land on a window that is gone.
        const Window w = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(Dpy, w, PropertyChangeMask);
        struct TGone {
            Display* D;
            Window W;
            ~TGone() {
                XDestroyWindow(D, W);
                XFlush(D);
            }
        } gone{Dpy, w};
        bool cancelled = false;
        auto fail = [&](std::string error) {
            f.Outcome = TFetched::Failed;
            f.Error = std::move(error);
            f.Bytes.clear();
            f.Bytes.shrink_to_fit();
            return f;
        };
        auto timedOut = [&] {
            if (cancelled) return fail("The paste was cancelled: nothing was pasted.");
            TimedOut = true;
            return fail(f.Bytes.empty() ? NotAnswered()
                                        : "The program that holds the clipboard stopped sending the text: nothing "
                                          "was pasted.");
        };

        XConvertSelection(Dpy, Clipboard, target, Property, w, CurrentTime);
        XEvent e;
        auto notify = [w](const XEvent& ev) { return ev.type == SelectionNotify && ev.xselection.requestor == w; };
        if (!WaitFor(notify, e, Deadline, keepAlive, &cancelled)) return timedOut();
        Deadline = TClock::now() + kPatience;
        if (e.xselection.property == None) return f;   // refused

        // The property's type, format and size first, so that nothing larger than allowed is read.
        auto header = [&](Atom& type, int& format, unsigned long& bytes) {
            unsigned long items = 0;
            unsigned char* data = nullptr;
            type = None;
            format = 0;
            bytes = 0;
            if (XGetWindowProperty(Dpy, w, Property, 0, 0, False, AnyPropertyType, &type, &format, &items, &bytes,
                                   &data) != Success)
                return false;
            if (data) XFree(data);
            return true;
        };
        // Reads and deletes the whole property, appending it to f.Bytes.
        auto take = [&](unsigned long bytes) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            const long units = static_cast<long>((bytes + 3) / 4);
            if (XGetWindowProperty(Dpy, w, Property, 0, units, True, AnyPropertyType, &type, &format, &items, &after,
                                   &data) != Success)
                return false;
            if (data) {
                const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
                f.Bytes.append(reinterpret_cast<const char*>(data), items * unit);
                XFree(data);
            }
            return true;
        };

        Atom type = None;
        unsigned long bytes = 0;
        if (!header(type, f.Format, bytes) || type == None) return f;   // no property after all: refused
        if (type != Incr) {
            if (bytes > limit) return fail(TooLarge(limit));
            if (!take(bytes)) return f;
            f.Type = type;
            f.Outcome = TFetched::Got;
            return f;
        }

        // Incremental: the INCR value is a lower bound of the size; every new value of the
        // property is a chunk, which we delete to ask for the next; an empty one ends the text.
        if (!take(bytes)) return f;
        const unsigned long announced = f.Bytes.size() >= sizeof(long)
                                            ? static_cast<unsigned long>(*reinterpret_cast<const long*>(f.Bytes.data()))
                                            : 0;
        f.Bytes.clear();
        if (announced > limit) return fail(TooLarge(limit));
        f.Bytes.reserve(announced);
        auto chunk = [w, this](const XEvent& ev) {
            return ev.type == PropertyNotify && ev.xproperty.window == w && ev.xproperty.atom == Property &&
                   ev.xproperty.state == PropertyNewValue;
        };
        for (;;) {
            if (!WaitFor(chunk, e, Deadline, keepAlive, &cancelled)) return timedOut();
            Deadline = TClock::now() + kPatience;
            int format = 0;
            if (!header(type, format, bytes) || type == None) continue;   // a note of a value since taken
            if (bytes == 0) {
                XDeleteProperty(Dpy, w, Property);
                f.Type = type;
                f.Format = format;
                f.Outcome = TFetched::Got;
                return f;
            }
            if (f.Bytes.size() + bytes > limit) return fail(TooLarge(limit));
            if (!take(bytes)) return fail("The clipboard text could not be read: nothing was pasted.");
            XFlush(Dpy);
        }
    }

    std::string AtomName(Atom a) {
        char* name = a ? XGetAtomName(Dpy, a) : nullptr;
        std::string s = name ? name : "an unknown type";
        if (name) XFree(name);
        return s;
    }
};

namespace {
// SDL's display where the window is on X11.
Display* SdlDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace

void TX11Clipboard::InstallErrorHandler(SDL_Window* window) {
    if (SdlDisplayOf(window)) XSetErrorHandler(OnXError);
}

std::unique_ptr<TX11Clipboard> TX11Clipboard::ForWindow(SDL_Window* window) {
    Display* sdl = SdlDisplayOf(window);
    if (!sdl) return nullptr;
    XSetErrorHandler(OnXError);
    Display* own = XOpenDisplay(DisplayString(sdl));
    if (!own) return nullptr;
    gOwnDisplay = own;
    return std::unique_ptr<TX11Clipboard>(new TX11Clipboard(std::make_unique<TImpl>(own, sdl)));
}

TX11Clipboard::TX11Clipboard(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}
TX11Clipboard::~TX11Clipboard() = default;

void TX11Clipboard::Serve() { FImpl->Serve(); }

void TX11Clipboard::WaitForInput(int timeoutMs) {
    FImpl->Serve();
    pollfd fds[2] = {{ConnectionNumber(FImpl->SdlDpy), POLLIN, 0}, {ConnectionNumber(FImpl->Dpy), POLLIN, 0}};
    // Transfers under way are checked for stalls now and then.
    if (!FImpl->Transfers.empty() && (timeoutMs < 0 || timeoutMs > 1000)) timeoutMs = 1000;
    if (XPending(FImpl->SdlDpy) == 0) poll(fds, 2, timeoutMs);
    FImpl->Serve();
}

void TX11Clipboard::NewPaste() {
    FImpl->DeadlineSet = false;
    FImpl->TimedOut = false;
    FImpl->Offers = -1;
}

bool TX11Clipboard::Own(const std::string& text, std::string& error) {
    TImpl& x = *FImpl;
    const Time stamp = x.ServerTime();
    XSetSelectionOwner(x.Dpy, x.Clipboard, x.OwnerWin, stamp);
    if (XGetSelectionOwner(x.Dpy, x.Clipboard) != x.OwnerWin) {
        error = "The X server did not give the clipboard to this program: nothing was copied.";
        return false;
    }
    x.Owning = true;
    x.OwnedSince = stamp;
    x.Own = std::make_shared<const std::string>(text);
    x.OwnUtf8.reset();
    x.OwnLatin1.reset();
    return true;
}

bool TX11Clipboard::Owns() const { return FImpl->Owning; }

const std::string& TX11Clipboard::OwnText() const {
    static const std::string none;
    return FImpl->Own ? *FImpl->Own : none;
}

bool TX11Clipboard::OffersText() {
    TImpl& x = *FImpl;
    if (XGetSelectionOwner(x.Dpy, x.Clipboard) == None) return false;
    if (x.Offers >= 0) return x.Offers != 0;
    TFetched targets = x.Fetch(x.Targets, kMaxTargetsBytes, nullptr);
    // An owner that lists nothing may still convert; one that does not answer is told to the
    // reader, whose request then fails at once with the reason.
    bool offers = true;
    if (targets.Outcome == TFetched::Got && targets.Format == 32 && targets.Bytes.size() >= sizeof(long)) {
        offers = false;
        const auto* atoms = reinterpret_cast<const long*>(targets.Bytes.data());
        for (size_t i = 0; i < targets.Bytes.size() / sizeof(long); ++i) {
            const auto atom = static_cast<Atom>(atoms[i]);
            if (atom == x.Utf8 || atom == XA_STRING || atom == x.Text) offers = true;
        }
    }
    x.Offers = offers ? 1 : 0;
    return offers;
}

TX11Clipboard::TRead TX11Clipboard::ReadText(size_t limit, const std::function<bool()>& keepAlive) {
    TImpl& x = *FImpl;
    TRead read;
    if (XGetSelectionOwner(x.Dpy, x.Clipboard) == None) return read;
    std::string otherType;
    // UTF-8 first; an owner without it may still give Latin-1 or a TEXT of either, and some answer
    // one request with the other: the type the owner declares tells how to read the bytes.
    for (Atom target : {x.Utf8, static_cast<Atom>(XA_STRING), x.Text}) {
        TFetched f = x.Fetch(target, limit, &keepAlive);
        if (f.Outcome == TFetched::Failed) {
            read.Outcome = TRead::Failed;
            read.Error = std::move(f.Error);
            return read;
        }
        if (f.Outcome == TFetched::Refused) continue;
        if (f.Format != 8 || (f.Type != x.Utf8 && f.Type != XA_STRING)) {
            otherType = x.AtomName(f.Type);
            continue;
        }
        read.Outcome = TRead::Text;
        read.Utf8 = f.Type == XA_STRING ? Utf8OfLatin1(f.Bytes) : std::move(f.Bytes);
        return read;
    }
    if (!otherType.empty()) {
        read.Outcome = TRead::Failed;
        read.Error = "The clipboard holds no text (its owner answered with " + otherType + "): nothing was pasted.";
    }
    return read;
}
