// Pixel rules of ellipses, arcs and polygons.
#include <set>

#include "tests/gdi/GdiTestSupport.h"

namespace {

// Draws ellipses, arcs and polygons with a red pen and a blue brush, so that outline and inside
// can be told apart by colour. Small shapes are compared with whole pictures. Larger ones are
// turned into pixel sets by PixelsOf, or tested for general rules such as symmetry and unbroken
// rows. Arcs are judged against the ring that Ellipse draws in the same box, so the arc tests rely
// on the ellipse outline.
constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF;
const std::map<uint32_t, char> Legend = {{Red, 'r'}, {Blue, 'b'}};

// A canvas with a red pen and a blue brush selected.
struct TShapeCanvas : TPixelCanvas {
    // The base canvas is built before the members, so DC() is ready when Pen and Brush are
    // selected. They are also destroyed before it, while the DC still exists.
    TShapeCanvas(int w, int h, int penStyle = PS_SOLID, bool nullBrush = false)
        : TPixelCanvas(w, h), Pen(DC(), CreatePen(penStyle, 1, RGB(255, 0, 0))),
          Brush(DC(), nullBrush ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(RGB(0, 0, 255))) {
        // Leaves the gaps of a dotted outline blank, so they are not counted as drawn.
        SetBkMode(DC(), TRANSPARENT);
    }
    TSelected Pen, Brush;
};

// Collects the pixels of exactly this colour. The set is sorted, which std::includes needs when
// two results are compared.
std::set<std::pair<int, int>> PixelsOf(const TPixelCanvas& c, uint32_t rgb) {
    std::set<std::pair<int, int>> out;
    const TSurface& s = c.Surface();
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            if (s.PixelRGB(x, y) == rgb) out.insert({x, y});
    return out;
}

// The box leaves out its right and bottom, so {0, 0, 5, 5} covers columns and rows 0 to 4. In a
// box two pixels wide every pixel is outline and no blue appears. A box without width draws
// nothing, yet the call succeeds.
TEST(GdiEllipses, InscribedInTheRectanglePixels) {
    struct TCase {
        TRect r;
        std::string picture;
    } cases[] = {
        {{0, 0, 5, 5}, Rows({".rrr.", "rbbbr", "rbbbr", "rbbbr", ".rrr."})},
        {{0, 0, 8, 6}, Rows({"..rrrr..", ".rbbbbr.", "rbbbbbbr", "rbbbbbbr", ".rbbbbr.", "..rrrr.."})},
        // Flat and thin ones still reach all four sides.
        {{0, 0, 12, 3}, Rows({"..rrrrrrrr..", "rrbbbbbbbbrr", "..rrrrrrrr..", "............"})},
        {{1, 0, 3, 4}, Rows({".rr.", ".rr.", ".rr.", ".rr."})},
        {{1, 1, 2, 2}, Rows({"....", ".r..", "....", "...."})},
        {{3, 3, 3, 1}, Rows({"....", "....", "....", "...."})},
    };
    for (const TCase& t : cases) {
        // At least 4 x 4, so that the small boxes have blank pixels around them and anything drawn
        // outside would be seen.
        TShapeCanvas c(std::max(t.r.Right, 4), std::max(t.r.Bottom, 4));
        EXPECT_TRUE(Ellipse(c.DC(), t.r.Left, t.r.Top, t.r.Right, t.r.Bottom));
        std::string picture = c.Picture(Legend);
        EXPECT_EQ(picture, t.picture) << t.r.Left << "," << t.r.Top << "," << t.r.Right << "," << t.r.Bottom;
    }
}

// Every size up to 14 x 11: inside the box, touching its four sides, mirror symmetric, the outline
// exactly the pixels with a neighbour outside, rows and columns without gaps.
TEST(GdiEllipses, SymmetricContainedAndOutlinedForEverySize) {
    for (int w = 1; w <= 14; ++w)
        for (int h = 1; h <= 11; ++h) {
            // A margin of 2 on each side makes stray pixels visible and keeps the neighbour
            // lookups below inside the surface.
            TShapeCanvas c(w + 4, h + 4);
            Ellipse(c.DC(), 2, 2, 2 + w, 2 + h);
            const TSurface& s = c.Surface();
            auto in = [&](int x, int y) { return s.PixelRGB(x, y) == Red || s.PixelRGB(x, y) == Blue; };
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            bool top = false, bottom = false, left = false, right = false;
            for (int y = 0; y < h + 4; ++y)
                for (int x = 0; x < w + 4; ++x) {
                    if (!in(x, y)) continue;
                    // Stops the test at the first pixel outside the box, since the mirror and
                    // neighbour lookups after it assume a position inside.
                    ASSERT_TRUE(x >= 2 && x < 2 + w && y >= 2 && y < 2 + h) << x << "," << y;
                    top |= y == 2;
                    bottom |= y == 1 + h;
                    left |= x == 2;
                    right |= x == 1 + w;
                    // The mirror swaps the first and last column, 2 and 1 + w. For w = 5 it is 8 -
                    // x: 2 goes to 6 and the middle column 4 stays. Rows work the same way with h.
                    EXPECT_TRUE(in(2 + (1 + w) - x, y) && in(x, 2 + (1 + h) - y)) << "mirror of " << x << "," << y;
                    // With equal sides the shape is a circle, and as the box starts at 2 on both
                    // axes, swapping x and y must land on the shape again.
                    if (w == h) {
                        EXPECT_TRUE(in(y, x)) << "transposed " << x << "," << y;
                    }
                    // Only the four direct neighbours count. In the 5 x 5 case (1, 1) is blue
                    // although its diagonal neighbour (0, 0) is outside.
                    bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
                    EXPECT_EQ(s.PixelRGB(x, y), edge ? Red : Blue) << x << "," << y;
                }
            EXPECT_TRUE(top && bottom && left && right);
            for (int y = 2; y < 2 + h; ++y) {
                int starts = 0;
                // Counts the pixels that have a blank one to their left, which is the number of
                // runs. Exactly one means the row is neither empty nor broken.
                for (int x = 2; x < 2 + w; ++x) starts += in(x, y) && !in(x - 1, y);
                EXPECT_EQ(starts, 1) << "row " << y << " is one run";
            }
        }
}

// Without a pen the brush also covers the pixels the outline would have taken, so the shape keeps
// its size.
TEST(GdiEllipses, NullBrushLeavesTheInsideAndNullPenFillsEverything) {
    TShapeCanvas hollow(5, 5, PS_SOLID, true);
    Ellipse(hollow.DC(), 0, 0, 5, 5);
    EXPECT_EQ(hollow.Picture(Legend), Rows({".rrr.", "r...r", "r...r", "r...r", ".rrr."}));
    TShapeCanvas filled(5, 5, PS_NULL);
    Ellipse(filled.DC(), 0, 0, 5, 5);
    EXPECT_EQ(filled.Picture(Legend), Rows({".bbb.", "bbbbb", "bbbbb", "bbbbb", ".bbb."}));
}

TEST(GdiEllipses, DottedOutlineTakesEveryOtherPixelOfTheRing) {
    TShapeCanvas solid(21, 15, PS_SOLID, true), dotted(21, 15, PS_DOT, true);
    Ellipse(solid.DC(), 0, 0, 21, 15);
    Ellipse(dotted.DC(), 0, 0, 21, 15);
    auto ring = PixelsOf(solid, Red), dots = PixelsOf(dotted, Red);
    EXPECT_TRUE(std::includes(ring.begin(), ring.end(), dots.begin(), dots.end()));
    // The pattern starts with a dot, so an odd ring rounds up: 7 pixels would give 4 dots.
    EXPECT_EQ(dots.size(), (ring.size() + 1) / 2);
}

// Arcs on a circle of 13 x 13 pixels, centre (6.5, 6.5).
std::set<std::pair<int, int>> ArcPixels(TPoint start, TPoint end) {
    TShapeCanvas c(13, 13);
    EXPECT_TRUE(Arc(c.DC(), 0, 0, 13, 13, start.X, start.Y, end.X, end.Y));
    EXPECT_TRUE(PixelsOf(c, Blue).empty()) << "an arc is not filled";
    return PixelsOf(c, Red);
}

TEST(GdiArcs, RunCounterClockwiseFromTheFirstRayToTheSecond) {
    TShapeCanvas full(13, 13, PS_SOLID, true);
    Ellipse(full.DC(), 0, 0, 13, 13);
    auto ring = PixelsOf(full, Red);
    const TPoint right{13, 6}, top{6, 0}, leftDown{0, 13};
    auto quarter = ArcPixels(right, top);
    // These points lie further out along nearly the same rays and must give the same pixels.
    EXPECT_EQ(quarter, ArcPixels({20, 6}, {6, -5})) << "only the rays' directions count";
    // With y growing downwards, counter-clockwise from the right to the top is the upper right
    // quarter, and all of it must lie on the ellipse's own ring.
    for (auto [x, y] : quarter) EXPECT_TRUE(x >= 6 && y <= 6 && ring.count({x, y})) << x << "," << y;
    EXPECT_TRUE(quarter.count({12, 5}) && quarter.count({6, 0}) && quarter.count({10, 1}));
    // From the top on round the other way back to the first ray: the rest of the ring.
    auto rest = ArcPixels(top, right);
    // The two arcs together must cover the whole ring. They may share pixels where they meet, so
    // the check asks for either.
    for (auto p : ring) EXPECT_TRUE(quarter.count(p) || rest.count(p)) << p.first << "," << p.second;
    EXPECT_FALSE(rest.count({10, 1}));
    EXPECT_TRUE(rest.count({0, 6}) && rest.count({6, 12}) && rest.count({12, 8}));
    // The upper-left half of a round button: from the upper right to the lower left.
    for (auto [x, y] : ArcPixels({10, 2}, {2, 10})) EXPECT_LE(x + y, 12) << x << "," << y;
    EXPECT_EQ(ArcPixels(leftDown, leftDown), ring) << "equal rays draw the whole ellipse";
}

TEST(GdiPolygons, FilledByAlternateRuleAndOutlinedThroughEveryVertex) {
    const TPoint triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    TShapeCanvas fillOnly(7, 7, PS_NULL);
    EXPECT_TRUE(Polygon(fillOnly.DC(), triangle, 3));
    // The fill alone leaves out the right and bottom edge: row 0 ends at column 5 and row 6 is
    // empty. The pen adds these pixels, so the outlined triangle below reaches (6, 0) and (0, 6).
    EXPECT_EQ(fillOnly.Picture(Legend),
              Rows({"bbbbbb.", "bbbbb..", "bbbb...", "bbb....", "bb.....", "b......", "......."}));
    TShapeCanvas outlined(7, 7);
    EXPECT_TRUE(Polygon(outlined.DC(), triangle, 3));
    EXPECT_EQ(outlined.Picture(Legend),
              Rows({"rrrrrrr", "rbbbbr.", "rbbbr..", "rbbr...", "rbr....", "rr.....", "r......"}));
    // A square with a square hole in one outline: the hole is crossed twice and stays empty.
    const TPoint frame[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {2, 6}, {6, 6}, {6, 2}, {2, 2}};
    TShapeCanvas holed(9, 9, PS_NULL);
    Polygon(holed.DC(), frame, 10);
    EXPECT_EQ(holed.Picture(Legend), Rows({"bbbbbbbb.", "bbbbbbbb.", "bb....bb.", "bb....bb.", "bb....bb.",
                                           "bb....bb.", "bbbbbbbb.", "bbbbbbbb.", "........."}));
    // A single point is not a polygon, and the call is refused.
    EXPECT_FALSE(Polygon(holed.DC(), frame, 1));
}

} // namespace
