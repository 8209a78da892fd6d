// The application clipboard over the backend's system clipboard (in-process when none runs).
#include "platform/controls/Clipboard.h"

#include <algorithm>
#include <utility>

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
    AnsiString text;
    if (IBackend* backend = GetBackend()) {
        TClipboardText read = backend->ReadClipboardText();
        if (!read.Error.empty()) throw EClipboardException(read.Error);
        text = std::move(read.Text);
    } else {
        text = Local().Text;
    }
    // A text here ends at a NUL; dropping them keeps what another program sent after one.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

void TClipboard::SetAsText(const AnsiString& text) {
    if (IBackend* backend = GetBackend()) {
        const std::string error = backend->PutClipboardText(text);
        if (!error.empty()) throw EClipboardException(error);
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
        return backend->ClipboardHasText();
    return Local().Has;
}

// The backend interface cannot take the text away: clearing leaves an empty text.
void TClipboard::Clear() { SetAsText(AnsiString()); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
