// Which of the highlighting fonts a recorded text run was drawn in, told by the fixtures' styles
// (the highlighting control's defaults): grey italic, red bold, blue, plain black.
#pragma once

#include <string>

#include "platform/gdi/Gdi.h"

inline std::string StyleOf(const TGdiRecord& r) {
    const bool bold = r.font.lfWeight >= FW_BOLD;
    if (r.font.lfItalic && r.textColor == clGray) return "comment";
    if (bold && r.textColor == clRed) return "keyword";
    if (r.textColor == clBlue) return "number";
    if (r.textColor == clBlack && !bold && !r.font.lfItalic) return "black";
    return "other";
}
