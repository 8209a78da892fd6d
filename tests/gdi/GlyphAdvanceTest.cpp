// Measuring text takes the advances FreeType reports without loading glyphs; drawing loads them.
// Both must agree exactly, so every measured advance is checked against the one the full glyph
// load gives, and text drawn after measuring against text drawn glyph by glyph from loads alone.
#include <string>
#include <vector>

#include "tests/gdi/GdiTestSupport.h"

namespace {

struct TFontCase {
    const char* Face;
    bool Bold;
    bool Italic;
};

// The families the programs draw with (the last one stands for every unknown name), each style.
std::vector<TFontCase> FontCases() {
    std::vector<TFontCase> cases;
    for (const char* face : {"Courier New", "MS Sans Serif", "Times New Roman", "No Such Face At All"})
        for (bool bold : {false, true})
            for (bool italic : {false, true}) cases.push_back({face, bold, italic});
    return cases;
}

HFONT MakeFont(const TFontCase& c, int height) {
    TLogFont lf;
    lf.lfFaceName = c.Face;
    lf.lfHeight = height;
    lf.lfWeight = c.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = c.Italic;
    return CreateFontIndirect(lf);
}

int Advance(HDC dc, unsigned char c) {
    const char ch = static_cast<char>(c);
    TSize size;
    GetTextExtentPoint32(dc, &ch, 1, &size);
    return size.cx;
}

// Every byte's advance as measured on first use, then as the glyph's load gives it (drawing the
// byte loads it). Each font is new to the process here, so the first measure takes the fast path.
TEST(GdiGlyphAdvances, MeasuredAdvancesAreThoseOfTheLoadedGlyphs) {
    TPixelCanvas scratch(64, 64);
    int compared = 0;
    for (const TFontCase& fc : FontCases()) {
        std::vector<int> heights;
        for (int em = 1; em <= 100; ++em) heights.push_back(-em);
        for (int cell : {9, 13, 16, 23, 40}) heights.push_back(cell);
        for (int height : heights) {
            HFONT font = MakeFont(fc, height);
            HGDIOBJ old = SelectObject(scratch.DC(), font);
            int measured[256];
            for (int c = 0; c < 256; ++c) measured[c] = Advance(scratch.DC(), static_cast<unsigned char>(c));
            for (int c = 0; c < 256; ++c) {
                const char ch = static_cast<char>(c);
                TextOut(scratch.DC(), 0, 0, &ch, 1);
                const int loaded = Advance(scratch.DC(), static_cast<unsigned char>(c));
                ASSERT_EQ(measured[c], loaded) << fc.Face << (fc.Bold ? " bold" : "") << (fc.Italic ? " italic" : "")
                                               << " height " << height << " byte " << c;
                ++compared;
            }
            SelectObject(scratch.DC(), old);
            DeleteObject(font);
        }
    }
    EXPECT_EQ(compared, 16 * 105 * 256);
}

// A line of every printable byte drawn by one TextOut after measuring is the same picture as the
// bytes drawn one by one at the pen positions of their loaded advances.
TEST(GdiGlyphAdvances, TextDrawnAfterMeasuringIsTheTextOfLoadedGlyphs) {
    std::string line;
    for (int c = 32; c < 256; ++c) line += static_cast<char>(c);
    for (const TFontCase& fc : FontCases()) {
        for (int height : {-7, -11, -13, -17, -24}) {
            HFONT font = MakeFont(fc, height);
            TPixelCanvas measuredFirst(3000, 40), glyphByGlyph(3000, 40);
            for (const TPixelCanvas* canvas : {&measuredFirst, &glyphByGlyph}) {
                SelectObject(canvas->DC(), font);
                SetBkMode(canvas->DC(), TRANSPARENT);
            }
            TSize extent;
            GetTextExtentPoint32(measuredFirst.DC(), line.data(), int(line.size()), &extent);
            TextOut(measuredFirst.DC(), 2, 2, line.data(), int(line.size()));
            int x = 2;
            for (char ch : line) {
                TextOut(glyphByGlyph.DC(), x, 2, &ch, 1);
                x += Advance(glyphByGlyph.DC(), static_cast<unsigned char>(ch));
            }
            EXPECT_EQ(extent.cx, x - 2) << fc.Face << " height " << height;
            EXPECT_TRUE(measuredFirst.Surface().Pixels == glyphByGlyph.Surface().Pixels)
                << fc.Face << (fc.Bold ? " bold" : "") << (fc.Italic ? " italic" : "") << " height " << height;
            for (const TPixelCanvas* canvas : {&measuredFirst, &glyphByGlyph})
                SelectObject(canvas->DC(), GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
    }
}

}  // namespace
