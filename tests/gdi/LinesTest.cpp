// Pixel rules of lines, pens, rectangles, fills and raster modes, checked pixel by pixel.
#include <cstdlib>
#include <set>

#include "tests/gdi/GdiTestSupport.h"

namespace {

// Draws lines, rectangles, fills and single pixels on small canvases and compares the result with
// text pictures or raw pixel values. Each test makes its own TPixelCanvas, selects a pen or brush
// into its DC, draws, then reads back through Picture() or Surface(). Without a legend a black
// pixel shows as '#' and a blank one as '.'; Legend gives letters to colours. The constants here
// are 0xRRGGBB, the order PixelRGB uses, while GDI calls take RGB() values with red in the lowest
// byte.
constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF, Green = 0x00FF00;
const std::map<uint32_t, char> Legend = {{Red, 'r'}, {Blue, 'b'}, {Green, 'g'}};

// Draws one black line on a fresh canvas. MoveToEx has to come first, because LineTo takes its
// start from the current position.
std::string DrawLine(int w, int h, TPoint from, TPoint to, int style = PS_SOLID, int width = 1) {
    TPixelCanvas c(w, h);
    TSelected pen(c.DC(), CreatePen(style, width, RGB(0, 0, 0)));
    MoveToEx(c.DC(), from.X, from.Y, nullptr);
    LineTo(c.DC(), to.X, to.Y);
    return c.Picture();
}

// The start pixel is drawn and the end pixel is not, so (1,1) to (5,1) covers columns 1 to 4.
// Swapping the ends therefore gives a different picture. For (0,0) to (6,2) the ideal rows x/3 of
// columns 0 to 5 round to 0, 0, 1, 1, 1, 2.
TEST(GdiLines, PixelsFromStartToBeforeTheEnd) {
    struct TCase {
        TPoint from, to;
        std::string picture;
    } cases[] = {
        {{1, 1}, {5, 1}, Rows({".......", ".####..", ".......", "......."})},
        {{1, 0}, {1, 3}, Rows({".#.....", ".#.....", ".#.....", "......."})},
        {{0, 0}, {3, 3}, Rows({"#......", ".#.....", "..#....", "......."})},
        // Shallow: the row of each column is the ideal row rounded.
        {{0, 0}, {6, 2}, Rows({"##.....", "..###..", ".....#.", "......."})},
        {{6, 2}, {0, 0}, Rows({".#.....", "..###..", ".....##", "......."})},
        // Halves round down the screen (towards larger y) in both directions.
        {{0, 0}, {4, 2}, Rows({"#......", ".##....", "...#...", "......."})},
        {{4, 2}, {0, 0}, Rows({".......", ".##....", "...##..", "......."})},
        {{2, 3}, {3, 0}, Rows({".......", "...#...", "..#....", "..#...."})},
        {{3, 3}, {3, 3}, Rows({".......", ".......", ".......", "......."})},
    };
    // The last case has equal ends: with the end point left out, nothing is drawn.
    for (const TCase& t : cases)
        EXPECT_EQ(DrawLine(7, 4, t.from, t.to), t.picture) << t.from.X << "," << t.from.Y << " to " << t.to.X << ","
                                                           << t.to.Y;
}

// Every line from the centre of a 21 x 21 bitmap to each point of a ring around it.
TEST(GdiLines, StepOncePerPixelAndStayWithinHalfAPixelOfTheIdealLine) {
    const TPoint centre{10, 10};
    for (int t = 0; t < 64; ++t) {
        // Four sides of 16 points walk the square from 2 to 18 without repeating a corner. For
        // example t = 20 gives side 1, k = 4 and the point (18, 6).
        int side = t / 16, k = t % 16;
        TPoint to = side == 0 ? TPoint{2 + k, 2} : side == 1 ? TPoint{18, 2 + k} : side == 2 ? TPoint{18 - k, 18}
                                                                                   : TPoint{2, 18 - k};
        TPixelCanvas c(21, 21);
        MoveToEx(c.DC(), centre.X, centre.Y, nullptr);
        LineTo(c.DC(), to.X, to.Y);
        int dx = to.X - centre.X, dy = to.Y - centre.Y;
        // A line takes one pixel per step along its longer axis. All the ring points are 8 away on
        // that axis, so 8 pixels are expected.
        int steps = std::max(std::abs(dx), std::abs(dy));
        int drawn = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                if (c.Surface().PixelRGB(x, y) != 0) continue;
                ++drawn;
                // Distance along the shorter axis from the ideal line, in doubled units.
                bool xMajor = std::abs(dx) >= std::abs(dy);
                // a runs along the longer axis and b across it, both from the centre, so one
                // formula serves steep and shallow lines.
                int a = xMajor ? x - centre.X : y - centre.Y, b = xMajor ? y - centre.Y : x - centre.X;
                int da = xMajor ? dx : dy, db = xMajor ? dy : dx;
                // This is |b - a * db / da| <= 1/2 multiplied by 2 * |da|, which keeps it in whole
                // numbers. Towards (18, 6), da = 8 and db = -4: at a = 1 the ideal b is -0.5, so b
                // = 0 gives 8 <= 8 and passes, while b = 1 gives 24 and fails.
                EXPECT_LE(std::abs(2 * b * da - 2 * a * db), std::abs(da)) << "pixel " << x << "," << y;
            }
        EXPECT_EQ(drawn, steps) << "to " << to.X << "," << to.Y;
        EXPECT_EQ(c.Surface().PixelRGB(centre.X, centre.Y), 0u);
        EXPECT_EQ(c.Surface().PixelRGB(to.X, to.Y), 0xFFFFFFu) << "the end point is left out";
    }
}

