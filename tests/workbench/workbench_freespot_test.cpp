// The palette's free spot, found row by row over sorted spans, against the literal search of every
// grid point over every element; and a drag taken back with Escape.
#include <gtest/gtest.h>

#include <random>

#include "tests/workbench/WorkbenchFixture.h"

namespace {

// Every grid point row by row, every element: the spot the palette must find.
TPoint LiteralFreeSpot(TKivEditor& canvas, TPoint size) {
    // Half a grid step must stay clear around the new element, on all four sides.
    const int step = TDesignSurface::GridStep, gap = step / 2;
    // The sums are 64-bit, so coordinates near the int32 limits cannot overflow.
    for (int64_t y = step; y + size.Y <= canvas.ClientHeight(); y += step)
        for (int64_t x = step; x + size.X <= canvas.ClientWidth(); x += step) {
            bool free = true;
            for (int i = 0; i < canvas.Controls()->Count() && free; ++i) {
                const TKivControl& e = *canvas.Controls()->Objects(i);
                // A negative extent runs left or up from the origin: FLeft 50 with FWidth -100
                // covers -50 to 50.
                const int64_t l = std::min<int64_t>(e.FLeft, int64_t{e.FLeft} + e.FWidth);
                const int64_t r = std::max<int64_t>(e.FLeft, int64_t{e.FLeft} + e.FWidth);
                const int64_t t = std::min<int64_t>(e.FTop, int64_t{e.FTop} + e.FHeight);
                const int64_t b = std::max<int64_t>(e.FTop, int64_t{e.FTop} + e.FHeight);
                // The comparisons are strict, so an element exactly one gap away does not block
                // the spot.
                free = !(x - gap < r && l < x + size.X + gap && y - gap < b && t < y + size.Y + gap);
            }
            if (free)
                return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
        }
    // With no free point, or a size too large for the canvas, the answer is the first grid point,
    // even if it is taken.
    return {step, step};
}

TEST_F(WorkbenchTest, TheFreeSpotIsTheOneTheLiteralSearchFinds) {
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<TElementRecord> records;
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            // The cast comes before the subtraction, as the remainder is unsigned; a range of 640
            // gives -40 to 599.
            const auto coordinate = [&](int range) { return static_cast<int32_t>(random() % range) - 40; };
            // Usually 0 to 199, but about one in eight is shifted to -100 to 99, so empty and
            // reversed elements occur too.
            const auto extent = [&] { return static_cast<int32_t>(random() % 200) - (random() % 8 == 0 ? 100 : 0); };
            const int32_t left = coordinate(640), top = coordinate(660), width = extent(), height = extent();
            records.push_back({"TKivLabel", left, top, width, height});
        }
        Canvas->LoadObjectBlock(ElementBlock(records));
        const TPoint size{static_cast<int32_t>(random() % 130 + 1), static_cast<int32_t>(random() % 50 + 1)};
        EXPECT_EQ(Form->Surface().FreeSpot(size), LiteralFreeSpot(*Canvas, size));
    }
}

TEST_F(WorkbenchTest, EscapeDuringADragPutsTheElementBack) {
    Open({{"TKivButton", 40, 40, 100, 60, 1, "b"}});
    TestInput::Press(Canvas, 60, 60);
    TestInput::MoveTo(Canvas, 120, 90);
    // The pointer moved by 60 and 30, which takes 40, 40 to 100, 70 before snapping.
    EXPECT_EQ(BoundsOf(0), Bounds(104, 72, 100, 60));   // 100 and 70 on the grid
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_EQ(BoundsOf(0), Bounds(40, 40, 100, 60));
    // The button is still down after Escape; neither this move nor the release may take the drag
    // up again.
    TestInput::MoveTo(Canvas, 150, 90);
    TestInput::Release(Canvas, 150, 90);
    EXPECT_EQ(BoundsOf(0), Bounds(40, 40, 100, 60));
    EXPECT_EQ(Selection(), 0);
    // A drag taken back must leave no step in the history.
    EXPECT_TRUE(Form->History().AtOpened());
    EXPECT_EQ(Form->History().Count(), 1u);
}

}  // namespace
