// The system colour table; colour values with the high bit set are resolved through it when drawn.
#pragma once

#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

COLORREF GetSysColor(int index);           // 0 for an index outside the table
void SetSysColor(int index, COLORREF rgb); // tests and themes change the table
void ResetSysColors();                     // back to the classic defaults
// An RGB value for any colour value: system colour references are looked up, RGB values pass.
COLORREF ColorToRGB(TColor color);

// Colour names as form descriptions write them (clBtnFace, clRed); matching ignores letter case.
bool IdentToColor(std::string_view ident, TColor& color);
// The name of a colour value, or nullptr when it has none.
const char* ColorToIdent(TColor color);

KIV_API_END
