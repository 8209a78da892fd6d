// Reading the X clipboard through Xlib's selection protocol, incremental transfers included.
#pragma once

#include <memory>
#include <optional>
#include <string>

// The requesting side of the CLIPBOARD selection on a display SDL opened. SDL 2.26 reads a
// selection only in one piece, and owners send texts of 1 MiB and more incrementally (INCR),
// which SDL then reads as empty. Texts arrive as UTF-8; the caller converts them. Xlib's names
// stay inside the implementation: its macros (None, Bool, True) would clash with the platform's.
struct SDL_Window;

class TX11Clipboard {
public:
    // On the display of an SDL window; nothing when SDL does not run on X11 there.
    static std::unique_ptr<TX11Clipboard> ForWindow(SDL_Window* window);
    explicit TX11Clipboard(void* display);   // an Xlib Display*, owned by SDL
    ~TX11Clipboard();
    TX11Clipboard(const TX11Clipboard&) = delete;
    TX11Clipboard& operator=(const TX11Clipboard&) = delete;

    // The X window owning the selection, 0 when nobody does.
    unsigned long Owner() const;
    // Whether the owner offers a text: it lists a text target, or it lists no targets at all.
    bool OffersText();
    // The owner's text as UTF-8. Nothing when nobody owns the selection, the owner offers no text,
    // or it stops answering for a few seconds: a part of a text is never given out as the whole.
    std::optional<std::string> ReadText();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
