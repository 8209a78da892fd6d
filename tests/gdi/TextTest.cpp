// Text: font lookup, metrics and extents, text output with its background and clipping, PNG pictures.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/gdi/GdiTestSupport.h"

namespace {

// Text is measured or drawn through GDI calls, and the metrics, extents or pixels that come back
// are held against fixed numbers, bounds or a second drawing. The fonts come mostly from MakeFont
// and are passed to TSelected, whose scope spans the calls that use them. Negative heights ask for
// an em size and positive ones for a cell height, so -11 and 13 can lead to the same metrics. Ink
// and the pixel loops turn a surface into numbers. One test starts its own executable again to
// repeat a drawing under another environment.
HFONT MakeFont(const char* face, int height, bool bold = false, bool italic = false) {
    TLogFont lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    return CreateFontIndirect(lf);
}

// The length is passed explicitly, so no terminator is relied on. A failed call is recorded as a
// test failure but does not stop the caller, which still gets `size`.
TSize Extent(HDC dc, const std::string& s) {
    TSize size;
    EXPECT_TRUE(GetTextExtentPoint32(dc, s.data(), int(s.size()), &size));
    return size;
}

// The smallest rectangle around the pixels that are not `background`; empty when there are none.
TRect Ink(const TSurface& s, uint32_t background = 0xFFFFFF) {
    // The rectangle starts inside out, so the first inked pixel sets all four sides: one pixel at
    // (3, 2) gives {3, 2, 4, 3}, with Right and Bottom exclusive. A blank 20 by 20 surface keeps
    // {20, 20, 0, 0}.
    TRect r{s.Width, s.Height, 0, 0};
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            if (s.PixelRGB(x, y) != background)
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r;
}

TEST(GdiFonts, ClassicNamesFindMetricCompatibleFamilies) {
    // The lower-case "arial" checks that case does not matter, and the last name checks the
    // fallback for an unknown face.
    const std::pair<const char*, const char*> cases[] = {
        {"Courier New", "Liberation Mono"},      {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"}, {"Tahoma", "Liberation Sans"},
        {"arial", "Liberation Sans"},            {"Times New Roman", "Liberation Serif"},
        {"Liberation Mono", "Liberation Mono"},  {"No Such Face At All", "DejaVu Sans"},
    };
    for (auto [face, family] : cases) {
        for (bool bold : {false, true}) {
            // Bold and italic are switched together, so the lookup is checked for the regular and
            // the bold italic face.
            HFONT f = MakeFont(face, -12, bold, bold);
            EXPECT_EQ(GetFontFamilyName(f), family) << face;
            DeleteObject(f);
        }
    }
}

TEST(GdiFonts, ExtentsAndMetricsOfTheStandardFonts) {
    // Widths add up byte by byte: "WM H," is 10 + 9 + 3 + 8 + 3 = 33, and the three bytes of
    // "i\xE4\x80" take 3 * 7 = 21. An empty text is 0 wide but keeps the height of the cell.
    struct TCase {
        const char* face;
        int height;
        const char* text;
        TSize size;
    } cases[] = {
        {"Courier New", -12, "W", {7, 14}},     {"Courier New", -12, "M", {7, 14}},
        {"Courier New", -12, "H,", {14, 14}},   {"Courier New", -12, "i\xE4\x80", {21, 14}},
        {"Courier New", -12, "", {0, 14}},      {"MS Sans Serif", -11, "W", {10, 13}},
        {"MS Sans Serif", -11, "M", {9, 13}},   {"MS Sans Serif", -11, "H", {8, 13}},
        {"MS Sans Serif", -11, ",", {3, 13}},   {"MS Sans Serif", -11, " ", {3, 13}},
        {"MS Sans Serif", -11, "H,", {11, 13}}, {"MS Sans Serif", -11, "WM H,", {33, 13}},
        {"Courier New", -12, "WW", {14, 14}},
    };
    TPixelCanvas c(1, 1);
    for (const TCase& t : cases) {
        for (bool bold : {false, true}) {
            TSelected font(c.DC(), MakeFont(t.face, t.height, bold));
            TSize size = Extent(c.DC(), t.text);
            // The first letter tells the sans face from Courier New, whose advance stays 7 in
            // bold.
            if (bold && t.face[0] == 'M') continue; // bold sans is wider; its height is checked below
            EXPECT_EQ(size, t.size) << t.face << " " << t.height << " '" << t.text << "' bold " << bold;
        }
    }
    // In each row ascent and descent add up to the cell, as in 10 + 3 = 13.
    struct TMetrics {
        const char* face;
        int height, ascent, descent, cell;
    } metrics[] = {
        {"Courier New", -12, 10, 4, 14}, {"MS Sans Serif", -11, 10, 3, 13}, {"MS Sans Serif", 13, 10, 3, 13},
        {"Courier New", 14, 10, 4, 14},  {"MS Sans Serif", 16, 13, 3, 16},
    };
    for (const TMetrics& m : metrics) {
        for (bool bold : {false, true}) {
            TSelected font(c.DC(), MakeFont(m.face, m.height, bold));
            TTextMetric tm;
            ASSERT_TRUE(GetTextMetrics(c.DC(), &tm));
            EXPECT_EQ(tm.tmAscent, m.ascent) << m.face << " " << m.height;
            EXPECT_EQ(tm.tmDescent, m.descent) << m.face << " " << m.height;
            EXPECT_EQ(tm.tmHeight, m.cell) << m.face << " " << m.height;
            EXPECT_EQ(Extent(c.DC(), "H,").cy, m.cell);
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        }
    }
}

TEST(GdiFonts, PositiveHeightsAreCellHeights) {
    TPixelCanvas c(1, 1);
    for (int height = 8; height <= 40; ++height) {
        TSelected font(c.DC(), MakeFont("Arial", height));
        TTextMetric tm;
        GetTextMetrics(c.DC(), &tm);
        EXPECT_LE(tm.tmHeight, height);
        // A cell may fall one pixel short of the request but not exceed it: for 20, both 19 and 20
        // pass.
        EXPECT_GE(tm.tmHeight, height - 1);
    }
}

// A stored height may be any 32-bit number; beyond the largest em the font is drawn at that em,
// and drawing a glyph of it stays cheap.
TEST(GdiFonts, HeightsBeyondTheLargestEmAreDrawnAtIt) {
    TPixelCanvas c(40, 40);
    // Measures the font and also draws one glyph with it, so that an extreme height goes through
    // rasterizing as well as through the metrics.
    auto metrics = [&](int height) {
        TSelected font(c.DC(), MakeFont("Arial", height));
        TTextMetric tm;
        GetTextMetrics(c.DC(), &tm);
        TextOut(c.DC(), 0, 0, "W", 1);
        return tm;
    };
    const TTextMetric largest = metrics(-1000);
    // The cell holds ascent and descent and is therefore taller than the em of 1000.
    EXPECT_GT(largest.tmHeight, 1000);
    EXPECT_LT(largest.tmHeight, 1300);
    // INT_MIN has no positive counterpart in an int, so a plain negation would overflow; INT_MIN +
    // 1 is the lowest height that can be negated.
    for (int height : {-1001, -100000, INT_MIN + 1, INT_MIN}) {
        TTextMetric tm = metrics(height);
        EXPECT_EQ(tm.tmHeight, largest.tmHeight) << height;
        EXPECT_EQ(tm.tmAscent, largest.tmAscent) << height;
    }
    // Positive heights are converted from cell to em, so they are held to an upper bound and not
    // to the metrics of -1000.
    for (int height : {100000, INT_MAX}) EXPECT_LE(metrics(height).tmHeight, 4000) << height;
}

// FreeType reads settings from FREETYPE_PROPERTIES; the glyphs must not change with it. The test
// runs itself again with settings that would darken stems and compares the pixels.
TEST(GdiFonts, GlyphsDoNotDependOnFreeTypeEnvironmentSettings) {
    TPixelCanvas c(200, 40);
    // Both faces go on one canvas, at rows 1 and 20, so a single hash covers them.
    for (auto [face, y] : {std::pair{"MS Sans Serif", 1}, {"Courier New", 20}}) {
        TSelected font(c.DC(), MakeFont(face, face[0] == 'M' ? -11 : -12));
        TextOut(c.DC(), 1, y, "Hamburgefonstiv 0123", 20);
    }
    const TSurface& s = c.Surface();
    std::string bytes(reinterpret_cast<const char*>(s.Pixels.data()), s.Pixels.size() * sizeof(uint32_t));
    std::string hash = std::to_string(std::hash<std::string>{}(bytes));
    // The variable marks the inner run. It must return here, before the command below, or each run
    // would start another one.
    if (const char* expected = std::getenv("KIV_GDI_EXPECTED_GLYPHS")) {
        EXPECT_EQ(hash, expected);
        return;
    }
    // The link under /proc names the running executable on Linux. A new process is needed because
    // FreeType takes the settings from the environment when the library is initialized.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = "KIV_GDI_EXPECTED_GLYPHS=" + hash +
                          " FREETYPE_PROPERTIES='autofitter:no-stem-darkening=0 truetype:interpreter-version=35' '" +
                          self + "' --gtest_filter=GdiFonts.GlyphsDoNotDependOnFreeTypeEnvironmentSettings >/dev/null 2>&1";
    // The inner run's output is discarded, so its exit status is what carries a differing hash
    // back to this test.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// "H" in Courier New -12 drawn at (x, y) of a white bitmap, black, transparent.
TEST(GdiText, TheCellTopLeftIsThePositionAndTheBaselineIsAscentBelow) {
    TPixelCanvas c(20, 20);
    TSelected font(c.DC(), MakeFont("Courier New", -12));
    SetBkMode(c.DC(), TRANSPARENT);
    EXPECT_TRUE(TextOut(c.DC(), 3, 2, "H", 1));
    TRect ink = Ink(c.Surface());
    // Bottom is exclusive: with the cell at 2 and an ascent of 10 it is 12, and the last inked row
    // is 11.
    EXPECT_EQ(ink.Bottom, 2 + 10) << "the stems end on the row above the baseline";
    EXPECT_GE(ink.Left, 3);
    EXPECT_LE(ink.Right, 3 + 7);
    EXPECT_GE(ink.Top, 2 + 1);
    // A negative count is refused; it does not stand for the length of a terminated string.
    EXPECT_EQ(TextOut(c.DC(), 0, 0, "H", -1), false);
}

TEST(GdiText, OpaqueFillsEachCellAndTransparentLeavesTheBackground) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        TPixelCanvas c(30, 18);
        // Green differs from both the text colour and the background colour, so untouched pixels
        // can be told from filled ones.
        c.Surface().Pixels.assign(c.Surface().Pixels.size(), 0x00FF00);
        TSelected font(c.DC(), MakeFont("MS Sans Serif", -11));
        SetBkMode(c.DC(), mode);
        SetBkColor(c.DC(), RGB(0, 0, 255));
        SetTextColor(c.DC(), RGB(0, 0, 0));
        TextOut(c.DC(), 2, 3, "W,", 2);
        // "W" is 10 wide and "," is 3, which makes a block of 13 by 13, or 169 pixels.
        const TRect cell{2, 3, 2 + 13, 3 + 13};
        int blue = 0, greenInside = 0, ink = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 30; ++x) {
                uint32_t p = c.Surface().PixelRGB(x, y);
                bool inside = cell.Contains({x, y});
                if (!inside) {
                    EXPECT_EQ(p, 0x00FF00u) << "outside the cells " << x << "," << y;
                    continue;
                }
                blue += p == 0x0000FF;
                greenInside += p == 0x00FF00;
                // Anything neither blue nor green counts as ink, which takes in the blended edges
                // of the glyphs.
                ink += p != 0x0000FF && p != 0x00FF00;
            }
        EXPECT_GT(ink, 10);
        if (mode == OPAQUE) {
            EXPECT_EQ(greenInside, 0);
            EXPECT_GT(blue, 100);
        } else {
            EXPECT_EQ(blue, 0);
            EXPECT_GT(greenInside, 100);
        }
    }
}

