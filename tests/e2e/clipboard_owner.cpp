// A misbehaving X clipboard peer for the end-to-end tests: as an owner it takes CLIPBOARD and
// answers requests for text in one of several wrong ways; as a requestor it starts an incremental
// transfer and walks away from it; or it covers part of the screen for a moment.
//
//   clipboard_owner silent            owns the clipboard and never answers
//   clipboard_owner endless           answers by INCR, announces 1 MiB and sends chunks for ever
//   clipboard_owner stalled           answers by INCR, sends three chunks, then nothing more
//   clipboard_owner huge              answers by INCR and announces 300 MiB, which it would send
//   clipboard_owner wrongtype         lists UTF8_STRING but answers with an image/png property
//   clipboard_owner slow SECONDS      answers by INCR, one small chunk a second, then ends
//   clipboard_owner vanish            asks for the text, takes the INCR answer, asks for the first
//                                     chunk and destroys its window before it comes
//   clipboard_owner stall SECONDS     asks for the text, takes the INCR answer and never asks for
//                                     a chunk, for SECONDS
//   clipboard_owner multiple          asks for UTF8_STRING, image/png and STRING at once (MULTIPLE)
//                                     and prints each target with its size, or "refused"
//   clipboard_owner manager           a clipboard manager: asked to SAVE_TARGETS, it takes the
//                                     owner's UTF8_STRING (in one piece) and then serves it itself
//   clipboard_owner cover X Y W H MS  maps a black window over a screen rectangle for MS ms
//
// As an owner it prints "owning" once it owns the clipboard and leaves when it loses it; as a
// requestor it prints "incremental" when the answer was INCR. Test tool only.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TTransfer {
    Window Requestor = 0;
    Atom Property = 0;
    long Sent = 0;     // chunks
    bool Ended = false;
};

Display* gDpy;
Atom gClipboard, gTargets, gUtf8, gIncr, gPng;
std::string gMode;
long gSlowSeconds = 0;
std::vector<char> gChunk(1 << 20, 'x');

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

void Reply(const XSelectionRequestEvent& r, Atom property) {
    XEvent e{};
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = r.requestor;
    e.xselection.selection = r.selection;
    e.xselection.target = r.target;
    e.xselection.property = property;
    e.xselection.time = r.time;
    XSendEvent(gDpy, r.requestor, False, NoEventMask, &e);
}

void PutChunk(TTransfer& t, const char* data, int size) {
    XChangeProperty(gDpy, t.Requestor, t.Property, gUtf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), size);
    ++t.Sent;
}

// The next chunk, after the requestor deleted the last one (a stalled owner sends none).
void Next(TTransfer& t) {
    if (t.Ended) return;
    if (gMode == "endless" || gMode == "huge") {
        PutChunk(t, gChunk.data(), static_cast<int>(gChunk.size()));
        if (gMode == "huge" && t.Sent > 300) { PutChunk(t, nullptr, 0); t.Ended = true; }
    } else if (gMode == "stalled") {
        if (t.Sent < 3) PutChunk(t, gChunk.data(), 4096);
    } else if (gMode == "slow") {
        if (t.Sent < gSlowSeconds) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            PutChunk(t, gChunk.data(), 1000);
        } else {
            PutChunk(t, nullptr, 0);
            t.Ended = true;
        }
    }
}

