// The application clipboard: plain text in Windows-1252, the system clipboard through the backend.
#pragma once

#include <string>

#include "platform/base/Types.h"

class TClipboard {
public:
    AnsiString AsText();
    void SetAsText(const AnsiString& text);
    void SetTextBuf(const char* buffer);      // up to the first NUL
    bool HasFormat(uint32_t format);          // CF_TEXT: a text is present
    void Clear();                             // leaves an empty text (the system clipboard keeps a format)
};

TClipboard* Clipboard();