TEST(GdiText, ExtTextOutFillsAndClipsToItsRectangleAndTakesAdvances) {
    TPixelCanvas c(40, 16);
    TSelected font(c.DC(), MakeFont("Courier New", -12));
    SetBkMode(c.DC(), TRANSPARENT);
    SetBkColor(c.DC(), RGB(0, 0, 255));
    const TRect r{1, 1, 9, 15};
    // Four glyphs of 7 pixels from x = 2 would reach 30, so the clip at 9 cuts the text.
    // ETO_OPAQUE fills the rectangle even though the background mode is TRANSPARENT.
    EXPECT_TRUE(ExtTextOut(c.DC(), 2, 1, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
    EXPECT_EQ(Ink(c.Surface()), r) << "filled with the background, nothing beyond";
    // Ink gives just the outer bounds; this pass also finds white holes inside the rectangle.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = c.Surface().PixelRGB(x, y);
            EXPECT_EQ(p != 0xFFFFFF, r.Contains({x, y})) << x << "," << y;
        }

    TPixelCanvas spaced(60, 16);
    TSelected font2(spaced.DC(), MakeFont("Courier New", -12));
    SetBkMode(spaced.DC(), TRANSPARENT);
    // The advances replace the font's own 7 pixels, which puts the second "l" at x = 30.
    const int dx[] = {30, 30};
    ExtTextOut(spaced.DC(), 0, 0, 0, nullptr, "ll", 2, dx);
    // The second glyph is the first one moved 30 pixels on, with nothing between them.
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
            uint32_t p = spaced.Surface().PixelRGB(x, y);
            uint32_t expected = x < 10 ? spaced.Surface().PixelRGB(x + 30, y) : 0xFFFFFF;
            EXPECT_EQ(p, expected) << x << "," << y;
            ink += p != 0xFFFFFF;
        }
    // Without this, two blank glyphs would pass the comparison above.
    EXPECT_GT(ink, 5);
}

