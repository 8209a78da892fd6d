// The system colour table; colour values with the high bit set are resolved through it when drawn.
#pragma once

#include "platform/base/Types.h"

COLORREF GetSysColor(int index);           // 0 for an index outside the table
void SetSysColor(int index, COLORREF rgb); // tests and themes change the table
void ResetSysColors();                     // back to the classic defaults
// An RGB value for any colour value: system colour references are looked up, RGB values pass.
COLORREF ColorToRGB(TColor color);
