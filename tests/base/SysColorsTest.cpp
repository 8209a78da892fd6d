// The system colour table, colour names, and rectangle intersection.
#include <gtest/gtest.h>

#include "platform/base/SysColors.h"

namespace {

// Exercises the system colour table, the colour names and rectangle intersection. The table is
// shared state, so the first test resets it before reading and again after changing an entry. A
// failed EXPECT does not end the test, so that second reset still runs.
TEST(SysColors, SystemReferencesResolveThroughTheTableTestsCanChange) {
    ResetSysColors();
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    ResetSysColors();
    EXPECT_NE(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(COLOR_COUNT), 0u);
}

TEST(SysColors, ColourNamesBothWays) {
    TColor c = 0;
    EXPECT_TRUE(IdentToColor("clbtnface", c));
    EXPECT_EQ(c, clBtnFace);
    EXPECT_TRUE(IdentToColor("clRed", c));
    EXPECT_EQ(c, clRed);
    EXPECT_FALSE(IdentToColor("clNope", c));
    EXPECT_STREQ(ColorToIdent(clWindowText), "clWindowText");
    // Red sits in the low byte, so 0x0000FF is red, not blue.
    EXPECT_STREQ(ColorToIdent(0x0000FF), "clRed");
    EXPECT_EQ(ColorToIdent(0x123456), nullptr);
}

TEST(Geometry, IntersectionIsEmptyWhenRectanglesOnlyTouch) {
    EXPECT_EQ(IntersectRects(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), Rect(5, 5, 10, 10));
    // Right and bottom edges are exclusive: rectangles meeting at x = 10 share no column.
    EXPECT_TRUE(IntersectRects(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)).IsEmpty());
    EXPECT_EQ(OffsetRectBy(Rect(1, 2, 3, 4), 10, -2), Rect(11, 0, 13, 2));
}

}  // namespace
