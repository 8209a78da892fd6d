// Filled runs of pixels: the eight-at-a-time fill against one pixel at a time, alone and under
// FillRect with a clip of its own.
#include <algorithm>
#include <random>
#include <vector>

#include "tests/gdi/GdiTestSupport.h"

namespace {

constexpr uint32_t Guard = 0x123456, Paint = 0xA0B0C0;

TEST(GdiFill, FillPixelsSetsEveryPixelOfTheRunAndNoOther) {
    // Every length around the block of eight, from every start within a block.
    for (size_t start = 0; start < 9; ++start)
        for (size_t count = 0; count <= 41; ++count) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count);
            std::vector<uint32_t> pixels(64, Guard), expected(64, Guard);
            FillPixels(pixels.data() + start, count, Paint);
            for (size_t i = start; i < start + count; ++i) expected[i] = Paint;
            EXPECT_EQ(pixels, expected);
        }
}

// A surface resized, larger, smaller, to the same size or to nothing, holds the fill everywhere.
TEST(GdiFill, AResizedSurfaceIsTheFillEverywhere) {
    TSurface s;
    const struct {
        int Width, Height;
        uint32_t Fill;
    } steps[] = {{3, 2, 0}, {17, 9, Paint}, {17, 9, 0}, {17, 9, Guard}, {5, 40, 0}, {0, 7, Paint},
                 {1, 1, Paint}, {33, 33, 0}, {8, 1, Guard}, {-4, 3, Paint}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.Width << " x " << step.Height << " of " << step.Fill);
        s.Resize(step.Width, step.Height, step.Fill);
        const int width = std::max(step.Width, 0), height = std::max(step.Height, 0);
        EXPECT_EQ(s.Width, width);
        EXPECT_EQ(s.Height, height);
        EXPECT_EQ(s.Pixels, std::vector<uint32_t>(size_t(width) * size_t(height), step.Fill));
    }
}

TEST(GdiFill, FillRectMatchesThePixelByPixelFillInsideTheClip) {
    std::mt19937 random(7);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        TPixelCanvas canvas(53, 21);
        const TRect clip = Rect(any(-5, 30), any(-5, 12), any(20, 60), any(8, 25));
        const TRect fill = Rect(any(-10, 50), any(-4, 20), any(-10, 60), any(-4, 26));
        IntersectClipRect(canvas.DC(), clip.Left, clip.Top, clip.Right, clip.Bottom);
        HBRUSH brush = CreateSolidBrush(RGB(0xA0, 0xB0, 0xC0));
        FillRect(canvas.DC(), fill, brush);
        DeleteObject(brush);
        const TSurface& s = canvas.Surface();
        for (int y = 0; y < s.Height; ++y)
            for (int x = 0; x < s.Width; ++x) {
                const bool inside = x >= fill.Left && x < fill.Right && y >= fill.Top && y < fill.Bottom &&
                                    x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                ASSERT_EQ(s.PixelRGB(x, y), inside ? Paint : 0xFFFFFFu) << x << "," << y;
            }
    }
}

}  // namespace
