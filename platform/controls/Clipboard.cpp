// The application clipboard over the backend's system clipboard (in-process when none runs).
#include "platform/controls/Clipboard.h"

#include "platform/win/Backend.h"
#include "platform/win/Messages.h"

namespace {

struct TLocalClipboard {
    AnsiString Text;
    bool Has = false;
};

TLocalClipboard& Local() {
    static TLocalClipboard local;
    return local;
}

}  // namespace

AnsiString TClipboard::AsText() {
    if (IBackend* backend = GetBackend())
        return backend->HasClipboardText() ? backend->GetClipboardText() : AnsiString();
    return Local().Text;
}

void TClipboard::SetAsText(const AnsiString& text) {
    if (IBackend* backend = GetBackend()) {
        backend->SetClipboardText(text);
        return;
    }
    Local().Text = text;
    Local().Has = true;
}

void TClipboard::SetTextBuf(const char* buffer) { SetAsText(buffer ? AnsiString(buffer) : AnsiString()); }

bool TClipboard::HasFormat(uint32_t format) {
    if (format != CF_TEXT)
        return false;
    if (IBackend* backend = GetBackend())
        return backend->HasClipboardText();
    return Local().Has;
}

// The backend interface cannot take the text away: clearing leaves an empty text.
void TClipboard::Clear() { SetAsText(AnsiString()); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