TEST(GdiText, CodePageBytesDrawTheirOwnCharacters) {
    // Glyph pictures of single bytes, compared: each code must differ from the others.
    auto picture = [](unsigned char byte) {
        TPixelCanvas c(10, 16);
        TSelected font(c.DC(), MakeFont("Courier New", -12));
        char text = static_cast<char>(byte);
        TextOut(c.DC(), 1, 1, &text, 1);
        return c.Picture();
    };
    const std::string euro = picture(0x80), undefined = picture(0x81), e = picture('e'), eAcute = picture(0xE9),
                      quote = picture(0x93), ae = picture(0xE4), a = picture('a');
    // A decoder that gave all high bytes one replacement glyph, or dropped accents, would make a
    // pair here equal.
    EXPECT_NE(euro, undefined);
    EXPECT_NE(e, eAcute);
    EXPECT_NE(a, ae);
    EXPECT_NE(quote, picture('"'));
    EXPECT_NE(euro, picture('E'));
}

TEST(GdiText, BoldAndItalicChangeTheGlyphs) {
    auto ink = [](bool bold, bool italic, std::string* pictureOut) {
        TPixelCanvas c(20, 16);
        TSelected font(c.DC(), MakeFont("MS Sans Serif", -11, bold, italic));
        TextOut(c.DC(), 1, 1, "Il", 2);
        int sum = 0;
        // Darkness is summed from the low byte: white adds 0 and black 255.
        for (uint32_t p : c.Surface().Pixels) sum += 255 - int(p & 0xFF);
        *pictureOut = c.Picture();
        return sum;
    };
    std::string regular, bold, italic;
    int regularInk = ink(false, false, &regular), boldInk = ink(true, false, &bold);
    ink(false, true, &italic);
    // Bold must be more than a quarter darker: a regular sum of 1000 requires over 1250.
    EXPECT_GT(boldInk, regularInk * 5 / 4);
    EXPECT_NE(italic, regular);
}

