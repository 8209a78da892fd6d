// GDI objects: selection and deletion rules, bitmaps, system colours resolved when drawn, recording.
#include "tests/gdi/GdiTestSupport.h"

namespace {

// Checks who may hold a GDI object and when it can be deleted, how system colours reach the
// pixels, and what TGdiLog records of drawing calls. SelectObject returns the object it displaces
// and null when it refuses, and DeleteObject fails while a DC or a saved state still holds the
// object, so the order of selecting, saving and deleting matters throughout. System colours are
// shared by the tests, so those that change them use a fixture that resets them.
TEST(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
    TPixelCanvas c(2, 2);
    HDC dc = c.DC();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    TLogFont lf;
    lf.lfFaceName = "Courier New";
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirect(lf);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    // Getting pen back shows that selecting the brush and the font left the pen slot alone.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
    // Stock objects have taken all three places in the DC, so nothing holds these any more and
    // deletion succeeds.
    for (HGDIOBJ obj : {pen, brush, font}) EXPECT_TRUE(DeleteObject(obj));
    // An unknown pen style and an unknown stock index both give null.
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(GdiObjects, DeleteIsRefusedWhileSelectedSavedOrStock) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush)) << "selected";
    // SaveDC returns the depth of the saved state, 1 for the first one.
    EXPECT_EQ(SaveDC(dc), 1);
    // From here only the saved state refers to the brush, which must be enough to keep it alive
    // for RestoreDC.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)) << "held by a saved state";
    // -1 means the most recently saved state.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)) << "already gone";
    EXPECT_TRUE(DeleteObject(brush)) << "the DC let go of it";
    EXPECT_FALSE(DeleteObject(brush)) << "already gone";
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(DeleteObject(nullptr));
    // The address of a local variable stands for a handle GDI never gave out. It must be turned
    // down both as an object and as a DC.
    int notAnObject = 0;
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&notAnObject)));
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(&notAnObject), GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
}

