// The application clipboard: plain text in Windows-1252, the system clipboard through the backend.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/Api.h"
#include "platform/base/Types.h"
#include "platform/win/Backend.h"

KIV_API_BEGIN

// Raised when the clipboard cannot take a text or give one: the message says why. Nothing has
// changed then, neither the clipboard nor the caller's text.
class EClipboardException : public Exception { using Exception::Exception; };

// Texts are bytes of Windows-1252 and go to and come from the system clipboard converted (UTF-8
// and Latin-1 on X11). A copy goes out byte for byte at any size. A paste reads at most
// MaxTextSize bytes as the other program sends them, waits at most about 2 seconds for it to make
// progress, gives a character the code page lacks as '?' and drops NUL bytes (a text here ends at
// a NUL, as the classic text format does; what follows one is kept). docs/clipboard.md has it all.
class TClipboard {
public:
    static constexpr size_t MaxTextSize = MaxClipboardText;

    // The clipboard's text; empty when it holds none. Raises EClipboardException when a text is
    // offered but cannot be read (larger than MaxTextSize, its owner stopped answering, the
    // person cancelled the paste).
    AnsiString AsText();
    // Puts a text on the clipboard; raises EClipboardException when the system clipboard does not
    // take it.
    void SetAsText(const AnsiString& text);
    void SetTextBuf(const char* buffer);      // up to the first NUL
    bool HasFormat(uint32_t format);          // CF_TEXT: a text is present
    void Clear();                             // leaves an empty text (the system clipboard keeps a format)
};

TClipboard* Clipboard();

KIV_API_END