int Cover(int x, int y, int w, int h, int ms) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(gDpy, DefaultScreen(gDpy));
    Window win = XCreateWindow(gDpy, DefaultRootWindow(gDpy), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(gDpy, win);
    XSync(gDpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    XDestroyWindow(gDpy, win);
    XSync(gDpy, False);
    return 0;
}

// Asks the owner for UTF8_STRING and waits for the answer: whether it came by INCR.
bool RequestIncremental(Window win, Atom property) {
    XConvertSelection(gDpy, gClipboard, gUtf8, property, win, CurrentTime);
    for (;;) {
        XEvent e;
        XNextEvent(gDpy, &e);
        if (e.type != SelectionNotify) continue;
        if (e.xselection.property == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(gDpy, win, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
        if (data) XFree(data);
        return type == gIncr;
    }
}

int Request(long stallSeconds) {
    Window win = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(gDpy, win, PropertyChangeMask);
    const Atom property = XInternAtom(gDpy, "CLIPBOARD_OWNER_TEST", False);
    if (!RequestIncremental(win, property)) {
        std::printf("not incremental\n");
        return 1;
    }
    std::printf("incremental\n");
    std::fflush(stdout);
    if (gMode == "vanish") {
        XDeleteProperty(gDpy, win, property);   // asks for the first chunk
        XDestroyWindow(gDpy, win);
        XSync(gDpy, False);
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::seconds(stallSeconds));
    return 0;
}

int Multiple() {
    Window win = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom multiple = XInternAtom(gDpy, "MULTIPLE", False), pair = XInternAtom(gDpy, "ATOM_PAIR", False);
    const Atom targets[] = {gUtf8, gPng, XA_STRING};
    std::vector<long> pairs;
    for (size_t i = 0; i < std::size(targets); ++i) {
        pairs.push_back(static_cast<long>(targets[i]));
        pairs.push_back(static_cast<long>(XInternAtom(gDpy, ("CLIPBOARD_OWNER_" + std::to_string(i)).c_str(), False)));
    }
    const Atom property = XInternAtom(gDpy, "CLIPBOARD_OWNER_PAIRS", False);
    XChangeProperty(gDpy, win, property, pair, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    XConvertSelection(gDpy, gClipboard, multiple, property, win, CurrentTime);
    XEvent e;
    do XNextEvent(gDpy, &e);
    while (e.type != SelectionNotify);
    if (e.xselection.property == None) {
        std::printf("MULTIPLE refused\n");
        return 1;
    }
    auto read = [&](Atom p, Atom& type) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(gDpy, win, p, 0, 1 << 20, False, AnyPropertyType, &type, &format, &items, &after, &data);
        std::vector<long> longs;
        if (data && format == 32) longs.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
        if (data) XFree(data);
        return std::make_pair(items, longs);
    };
    Atom type = None;
    const std::vector<long> answered = read(property, type).second;
    for (size_t i = 0; i + 1 < answered.size(); i += 2) {
        char* name = XGetAtomName(gDpy, targets[i / 2]);
        if (answered[i] == None) {
            std::printf("%s refused\n", name);
        } else {
            const unsigned long size = read(static_cast<Atom>(answered[i + 1]), type).first;
            std::printf("%s %lu\n", name, size);
        }
        XFree(name);
    }
    return 0;
}

// Waits for the SelectionNotify that answers a request of `win`, serving nothing meanwhile.
XSelectionEvent AnswerTo(Window win) {
    for (;;) {
        XEvent e;
        XNextEvent(gDpy, &e);
        if (e.type == SelectionNotify && e.xselection.requestor == win) return e.xselection;
    }
}

int Manager() {
    Window win = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom manager = XInternAtom(gDpy, "CLIPBOARD_MANAGER", False);
    const Atom save = XInternAtom(gDpy, "SAVE_TARGETS", False);
    const Atom kept = XInternAtom(gDpy, "CLIPBOARD_OWNER_KEPT", False);
    XSetSelectionOwner(gDpy, manager, win, CurrentTime);
    std::printf("managing\n");
    std::fflush(stdout);
    std::string text;
    bool owning = false;
    for (;;) {
        XEvent e;
        XNextEvent(gDpy, &e);
        if (e.type != SelectionRequest) continue;
        const XSelectionRequestEvent r = e.xselectionrequest;
        if (r.selection == manager && r.target == save) {
            XConvertSelection(gDpy, gClipboard, gUtf8, kept, win, CurrentTime);
            const XSelectionEvent answer = AnswerTo(win);
            if (answer.property != None) {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(gDpy, win, kept, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &after,
                                   &data);
                if (data && type == gUtf8) text.assign(reinterpret_cast<char*>(data), items);
                if (data) XFree(data);
                XSetSelectionOwner(gDpy, gClipboard, win, CurrentTime);
                owning = true;
                std::printf("kept %zu bytes\n", text.size());
                std::fflush(stdout);
            }
            Reply(r, r.property);
        } else if (owning && r.selection == gClipboard && r.target == gUtf8) {
            XChangeProperty(gDpy, r.requestor, r.property, gUtf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            Reply(r, r.property);
        } else {
            Reply(r, None);
        }
        XFlush(gDpy);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipboard_owner silent|endless|stalled|huge|wrongtype|slow N|vanish|stall N|multiple|manager|cover X Y W H MS\n");
        return 2;
    }
    gMode = argv[1];
    gDpy = XOpenDisplay(nullptr);
    if (!gDpy) {
        std::fprintf(stderr, "clipboard_owner: no display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    if (gMode == "cover" && argc == 7)
        return Cover(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (gMode == "slow") gSlowSeconds = argc > 2 ? std::atol(argv[2]) : 5;

    gClipboard = XInternAtom(gDpy, "CLIPBOARD", False);
    gTargets = XInternAtom(gDpy, "TARGETS", False);
    gUtf8 = XInternAtom(gDpy, "UTF8_STRING", False);
    gIncr = XInternAtom(gDpy, "INCR", False);
    gPng = XInternAtom(gDpy, "image/png", False);
    if (gMode == "vanish" || gMode == "stall") return Request(argc > 2 ? std::atol(argv[2]) : 30);
    if (gMode == "multiple") return Multiple();
    if (gMode == "manager") return Manager();
    Window win = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(gDpy, gClipboard, win, CurrentTime);
    if (XGetSelectionOwner(gDpy, gClipboard) != win) {
        std::fprintf(stderr, "clipboard_owner: cannot own the clipboard\n");
        return 1;
    }
    std::printf("owning\n");
    std::fflush(stdout);

    std::vector<TTransfer> transfers;
    for (;;) {
        XEvent e;
        XNextEvent(gDpy, &e);
        if (e.type == SelectionClear) return 0;
        if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            if (gMode == "silent") continue;
            if (r.target == gTargets) {
                const long atoms[] = {static_cast<long>(gTargets), static_cast<long>(gUtf8)};
                XChangeProperty(gDpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms), 2);
                Reply(r, r.property);
            } else if (r.target != gUtf8 && r.target != XA_STRING) {
                Reply(r, None);
            } else if (gMode == "wrongtype") {
                static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
                XChangeProperty(gDpy, r.requestor, r.property, gPng, 8, PropModeReplace, png, sizeof png);
                Reply(r, r.property);
            } else {
                XSelectInput(gDpy, r.requestor, PropertyChangeMask);
                const long announced = gMode == "huge" ? 300L << 20 : gMode == "endless" ? 1L << 20 : 4096;
                XChangeProperty(gDpy, r.requestor, r.property, gIncr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&announced), 1);
                transfers.push_back({r.requestor, r.property, 0, false});
                Reply(r, r.property);
            }
        } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
            for (TTransfer& t : transfers)
                if (t.Requestor == e.xproperty.window && t.Property == e.xproperty.atom) Next(t);
        }
        XFlush(gDpy);
    }
}