TEST(GdiText, UnderlineRunsBelowTheBaselineUnderTheWholeText) {
    TPixelCanvas c(20, 16);
    TLogFont lf;
    lf.lfFaceName = "Courier New";
    lf.lfHeight = -12;
    lf.lfUnderline = true;
    TSelected font(c.DC(), CreateFontIndirect(lf));
    TextOut(c.DC(), 2, 0, "ab", 2);
    int fullRows = 0;
    for (int y = 0; y < 16; ++y) {
        bool full = true;
        for (int x = 0; x < 20; ++x) {
            bool ink = c.Surface().PixelRGB(x, y) == 0;
            // A row is full when columns 2 to 15, two advances of 7, are pure black and the others
            // are not. Blended glyph pixels do not count as black.
            if ((x >= 2 && x < 16) != ink) full = false;
        }
        if (full) {
            ++fullRows;
            EXPECT_GE(y, 10) << "below the baseline";
            EXPECT_LT(y, 14) << "within the cell";
        }
    }
    // Exactly one such row means the line is one pixel thick and unbroken.
    EXPECT_EQ(fullRows, 1);
}

TEST(GdiSurfaces, SavePngWritesAPictureAndReportsFailure) {
    TPixelCanvas c(220, 90);
    HBRUSH face = CreateSolidBrush(clBtnFace);
    FillRect(c.DC(), {0, 0, 220, 90}, face);
    DeleteObject(face);
    SetBkMode(c.DC(), TRANSPARENT);
    auto out = [&](int x, int y, const std::string& text) { TextOut(c.DC(), x, y, text.data(), int(text.size())); };
    {
        TSelected mono(c.DC(), MakeFont("Courier New", -12));
        SetTextColor(c.DC(), RGB(0, 0, 128));
        out(4, 4, "begin x := 'a b' + 12; end");
    }
    {
        TSelected sans(c.DC(), MakeFont("MS Sans Serif", -11));
        SetTextColor(c.DC(), clWindowText);
        // The literal is split because "e" is a hex digit and would otherwise be read as part of
        // the \xDF escape.
        out(4, 22, "MS Sans Serif: Gr\xFC\xDF" "e \x80 5");
        // Declared after `sans` in the same block, so it is destroyed first and the selections
        // unwind in reverse order.
        TSelected bold(c.DC(), MakeFont("MS Sans Serif", -11, true));
        out(4, 38, "Bold text, \xE4\xF6\xFC");
    }
    TSelected pen(c.DC(), CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
    MoveToEx(c.DC(), 4, 56, nullptr);
    LineTo(c.DC(), 216, 56);
    Ellipse(c.DC(), 150, 4, 210, 50);
    const TPoint arrow[] = {{20, 82}, {24, 62}, {28, 82}};
    Polygon(c.DC(), arrow, 3);

    const std::string path = ::testing::TempDir() + "gdi-sample.png";
    ASSERT_TRUE(SavePng(c.Surface(), path));
    std::ifstream in(path, std::ios::binary);
    // Zeroed first, so a short read fails the comparison. The letters "PNG" are bytes 1 to 3 of
    // the signature.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // A path in a missing folder and a default-constructed surface must both come back as false.
    EXPECT_FALSE(SavePng(c.Surface(), "no-such-folder/sample.png"));
    EXPECT_FALSE(SavePng(TSurface(), ::testing::TempDir() + "empty.png"));
}

} // namespace
