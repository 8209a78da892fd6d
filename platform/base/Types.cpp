// Geometry helpers of the basic value types.
#include "platform/base/Types.h"

#include <algorithm>

// Intersects and shifts rectangles by value: an intersection takes the inner sides and collapses
// to all zeros without area, while a shift saturates each side separately.
TRect IntersectRects(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

TRect OffsetRectBy(const TRect& r, int32_t dx, int32_t dy) {
    return TRect{SatAdd(r.Left, dx), SatAdd(r.Top, dy), SatAdd(r.Right, dx), SatAdd(r.Bottom, dy)};
}
