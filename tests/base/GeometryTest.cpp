// Geometry at the ends of the 32-bit range: sums and differences saturate instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "platform/base/Types.h"

// Runs rectangles made by Bounds, Rect and OffsetRectBy through one loop that compares their edges
// and then the sizes measured from those edges, so a clamped edge shrinks the rectangle: 640 wide
// at INT_MAX - 100 ends at INT_MAX and is 100 wide.
TEST(Geometry, SumsAndDifferencesSaturateAtTheEndsOfTheRange) {
    const struct {
        TRect rect;
        TRect expected;
        int width, height;
    } cases[] = {
        {Bounds(10, 20, 30, 40), {10, 20, 40, 60}, 30, 40},
        {Bounds(INT_MAX - 100, 0, 640, 480), {INT_MAX - 100, 0, INT_MAX, 480}, 100, 480},
        {Bounds(INT_MAX, INT_MAX, INT_MAX, INT_MAX), {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 0, 0},
        {Bounds(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {INT_MIN, INT_MIN, -1, -1}, INT_MAX, INT_MAX},
        {Bounds(0, 0, INT_MIN, INT_MIN), {0, 0, INT_MIN, INT_MIN}, INT_MIN, INT_MIN},
        {Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, INT_MAX},
        {OffsetRectBy(Rect(0, -5, 10, 5), INT_MAX, INT_MIN), {INT_MAX, INT_MIN, INT_MAX, INT_MIN + 5}, 0, 5},
        {OffsetRectBy(Rect(-10, 1, 0, 2), INT_MIN + 5, INT_MAX - 1), {INT_MIN, INT_MAX, INT_MIN + 5, INT_MAX}, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect, c.expected);
        // The width is a difference that can itself leave the range: from INT_MIN to INT_MAX it
        // would be 2^32 - 1, so INT_MAX is expected.
        EXPECT_EQ(c.rect.Width(), c.width);
        EXPECT_EQ(c.rect.Height(), c.height);
    }
}
