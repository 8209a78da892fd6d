// The byte advances the painter and the control keep per font, against the text extent measured
// whole, for fixed and proportional faces in every style.
#include <gtest/gtest.h>

#include <random>
#include <string>


#include "components/highlight/HighlightPainter.h"
#include "platform/controls/Graphics.h"
#include "platform/gdi/Gdi.h"

TEST(FontAdvances, ATextsWidthIsTheExtentOfTheWholeText) {
    HDC dc = CreateCompatibleDC(nullptr);
    std::mt19937 random(5);
    for (const char* face : {"Courier New", "MS Sans Serif"}) {
        for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsItalic)}) {
            TFont font;
            font.SetName(face);
            font.SetHeight(-12);
            font.SetStyle(style);
            const HGDIOBJ old = SelectObject(dc, font.Handle());
            TFontAdvances advances;
            advances.Measure([dc](std::string_view text) { return GetTextWidth(dc, text); });
            for (int k = 0; k < 200; ++k) {
                std::string text(random() % 40, ' ');
                for (char& c : text) c = static_cast<char>(random() % 256);
                EXPECT_EQ(advances.TextWidth(text), GetTextWidth(dc, text)) << face << " " << int(style);
            }
            SelectObject(dc, old);
        }
    }
    DeleteDC(dc);
}
