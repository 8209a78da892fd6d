// Clipping by a window's visible rectangles and by IntersectClipRect, saved states, origins, BitBlt.
#include "tests/gdi/GdiTestSupport.h"

namespace {

// The surface stores 0xRRGGBB, while RGB() puts red in the low byte, so drawing with RGB(255, 0,
// 0) has to arrive here as 0xFF0000.
constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF;
const std::map<uint32_t, char> Legend = {{Red, 'r'}, {Blue, 'b'}};

// A 12 x 8 surface with a window whose client area lies at (2, 1), 8 x 6 pixels, partly covered
// by a sibling above it at (6, 4) .. (12, 8): two visible rectangles remain.
struct TCoveredWindow {
    // The DC draws into this member, so the destructor body deletes the DC while the surface still
    // exists.
    TSurface Surface;
    HDC DC;
    TCoveredWindow() {
        Surface.Resize(12, 8, 0xFFFFFF);
        // The rectangles are in surface coordinates with right and bottom exclusive. The client
        // ends at (10, 7); from row 4 down the sibling takes columns 6 and up, which leaves {2, 4,
        // 6, 7}.
        DC = CreateSurfaceDC(&Surface, 2, 1, {{2, 1, 10, 4}, {2, 4, 6, 7}});
    }
    ~TCoveredWindow() { DeleteDC(DC); }
};

const std::string CoveredVisible = Rows({"............", "..rrrrrrrr..", "..rrrrrrrr..", "..rrrrrrrr..",
                                         "..rrrr......", "..rrrr......", "..rrrr......", "............"});

TEST(GdiClipping, WindowDrawingStaysInItsVisibleRectangles) {
    TCoveredWindow w;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(w.DC, {-50, -50, 50, 50}, red);
    EXPECT_EQ(Picture(w.Surface, Legend), CoveredVisible);

    // Lines, shapes and text are cut the same way; logical (0, 0) is the client's corner.
    w.Surface.Resize(12, 8, 0xFFFFFF);
    // Logical y 4 is surface row 5, where columns 2 to 5 are visible, so a line from -5 to 20
    // leaves four pixels.
    MoveToEx(w.DC, -5, 4, nullptr);
    LineTo(w.DC, 20, 4);
    SetPixel(w.DC, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(SetPixel(w.DC, 5, 4, RGB(0, 0, 255)), CLR_INVALID) << "under the sibling";
    // The left edge, at logical x 5, is surface column 7 and shows in rows 1 to 3 alone. The other
    // edges fall outside the visible part.
    Rectangle(w.DC, 5, -3, 30, 30);
    EXPECT_EQ(Picture(w.Surface, Legend), Rows({"............", "..b....#....", ".......#....", ".......#....",
                                                "............", "..####......", "............", "............"}));
    EXPECT_EQ(GetPixel(w.DC, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(w.DC, 7, 5), CLR_INVALID);
    TRect box;
    // The box bounds both rectangles, (2, 1) to (10, 7), less the origin (2, 1). It therefore
    // includes covered pixels, and COMPLEXREGION is the hint that it is not the exact shape.
    EXPECT_EQ(GetClipBox(w.DC, &box), COMPLEXREGION);
    EXPECT_EQ(box, (TRect{0, 0, 8, 6}));
    DeleteObject(red);
}

TEST(GdiClipping, OverlappingClipRectanglesAreDrawnOnce) {
    TSurface s;
    s.Resize(6, 6, 0xFFFFFF);
    // The first two rectangles share the square {2, 2, 4, 4} and the third lies inside it, so
    // pixel (2, 2) is in all three and would be inverted three times if each were drawn in turn;
    // (3, 3) would be inverted twice.
    HDC dc = CreateSurfaceDC(&s, 0, 0, {{0, 0, 4, 4}, {2, 2, 6, 6}, {2, 2, 3, 3}});
    SetROP2(dc, R2_NOT); // a pixel written twice would come back white
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 6, 6);
    EXPECT_EQ(Picture(s), Rows({"####..", "####..", "######", "######", "..####", "..####"}));
    DeleteDC(dc);
}

TEST(GdiClipping, IntersectClipRectIsUndoneByRestoreDC) {
    TPixelCanvas c(6, 5);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_EQ(SaveDC(c.DC()), 1);
    EXPECT_EQ(IntersectClipRect(c.DC(), 1, 1, 5, 4), SIMPLEREGION);
    EXPECT_EQ(SaveDC(c.DC()), 2);
    // {3, 0, 9, 9} cut with the {1, 1, 5, 4} in force gives {3, 1, 5, 4}, so the red fill reaches
    // columns 3 and 4 of rows 1 to 3.
    EXPECT_EQ(IntersectClipRect(c.DC(), 3, 0, 9, 9), SIMPLEREGION); // intersects with the first
    FillRect(c.DC(), {0, 0, 6, 5}, red);
    // A negative number counts back from the latest save: the clip is {1, 1, 5, 4} again, and the
    // blue fill of columns 0 and 1 shows in column 1.
    EXPECT_TRUE(RestoreDC(c.DC(), -1));
    FillRect(c.DC(), {0, 0, 2, 5}, blue);
    EXPECT_EQ(c.Picture(Legend), Rows({"......", ".b.rr.", ".b.rr.", ".b.rr.", "......"}));
    // Left beyond right counts as empty and is not swapped round: {2, 2, 4, 4} would have met the
    // clip and let the next fill through.
    EXPECT_EQ(IntersectClipRect(c.DC(), 4, 4, 2, 2), NULLREGION);
    FillRect(c.DC(), {0, 0, 6, 5}, blue);
    EXPECT_EQ(c.Picture(Legend), Rows({"......", ".b.rr.", ".b.rr.", ".b.rr.", "......"}));
    // A positive number names the saved level itself. Level 1 was saved before any clipping, so
    // the whole bottom row can be filled afterwards, and restoring it uses it up.
    EXPECT_TRUE(RestoreDC(c.DC(), 1));
    EXPECT_FALSE(RestoreDC(c.DC(), 1)) << "nothing saved any more";
    FillRect(c.DC(), {0, 4, 6, 5}, red);
    EXPECT_EQ(c.Picture(Legend), Rows({"......", ".b.rr.", ".b.rr.", ".b.rr.", "rrrrrr"}));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(GdiClipping, ViewportOriginShiftsDrawingAndClipRectangles) {
    TPixelCanvas c(8, 5);
    TPoint old;
    EXPECT_TRUE(SetViewportOrgEx(c.DC(), 3, 1, &old));
    EXPECT_EQ(old, (TPoint{0, 0}));
    IntersectClipRect(c.DC(), -1, 0, 3, 9); // device columns 2..5
    // On the device this is {0, 1, 8, 4}. Its side edges, columns 0 and 7, are clipped away, which
    // leaves pieces of the top and bottom edges in rows 1 and 3.
    Rectangle(c.DC(), -3, 0, 5, 3);
    TRect box;
    EXPECT_EQ(GetClipBox(c.DC(), &box), SIMPLEREGION);
    // The bottom of 9 was cut at the surface's edge: device row 5 less the origin's 1 is 4.
    EXPECT_EQ(box, (TRect{-1, 0, 3, 4}));
    SetViewportOrgEx(c.DC(), 0, 0, &old);
    EXPECT_EQ(old, (TPoint{3, 1}));
    EXPECT_EQ(c.Picture(), Rows({"........", "..####..", "........", "..####..", "........"}));
}

TEST(GdiClipping, SurfaceDCCanMoveAndDropsItsIntersections) {
    TSurface s;
    s.Resize(6, 3, 0xFFFFFF);
    HDC dc = CreateSurfaceDC(&s, 0, 0, {{0, 0, 6, 3}});
    IntersectClipRect(dc, 0, 0, 1, 1);
    // The new origin and rectangles replace the old ones together with the 1 x 1 intersection. Had
    // that survived, none of the pixels below would show. Logical (2, 1) becomes (5, 2), while (3,
    // 0) becomes (6, 1), off the surface.
    SetSurfaceDCClip(dc, 3, 1, {{3, 1, 6, 3}});
    SetPixel(dc, 0, 0, 0);
    SetPixel(dc, 2, 1, 0);
    SetPixel(dc, 3, 0, 0);
    EXPECT_EQ(Picture(s), Rows({"......", "...#..", ".....#"}));
    DeleteDC(dc);
}

TEST(GdiBitBlt, MemoryToWindowHonoursOriginAndClip) {
    TPixelCanvas picture(8, 6);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(picture.DC(), {0, 0, 8, 6}, blue);
    SetPixel(picture.DC(), 0, 0, RGB(255, 0, 0));
    SetPixel(picture.DC(), 7, 5, RGB(255, 0, 0)); // lands under the sibling
    TCoveredWindow w;
    EXPECT_TRUE(BitBlt(w.DC, 0, 0, 8, 6, picture.DC(), 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(w.Surface, Legend), Rows({"............", "..rbbbbbbb..", "..bbbbbbbb..", "..bbbbbbbb..",
                                                "..bbbb......", "..bbbb......", "..bbbb......", "............"}));
    EXPECT_FALSE(BitBlt(w.DC, 0, 0, 8, 6, picture.DC(), 0, 0, 0x00660046)) << "only SRCCOPY";
    DeleteObject(blue);
}

TEST(GdiBitBlt, CopiesOnlyTheSourcePixelsThatExistAndHandlesOverlap) {
    TPixelCanvas c(6, 1);
    for (int x = 0; x < 6; ++x) c.Surface().Pixels[size_t(x)] = uint32_t(x + 1);
    // Copying left to right in place would smear the first pixel into 1, 1, 1, 1, 1, 1, so the
    // order of the copy must follow the direction of the move.
    EXPECT_TRUE(BitBlt(c.DC(), 1, 0, 5, 1, c.DC(), 0, 0, SRCCOPY)); // shift right by one, in place
    EXPECT_EQ(c.Surface().Pixels, (std::vector<uint32_t>{1, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(BitBlt(c.DC(), 0, 0, 6, 1, c.DC(), 1, 0, SRCCOPY)); // and back: the last has no source
    EXPECT_EQ(c.Surface().Pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 5}));
    TPixelCanvas other(3, 1);
    SetViewportOrgEx(other.DC(), 1, 0, nullptr);
    // The destination starts at device 0 and the source at device -1. The first pixel has no
    // source and stays white; the next two take 1 and 2.
    EXPECT_TRUE(BitBlt(other.DC(), -1, 0, 3, 1, c.DC(), -1, 0, SRCCOPY));
    EXPECT_EQ(other.Surface().Pixels, (std::vector<uint32_t>{0xFFFFFF, 1, 2}));
}

// A copy within one surface, moved every way and clipped to one rectangle or to two, gives what
// copying every visible pixel from a picture of the surface taken before gives.
TEST(GdiBitBlt, CopyWithinOneSurfaceMatchesACopyFromTheOldPicture) {
    struct TCase {
        int dx, dy;          // where the source lies relative to the destination
        bool twoRectangles;  // the window's visible part is two rectangles
    };
    // Both signs on each axis call for opposite copy orders. At -20 the whole source lies off the
    // surface, and the call must succeed and change nothing.
    const TCase cases[] = {{-3, 0, false}, {3, 0, false}, {0, -2, false}, {0, 2, false},  {-2, -1, false},
                           {2, 1, false},  {5, -3, false}, {0, 0, false}, {-3, 0, true}, {3, 0, true},
                           {0, -2, true},  {0, 2, true},  {2, -1, true}, {-20, 0, false}};
    const std::vector<TRect> one = {{0, 0, 12, 8}};
    // The order of the rectangles matters as well. With dy -2 the lower one's rows 4 and 5 read
    // rows 2 and 3 of the upper one, so the upper must not be written first; with dy 2 it is the
    // other way round.
    const std::vector<TRect> two = {{1, 1, 10, 4}, {1, 4, 6, 7}};
    for (const TCase& c : cases) {
        TSurface surface;
        surface.Resize(12, 8, 0);
        // The multiplier is odd, so the low 24 bits differ for all 96 pixels and a pixel taken
        // from the wrong place cannot pass unnoticed.
        for (size_t i = 0; i < surface.Pixels.size(); ++i) surface.Pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        const std::vector<TRect>& visible = c.twoRectangles ? two : one;
        HDC dc = CreateSurfaceDC(&surface, 0, 0, visible);
        // Leaves a border of one pixel that must not be written but may still be read: the clip
        // limits the destination, not the source.
        if (!c.twoRectangles) IntersectClipRect(dc, 1, 1, 11, 7);
        const std::vector<uint32_t> before = surface.Pixels;
        ASSERT_TRUE(BitBlt(dc, 0, 0, 12, 8, dc, c.dx, c.dy, SRCCOPY));
        std::vector<uint32_t> expected = before;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const int sx = x + c.dx, sy = y + c.dy;
                bool shown = false;
                for (const TRect& r : visible) shown = shown || r.Contains(TPoint{x, y});
                if (!c.twoRectangles) shown = shown && x >= 1 && x < 11 && y >= 1 && y < 7;
                // A visible pixel whose source lies off the surface keeps its old value. With dx
                // 5, x 7 would read column 12, which does not exist.
                if (shown && sx >= 0 && sx < 12 && sy >= 0 && sy < 8)
                    expected[size_t(y * 12 + x)] = before[size_t(sy * 12 + sx)];
            }
        EXPECT_EQ(surface.Pixels, expected) << "dx " << c.dx << " dy " << c.dy << " two " << c.twoRectangles;
        DeleteDC(dc);
    }
}

} // namespace