TEST(GdiLines, CurrentPositionMovesToTheEnd) {
    TPixelCanvas c(6, 6);
    TPoint old;
    MoveToEx(c.DC(), 1, 1, nullptr);
    LineTo(c.DC(), 4, 1);
    // The corner (4, 1) is left out by the first line and drawn as the start of this one, so
    // joined lines touch it once.
    LineTo(c.DC(), 4, 4);
    // The fourth argument receives the position from before the move, which is how the test reads
    // where the last LineTo ended.
    MoveToEx(c.DC(), 0, 5, &old);
    EXPECT_EQ(old, (TPoint{4, 4}));
    EXPECT_EQ(c.Picture(), Rows({"......", ".####.", "....#.", "....#.", "......", "......"}));
}

// The second pixel goes on the side of smaller coordinates: a line on row 2 also covers row 1, and
// one on column 3 also covers column 2. The exact diagonal widens upwards, like a shallow line.
TEST(GdiLines, WidthTwoWidensAcrossTheShorterAxis) {
    EXPECT_EQ(DrawLine(7, 5, {1, 2}, {5, 2}, PS_SOLID, 2), Rows({".......", ".####..", ".####..", ".......", "......."}));
    EXPECT_EQ(DrawLine(7, 5, {3, 0}, {3, 4}, PS_SOLID, 2), Rows({"..##...", "..##...", "..##...", "..##...", "......."}));
    EXPECT_EQ(DrawLine(7, 5, {1, 1}, {4, 4}, PS_SOLID, 2), Rows({".#.....", ".##....", "..##...", "...#...", "......."}));
}

