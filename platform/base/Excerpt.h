// Outside text quoted in a message, cut to a short excerpt so a message stays a line long.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// The first `bytes` bytes of `text` and "..." when there is more; the whole text otherwise. The
// marker is plain ASCII, the same bytes in the code page and in UTF-8.
AnsiString Excerpt(std::string_view text, size_t bytes = 40);

KIV_API_END
