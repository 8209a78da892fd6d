// Short excerpts of outside text for messages.
#include "platform/base/Excerpt.h"

AnsiString Excerpt(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return AnsiString(text);
    return AnsiString(text.substr(0, bytes)) + "...";
}