TEST(GdiLines, DottedPenAlternatesAlongThePathAcrossLineToCalls) {
    EXPECT_EQ(DrawLine(8, 1, {0, 0}, {8, 0}, PS_DOT), Rows({"#.#.#.#."}));
    TPixelCanvas c(5, 5);
    TSelected pen(c.DC(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    MoveToEx(c.DC(), 0, 0, nullptr);
    LineTo(c.DC(), 3, 0);
    // The first line used pattern places 0 to 2, so this one begins at place 3, a gap. (3, 0)
    // stays blank and (3, 1) is drawn.
    LineTo(c.DC(), 3, 4);
    MoveToEx(c.DC(), 0, 2, nullptr); // a move starts the pattern again
    LineTo(c.DC(), 3, 2);
    EXPECT_EQ(c.Picture(), Rows({"#.#..", "...#.", "#.#..", "...#.", "....."}));
}

TEST(GdiLines, PolylineContinuesThePatternAndLeavesTheCurrentPosition) {
    TPixelCanvas c(5, 4);
    TSelected pen(c.DC(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    // The position is parked on a point that is not in the polyline, so any change made by
    // Polyline would show when it is read back below.
    MoveToEx(c.DC(), 4, 3, nullptr);
    const TPoint pts[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    // The pattern is counted over the whole path and not per segment: the corner (3, 0) is place
    // 3, a gap, and the corner (3, 3) is place 6, a dot. The last point (0, 3) is left out as in
    // LineTo.
    Polyline(c.DC(), pts, 4);
    TPoint pos;
    MoveToEx(c.DC(), 0, 0, &pos);
    EXPECT_EQ(pos, (TPoint{4, 3}));
    EXPECT_EQ(c.Picture(), Rows({"#.#..", "...#.", ".....", ".#.#."}));
}

// Dots take the pen colour in both modes. Only OPAQUE paints the gaps, with the colour from
// SetBkColor.
TEST(GdiLines, StyledPenGapsTakeTheBackgroundOnlyWhenOpaque) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        TPixelCanvas c(8, 1);
        TSelected pen(c.DC(), CreatePen(PS_DOT, 1, RGB(255, 0, 0)));
        SetBkColor(c.DC(), RGB(0, 0, 255));
        SetBkMode(c.DC(), mode);
        MoveToEx(c.DC(), 0, 0, nullptr);
        LineTo(c.DC(), 8, 0);
        EXPECT_EQ(c.Picture(Legend), mode == OPAQUE ? Rows({"rbrbrbrb"}) : Rows({"r.r.r.r."}));
    }
}

// A dash is 6 pixels on and 2 off. Dash-dot repeats every 11 pixels: 6 on, 2 off, 1 on, 2 off.
// Twenty pixels show the pattern starting over and being cut at the end.
TEST(GdiLines, DashAndNullPens) {
    EXPECT_EQ(DrawLine(20, 1, {0, 0}, {20, 0}, PS_DASH), Rows({"######..######..####"}));
    EXPECT_EQ(DrawLine(20, 1, {0, 0}, {20, 0}, PS_DASHDOT), Rows({"######..#..######..#"}));
    EXPECT_EQ(DrawLine(20, 1, {0, 0}, {20, 0}, PS_NULL), Rows({"...................."}));
}

TEST(GdiLines, ModesCombinePenAndDestination) {
    struct TCase {
        int mode;
        uint32_t expected; // pen red on a green pixel
    } cases[] = {{R2_COPYPEN, Red}, {R2_XORPEN, Red ^ Green}, {R2_NOT, 0xFF00FF}, {R2_BLACK, 0},
                 {R2_WHITE, 0xFFFFFF}, {R2_NOP, Green}, {R2_MERGEPEN, Red | Green}, {R2_MASKPEN, 0},
                 {R2_NOTCOPYPEN, 0x00FFFF}};
    for (const TCase& t : cases) {
        TPixelCanvas c(3, 1);
        // The destination is written straight into the surface, one value for each of its 3 x 1
        // pixels, so it does not depend on the drawing calls under test.
        c.Surface().Pixels.assign(3, Green);
        TSelected pen(c.DC(), CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        // SetROP2 returns the mode it replaces. A fresh DC starts with R2_COPYPEN, which holds
        // here because each case makes a new canvas.
        EXPECT_EQ(SetROP2(c.DC(), t.mode), R2_COPYPEN);
        MoveToEx(c.DC(), 0, 0, nullptr);
        LineTo(c.DC(), 2, 0);
        EXPECT_EQ(c.Surface().PixelRGB(0, 0), t.expected) << "mode " << t.mode;
        EXPECT_EQ(c.Surface().PixelRGB(2, 0), Green);
    }
    TPixelCanvas c(3, 1);
    // An unknown mode returns 0 and leaves the current one in place.
    EXPECT_EQ(SetROP2(c.DC(), 0), 0);
    EXPECT_EQ(GetROP2(c.DC()), R2_COPYPEN);
}

// Pixels hit more than once in a pass, where line and rectangle overlap, still come back, because
// the second pass hits them equally often and the total is even. The first pass must change the
// picture, or the match after the second would prove nothing.
TEST(GdiLines, XorTwiceRestoresTheDestination) {
    TPixelCanvas c(9, 9);
    SetROP2(c.DC(), R2_XORPEN);
    TSelected pen(c.DC(), CreatePen(PS_SOLID, 2, RGB(255, 255, 255)));
    const std::string blank = c.Picture();
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(c.DC(), 0, 0, nullptr);
        LineTo(c.DC(), 8, 5);
        Rectangle(c.DC(), 1, 1, 8, 8);
        EXPECT_EQ(c.Picture() == blank, pass == 1);
    }
}

struct TRectCase {
    const char* name;
    int penStyle, penWidth;
    bool nullBrush;
    TRect r;
    std::string picture;
};

// Right and bottom are excluded: {1, 1, 7, 5} covers columns 1 to 6 and rows 1 to 4, leaving
// columns 2 to 5 of rows 2 and 3 for the brush. A width of 2 grows inwards. The dotted outline
// counts from the top left corner clockwise, so (5, 1) is place 4 and drawn, (6, 1) is place 5 and
// blank. An empty rectangle draws nothing but still returns true.
TEST(GdiRectangles, OutlineWithThePenAndFillWithTheBrush) {
    const TRectCase cases[] = {
        {"solid", PS_SOLID, 1, false, {1, 1, 7, 5},
         Rows({"........", ".rrrrrr.", ".rbbbbr.", ".rbbbbr.", ".rrrrrr.", "........"})},
        {"swapped corners", PS_SOLID, 1, false, {7, 5, 1, 1},
         Rows({"........", ".rrrrrr.", ".rbbbbr.", ".rbbbbr.", ".rrrrrr.", "........"})},
        {"null brush", PS_SOLID, 1, true, {1, 1, 7, 5},
         Rows({"........", ".rrrrrr.", ".r....r.", ".r....r.", ".rrrrrr.", "........"})},
        {"null pen", PS_NULL, 1, false, {1, 1, 7, 5},
         Rows({"........", ".bbbbbb.", ".bbbbbb.", ".bbbbbb.", ".bbbbbb.", "........"})},
        {"width 2", PS_SOLID, 2, false, {0, 0, 8, 6},
         Rows({"rrrrrrrr", "rrrrrrrr", "rrbbbbrr", "rrbbbbrr", "rrrrrrrr", "rrrrrrrr"})},
        {"dotted clockwise", PS_DOT, 1, true, {1, 1, 7, 5},
         Rows({"........", ".r.r.r..", "......r.", ".r......", "..r.r.r.", "........"})},
        {"one row", PS_SOLID, 1, false, {2, 2, 6, 3},
         Rows({"........", "........", "..rrrr..", "........", "........", "........"})},
        {"empty", PS_SOLID, 1, false, {2, 2, 2, 5},
         Rows({"........", "........", "........", "........", "........", "........"})},
    };
    for (const TRectCase& t : cases) {
        TPixelCanvas c(8, 6);
        TSelected pen(c.DC(), CreatePen(t.penStyle, t.penWidth, RGB(255, 0, 0)));
        HBRUSH brush = t.nullBrush ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(c.DC(), brush);
        // Keeps the gaps of the dotted pen blank; in OPAQUE mode they would be painted with the
        // background colour.
        SetBkMode(c.DC(), TRANSPARENT);
        EXPECT_TRUE(Rectangle(c.DC(), t.r.Left, t.r.Top, t.r.Right, t.r.Bottom));
        EXPECT_EQ(c.Picture(Legend), t.picture) << t.name;
        // The brush must leave the DC before DeleteObject, which refuses an object that is still
        // selected.
        SelectObject(c.DC(), old);
        DeleteObject(brush);
    }
}

// The fill {1, 1, 4, 3} ends at column 3 and the frame starts at column 4, so they meet without
// overlapping. Unlike Rectangle, FillRect does not swap inverted corners; it draws nothing and
// reports success, as it does for a null brush object. Only a null handle gives 0.
TEST(GdiRectangles, FillRectAndFrameRectLeaveRightAndBottomOut) {
    TPixelCanvas c(8, 6);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(FillRect(c.DC(), {1, 1, 4, 3}, blue), 1);
    EXPECT_EQ(FrameRect(c.DC(), {4, 1, 8, 5}, red), 1);
    EXPECT_EQ(FillRect(c.DC(), {3, 5, 1, 6}, blue), 1); // inverted: nothing
    EXPECT_EQ(FillRect(c.DC(), {0, 5, 8, 6}, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(c.Picture(Legend), Rows({"........", ".bbbrrrr", ".bbbr..r", "....r..r", "....rrrr", "........"}));
    EXPECT_EQ(FillRect(c.DC(), {0, 0, 1, 1}, nullptr), 0);
    DeleteObject(blue);
    DeleteObject(red);
}

TEST(GdiPixels, SetAndGetWithinTheBitmapOnly) {
    TPixelCanvas c(3, 2);
    EXPECT_EQ(SetPixel(c.DC(), 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(c.DC(), 1, 1), RGB(10, 20, 30));
    // The same colour in two byte orders: PixelRGB has red on top (0x0A141E), while PixelColor
    // returns the RGB() form.
    EXPECT_EQ(c.Surface().PixelRGB(1, 1), 0x0A141Eu);
    EXPECT_EQ(c.Surface().PixelColor(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(c.DC(), 0, 0), RGB(255, 255, 255));
    // One point just past each edge of the 3 x 2 bitmap: left, right, bottom and top.
    for (TPoint p : {TPoint{-1, 0}, TPoint{3, 0}, TPoint{0, 2}, TPoint{0, -1}}) {
        EXPECT_EQ(SetPixel(c.DC(), p.X, p.Y, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(c.DC(), p.X, p.Y), CLR_INVALID);
    }
}

// The line spans 4,000,000,000 pixels, more than a signed 32-bit int can hold, so neither its
// length nor its steps can be handled naively. Of the rectangle only the top edge, row 3, crosses
// the canvas.
TEST(GdiPixels, HugeCoordinatesAreClippedWithoutWalkingThem) {
    TPixelCanvas c(4, 4);
    MoveToEx(c.DC(), -2000000000, 1, nullptr);
    LineTo(c.DC(), 2000000000, 1);
    Rectangle(c.DC(), -2000000000, 3, 2000000000, 2000000000);
    EXPECT_EQ(c.Picture(), Rows({"....", "####", "....", "####"}));
}

} // namespace
