// The requesting side of the X selection protocol (ICCCM): convert, then read the property in one
// piece or, for an INCR answer, chunk by chunk as the owner puts them there.
#include "platform/backends/sdl/X11Clipboard.h"

#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>

namespace {

// How long an owner may stay silent before the transfer is given up.
constexpr auto kPatience = std::chrono::seconds(5);

struct TWaited {
    Window Requestor;
    Atom Property;
    int Type;
};

// Picks our own answers out of the queue and leaves every other event to SDL.
Bool IsAnswer(Display*, XEvent* e, XPointer arg) {
    const auto* w = reinterpret_cast<const TWaited*>(arg);
    if (e->type != w->Type) return False;
    if (e->type == SelectionNotify) return e->xselection.requestor == w->Requestor;
    return e->xproperty.window == w->Requestor && e->xproperty.atom == w->Property &&
           e->xproperty.state == PropertyNewValue;
}

}  // namespace

struct TX11Clipboard::TImpl {
    Display* Dpy;
    Window Win;
    Atom Clipboard, Property, Incr, Targets, Utf8, String, Text;

    explicit TImpl(Display* d) : Dpy(d) {
        // An unmapped window of our own receives the answers, so SDL's windows never see them.
        Win = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(Dpy, Win, PropertyChangeMask);
        Clipboard = XInternAtom(Dpy, "CLIPBOARD", False);
        Property = XInternAtom(Dpy, "KIV_SELECTION", False);
        Incr = XInternAtom(Dpy, "INCR", False);
        Targets = XInternAtom(Dpy, "TARGETS", False);
        Utf8 = XInternAtom(Dpy, "UTF8_STRING", False);
        String = XA_STRING;
        Text = XInternAtom(Dpy, "TEXT", False);
    }
    ~TImpl() {
        XDestroyWindow(Dpy, Win);
        XFlush(Dpy);
    }

    bool WaitFor(int type, XEvent& event) {
        TWaited waited{Win, Property, type};
        XFlush(Dpy);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            if (XCheckIfEvent(Dpy, &event, IsAnswer, reinterpret_cast<XPointer>(&waited))) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{ConnectionNumber(Dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        }
    }

    // Asks the owner for the selection as `target`; false when it refuses or does not answer.
    bool Convert(Atom target) {
        XDeleteProperty(Dpy, Win, Property);
        XConvertSelection(Dpy, Clipboard, target, Property, Win, CurrentTime);
        XEvent e;
        return WaitFor(SelectionNotify, e) && e.xselection.property != None;
    }

    // Reads the whole property, then deletes it (for INCR the deletion asks for the next chunk).
    bool Take(std::string& bytes, Atom& type) {
        bytes.clear();
        type = None;
        long offset = 0;   // in 32-bit units, as the protocol counts
        for (;;) {
            Atom actual = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(Dpy, Win, Property, offset, 1L << 20, False, AnyPropertyType, &actual, &format,
                                   &items, &after, &data) != Success) {
                return false;
            }
            type = actual;
            const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
            if (data) {
                bytes.append(reinterpret_cast<const char*>(data), items * unit);
                XFree(data);
            }
            if (actual == None || after == 0) break;
            offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
        }
        XDeleteProperty(Dpy, Win, Property);
        XFlush(Dpy);
        return true;
    }

    // Answers to an earlier request that came too late would pass for answers to this one.
    void DropLateAnswers() {
        XEvent e;
        for (int type : {SelectionNotify, PropertyNotify}) {
            TWaited waited{Win, Property, type};
            while (XCheckIfEvent(Dpy, &e, IsAnswer, reinterpret_cast<XPointer>(&waited))) {
            }
        }
    }

    // The selection converted to `target`; `type` is what the owner says it gave, which need not
    // be what was asked for.
    std::optional<std::string> Read(Atom target, Atom& type) {
        DropLateAnswers();
        if (!Convert(target)) return std::nullopt;
        std::string bytes;
        if (!Take(bytes, type) || type == None) return std::nullopt;
        if (type != Incr) return bytes;
        // Incremental: each new value of the property is a chunk; an empty one ends the text. The
        // note of the INCR value itself may still be queued: a note finding no property is no chunk.
        std::string text;
        for (;;) {
            XEvent e;
            Atom chunkType = None;
            if (!WaitFor(PropertyNotify, e) || !Take(bytes, chunkType)) return std::nullopt;
            if (chunkType == None) continue;
            type = chunkType;
            if (bytes.empty()) return text;
            text += bytes;
        }
    }
};

std::unique_ptr<TX11Clipboard> TX11Clipboard::ForWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return nullptr;
    return std::make_unique<TX11Clipboard>(info.info.x11.display);
}

TX11Clipboard::TX11Clipboard(void* display) : FImpl(std::make_unique<TImpl>(static_cast<Display*>(display))) {}
TX11Clipboard::~TX11Clipboard() = default;

unsigned long TX11Clipboard::Owner() const { return XGetSelectionOwner(FImpl->Dpy, FImpl->Clipboard); }

bool TX11Clipboard::OffersText() {
    if (Owner() == None) return false;
    Atom type = None;
    std::optional<std::string> targets = FImpl->Read(FImpl->Targets, type);
    if (!targets || targets->size() < sizeof(long)) return true;   // an owner that lists nothing may still convert
    const auto* atoms = reinterpret_cast<const long*>(targets->data());
    for (size_t i = 0; i < targets->size() / sizeof(long); ++i) {
        const auto atom = static_cast<Atom>(atoms[i]);
        if (atom == FImpl->Utf8 || atom == FImpl->String || atom == FImpl->Text) return true;
    }
    return false;
}

std::optional<std::string> TX11Clipboard::ReadText() {
    if (Owner() == None) return std::nullopt;
    Atom type = None;
    std::optional<std::string> text = FImpl->Read(FImpl->Utf8, type);
    // An owner without UTF-8 may still give Latin-1, and some answer a UTF-8 request with it.
    if (!text) text = FImpl->Read(FImpl->String, type);
    if (!text || type != XA_STRING) return text;
    const std::string& latin1 = *text;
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
