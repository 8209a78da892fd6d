// Regions as lists of non-overlapping rectangles: enough for window clipping and invalidation.
#include <algorithm>

#include "platform/win/WinInternal.h"

namespace {
// Rectangles that don't meet come out with inverted or zero-width sides rather than a special
// value, so callers test IsEmpty before keeping the result.
TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}
// The strict comparisons treat right and bottom edges as exclusive: a rectangle ending at x = 10
// and one starting at x = 10 touch but don't overlap.
bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
// Appends the parts of `r` outside `cut` (up to four bands).
void AppendOutside(TRegion& out, const TRect& r, const TRect& cut) {
    if (!Overlap(r, cut)) {
        out.push_back(r);
        return;
    }
    // The top and bottom bands take the full width of `r`, and the side bands only the rows
    // between them, so no pixel lands in two pieces. Cutting {2,3,5,6} from {0,0,10,10} gives
    // {0,0,10,3}, {0,6,10,10}, {0,3,2,6} and {5,3,10,6}.
    if (cut.Top > r.Top) out.push_back({r.Left, r.Top, r.Right, cut.Top});
    if (cut.Bottom < r.Bottom) out.push_back({r.Left, cut.Bottom, r.Right, r.Bottom});
    int top = std::max(r.Top, cut.Top), bottom = std::min(r.Bottom, cut.Bottom);
    if (cut.Left > r.Left) out.push_back({r.Left, top, cut.Left, bottom});
    if (cut.Right < r.Right) out.push_back({cut.Right, top, r.Right, bottom});
}
}  // namespace

void RegionSubtract(TRegion& region, const TRect& r) {
    if (r.IsEmpty()) return;
    TRegion out;
    out.reserve(region.size() + 4);
    for (const TRect& piece : region) AppendOutside(out, piece, r);
    region.swap(out);
}

void RegionAdd(TRegion& region, const TRect& r) {
    if (r.IsEmpty()) return;
    // Existing rectangles stay as they are; the new one is cut by each of them, and only what none
    // covers is appended, which keeps the list free of overlaps.
    TRegion pieces{r};
    for (const TRect& have : region) {
        if (pieces.empty()) return;
        RegionSubtract(pieces, have);
    }
    region.insert(region.end(), pieces.begin(), pieces.end());
    // Many small pieces cost more than they save: fall back to their bounds.
    if (region.size() > 64) region = {RegionBounds(region)};
}

void RegionIntersect(TRegion& region, const TRect& r) {
    TRegion out;
    for (const TRect& piece : region) {
        TRect x = Intersect(piece, r);
        if (!x.IsEmpty()) out.push_back(x);
    }
    region.swap(out);
}

// The pairwise pieces are free of overlaps as long as each input is.
TRegion RegionIntersection(const TRegion& a, const TRegion& b) {
    TRegion out;
    for (const TRect& p : a)
        for (const TRect& q : b) {
            TRect x = Intersect(p, q);
            if (!x.IsEmpty()) out.push_back(x);
        }
    return out;
}

TRect UnionRects(const TRect& a, const TRect& b) {
    // Without this, an empty rectangle's coordinates would stretch the bounds of the other one.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

TRect RegionBounds(const TRegion& region) {
    TRect bounds;
    for (const TRect& r : region) bounds = UnionRects(bounds, r);
    return bounds;
}
