// The X clipboard through Xlib's selection protocol, both ways, incremental transfers included.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The CLIPBOARD selection on a connection of its own to the display SDL opened, so that SDL never
// sees its events and its waits never take SDL's. SDL 2.26 reads a selection only in one piece
// (texts of 1 MiB and more, which owners send incrementally, read as empty) and writes one in a
// single request (a text over the server's request limit, 16 MiB, is an X error that ends the
// program). Here an owned text is served at any size, in one piece when it fits a request and
// incrementally (INCR) beyond; a read is bounded in size and in time. Xlib's names stay inside the
// implementation: its macros (None, Bool, True) would clash with the platform's.
struct SDL_Window;

class TX11Clipboard {
public:
    // What a read gave.
    struct TRead {
        enum TOutcome { NoText, Text, Failed };
        TOutcome Outcome = NoText;
        std::string Utf8;    // the text with Outcome Text
        std::string Error;   // why, with Outcome Failed
    };

    // How long a paste waits for an owner that makes no progress. One deadline serves a whole
    // paste: every answer and every chunk moves it on, and once it has passed, the other requests
    // of the same paste fail at once.
    static constexpr int PatienceMs = 2000;

    // On the display of an SDL window; nothing when SDL does not run on X11 there or the display
    // cannot be opened a second time. On X11 it installs the process's X error handler: an X
    // error on any connection, SDL's included, is reported on stderr (the first few) and
    // otherwise ignored, where Xlib's own handler ends the program; one on the clipboard's
    // connection ends the transfer it belongs to.
    static std::unique_ptr<TX11Clipboard> ForWindow(SDL_Window* window);
    // Installs that error handler alone, where the window is on X11: the SDL backend does so with
    // its first window and opens the clipboard's connection only once it is needed.
    static void InstallErrorHandler(SDL_Window* window);
    ~TX11Clipboard();
    TX11Clipboard(const TX11Clipboard&) = delete;
    TX11Clipboard& operator=(const TX11Clipboard&) = delete;

    // Answers requests for the owned text, moves incremental transfers on and drops stalled ones.
    // Runs whenever the program waits for input, and within a paste's waits.
    void Serve();
    // Waits until SDL's connection or this one has input, or `timeoutMs` pass (-1: no limit), and
    // serves this one.
    void WaitForInput(int timeoutMs);
    // The next paste starts with a fresh deadline.
    void NewPaste();

    // Takes the selection with a text (Windows-1252, served as UTF-8 and Latin-1); false, with the
    // reason in `error`, when the server does not give it to us. When this object goes while the
    // selection is ours, the text is handed to the clipboard manager, where one runs.
    bool Own(const std::string& text, std::string& error);
    // Whether the selection is ours, and our text.
    bool Owns() const;
    const std::string& OwnText() const;

    // Whether another owner offers a text (it lists a text target, or it lists no targets at all).
    bool OffersText();
    // Another owner's text as UTF-8, at most `limit` bytes as it sends them. `keepAlive` runs every
    // few tens of milliseconds while the transfer waits; returning false cancels the paste.
    TRead ReadText(size_t limit, const std::function<bool()>& keepAlive);

private:
    struct TImpl;
    explicit TX11Clipboard(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
};