TEST(GdiObjects, BitmapsAreTargetsOfOneMemoryDCAtATime) {
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    // A new memory DC already holds a 1 x 1 bitmap, so it has a target before anything is
    // selected.
    HBITMAP initial = GetCurrentObject(first, OBJ_BITMAP);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(GetBitmapSurface(initial)->Width, 1);
    EXPECT_EQ(GetBitmapSurface(initial)->Height, 1);
    // CreateBitmap starts white and CreateCompatibleBitmap starts black, which the two checks
    // below compare pixel by pixel.
    HBITMAP white = CreateBitmap(3, 2), black = CreateCompatibleBitmap(first, 2, 2);
    EXPECT_EQ(GetBitmapSurface(white)->Pixels, std::vector<uint32_t>(6, 0xFFFFFF));
    EXPECT_EQ(GetBitmapSurface(black)->Pixels, std::vector<uint32_t>(4, 0));
    EXPECT_EQ(SelectObject(first, white), initial);
    EXPECT_EQ(SelectObject(second, white), nullptr) << "already in another DC";
    EXPECT_EQ(GetPixel(first, 2, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(first, 3, 1), CLR_INVALID);
    // Replacing white in the first DC is what frees it for the second.
    EXPECT_EQ(SelectObject(first, black), white);
    // The handle returned by the second DC equals the one read from the first, so the initial
    // bitmap is shared and the rule of one DC at a time does not apply to it.
    EXPECT_EQ(SelectObject(second, white), initial) << "free again";
    TSurface surface;
    surface.Resize(2, 2);
    HDC window = CreateSurfaceDC(&surface, 0, 0, {{0, 0, 2, 2}});
    EXPECT_EQ(SelectObject(window, black), nullptr) << "a surface DC draws on its surface";
    EXPECT_EQ(GetCurrentObject(window, OBJ_BITMAP), nullptr);
    EXPECT_EQ(GetBitmapSurface(GetStockObject(BLACK_PEN)), nullptr);
    // The DCs go first: black is still selected in first and white in second, and deleting the
    // bitmaps would be refused until then.
    for (HDC dc : {first, second, window}) DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_TRUE(DeleteObject(black));
    // 65536 x 65536 is 2^32 pixels, too many for a 32-bit count.
    EXPECT_EQ(CreateBitmap(1 << 16, 1 << 16), nullptr) << "too large";
}

// TearDown runs after a failed check too, so a changed system colour does not reach later tests.
class GdiSystemColours : public testing::Test {
protected:
    void TearDown() override { ResetSysColors(); }
};

// Each way a colour reaches the pixels takes the system colour as it is when drawing.
TEST_F(GdiSystemColours, AreResolvedWhenDrawnNotWhenSelected) {
    struct TCase {
        const char* what;
        int index;
        void (*draw)(HDC dc);
    } cases[] = {
        {"brush", COLOR_BTNFACE,
         [](HDC dc) {
             HBRUSH b = CreateSolidBrush(clBtnFace);
             FillRect(dc, {0, 0, 4, 4}, b);
             // FillRect takes the brush as an argument and it was never selected, so it can be
             // deleted at once.
             DeleteObject(b);
         }},
        {"pen", COLOR_HIGHLIGHT,
         [](HDC dc) {
             TSelected pen(dc, CreatePen(PS_SOLID, 1, clHighlight));
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 4, 0);
         }},
        {"text background", COLOR_INFOBK,
         [](HDC dc) {
             SetBkColor(dc, clInfoBk);
             SetBkMode(dc, OPAQUE);
             // A space has no ink, so in OPAQUE mode pixel (0, 0) shows the background colour
             // alone.
             TextOut(dc, 0, 0, " ", 1);
         }},
        {"pixel", COLOR_WINDOW, [](HDC dc) { SetPixel(dc, 0, 0, clWindow); }},
    };
    for (const TCase& t : cases) {
        // Two different values, so a fixed colour or one kept from the first round cannot pass
        // both times.
        for (uint32_t rgb : {0x123456u, 0x654321u}) {
            // Turns 0xRRGGBB into the RGB() byte order: 0x123456 becomes RGB(0x12, 0x34, 0x56).
            // The check can then compare PixelRGB with rgb directly.
            SetSysColor(t.index, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            TPixelCanvas c(4, 4);
            t.draw(c.DC());
            EXPECT_EQ(c.Surface().PixelRGB(0, 0), rgb) << t.what;
        }
    }
}

TEST_F(GdiSystemColours, TextTakesTheSystemTextColour) {
    TLogFont lf;
    lf.lfFaceName = "Courier New";
    lf.lfHeight = -12;
    for (uint32_t rgb : {0x00C000u, 0xC00000u}) {
        SetSysColor(COLOR_WINDOWTEXT, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        TPixelCanvas c(7, 14);
        TSelected font(c.DC(), CreateFontIndirect(lf));
        SetTextColor(c.DC(), clWindowText);
        SetBkMode(c.DC(), TRANSPARENT);
        TextOut(c.DC(), 0, 0, "H", 1);
        int exact = 0;
        // Counts only pixels that equal the colour exactly; a blended shade at the edge of a glyph
        // would not count.
        for (uint32_t p : c.Surface().Pixels) exact += p == rgb;
        EXPECT_GT(exact, 4) << "the stems are solid text colour";
    }
}

TEST(GdiRecording, ReportsEveryCallWithTheDCStateAsGiven) {
    TPixelCanvas c(10, 10);
    HDC dc = c.DC();
    TLogFont lf;
    lf.lfFaceName = "MS Sans Serif";
    lf.lfHeight = -11;
    TSelected font(dc, CreateFontIndirect(lf));
    TSelected pen(dc, CreatePen(PS_DOT, 2, clBtnShadow));
    TSelected brush(dc, CreateSolidBrush(clBtnFace));
    SetTextColor(dc, clWindowText);
    SetBkColor(dc, RGB(0, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // Created after the setup, so the log covers the calls below. MoveToEx and creating or
    // deleting the brush add no record of their own; the move shows up as the first point of the
    // line.
    TGdiLog log;
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 5, 2);
    Rectangle(dc, 0, 0, 4, 3);
    TextOut(dc, 3, 4, "ab", 2);
    TRect r{1, 1, 8, 9};
    ExtTextOut(dc, 2, 2, ETO_CLIPPED, &r, "xyz", 3, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, {1, 2, 3, 4}, red);
    // The records are checked after the brush is gone, so they have to carry its colour and not
    // depend on the handle.
    DeleteObject(red);
    const TPoint pts[] = {{0, 0}, {3, 0}, {0, 3}};
    Polygon(dc, pts, 3);
    Ellipse(dc, 0, 1, 6, 7);
    Arc(dc, 0, 0, 9, 9, 9, 4, 4, 0);
    SetPixel(dc, 1, 1, clBlue);
    BitBlt(dc, 1, 1, 2, 2, dc, 5, 5, SRCCOPY);

    using K = TGdiRecord;
    // Boxes are recorded as two corners. An arc adds its two ray points, and a blit adds its
    // source origin: 2 x 2 pixels at (1, 1) give the corners (1, 1) and (3, 3), then (5, 5). The
    // order matters, as records 2, 3 and 8 are looked up by index below.
    const std::vector<std::pair<K::Kind, std::vector<TPoint>>> expected = {
        {K::Line, {{1, 2}, {5, 2}}},         {K::Rect, {{0, 0}, {4, 3}}},
        {K::Text, {{3, 4}}},                 {K::Text, {{2, 2}}},
        {K::Fill, {{1, 2}, {3, 4}}},         {K::Polygon, {{0, 0}, {3, 0}, {0, 3}}},
        {K::Ellipse, {{0, 1}, {6, 7}}},      {K::Arc, {{0, 0}, {9, 9}, {9, 4}, {4, 0}}},
        {K::Pixel, {{1, 1}}},                {K::Blit, {{1, 1}, {3, 3}, {5, 5}}},
    };
    // Must stop the test on a mismatch, because the loop and the lookups below index Records by
    // the expected size.
    ASSERT_EQ(log.Records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TGdiRecord& rec = log.Records[i];
        EXPECT_EQ(rec.kind, expected[i].first) << i;
        EXPECT_EQ(rec.points, expected[i].second) << i;
        EXPECT_EQ(rec.dc, dc);
        EXPECT_TRUE(rec.memoryDC);
        EXPECT_EQ(rec.penColor, clBtnShadow) << "system colours are recorded unresolved";
        EXPECT_EQ(rec.penStyle, PS_DOT);
        EXPECT_EQ(rec.penWidth, 2);
        // FillRect reports the brush passed to it; the other records show the selected one.
        EXPECT_EQ(rec.brushColor, rec.kind == K::Fill ? RGB(255, 0, 0) : clBtnFace) << i;
        EXPECT_EQ(rec.textColor, clWindowText);
        EXPECT_EQ(rec.bkColor, RGB(0, 255, 255));
        EXPECT_EQ(rec.bkMode, TRANSPARENT);
        EXPECT_EQ(rec.font.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(rec.font.lfHeight, -11);
    }
    EXPECT_EQ(log.Records[2].text, "ab");
    EXPECT_EQ(log.Records[3].text, "xyz");
    EXPECT_EQ(log.Records[3].options, ETO_CLIPPED);
    EXPECT_EQ(log.Records[3].rect, r);
    EXPECT_EQ(log.Records[8].color, clBlue);
}

// While the inner log exists it alone receives calls. The outer log ends with one record, the
// pixel (1, 1), so the call made inside the block was not passed on to it.
TEST(GdiRecording, StopsWithTheLogAndRestoresTheOuterOne) {
    TPixelCanvas c(3, 3);
    TGdiLog outer;
    {
        TGdiLog inner;
        SetPixel(c.DC(), 0, 0, 0);
        EXPECT_EQ(inner.Records.size(), 1u);
    }
    SetPixel(c.DC(), 1, 1, 0);
    EXPECT_EQ(outer.Records.size(), 1u);
    EXPECT_EQ(outer.Records[0].points, (std::vector<TPoint>{{1, 1}}));
}

} // namespace
