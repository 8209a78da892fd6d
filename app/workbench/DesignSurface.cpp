// The workbench's gestures on the canvas and the grid and handles it draws.
#include "app/workbench/DesignSurface.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Turns mouse and keyboard input on the design canvas into changes of selection, bounds and list
// order, and paints the grid, marks and handles. A press picks a handle or an element and keeps
// its bounds in FOrigin; moves work from that origin, so snapping errors do not add up, and
// EndDrag reports the whole gesture as one OnChange. The selection is an index into the canvas's
// list, so code that adds, deletes or reorders elements sets it before raising OnChange. Positions
// are worked out in 64 bits and clamped to 32 when stored.
constexpr int64_t kInt32Min = INT32_MIN;
constexpr int64_t kInt32Max = INT32_MAX;

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp(v, kInt32Min, kInt32Max)); }

// The nearest multiple of the grid step (halves round up), for any sign.
int64_t Snap(int64_t v) {
    // Adds half a step, then divides rounding down; plain division rounds towards zero, so
    // negative values need the second formula. With a step of 8, 12 becomes 16 and stays 16; -12
    // becomes -8 and stays -8; -13 becomes -9, which rounds down to -16.
    const int64_t step = TDesignSurface::GridStep;
    const int64_t shifted = v + step / 2;
    const int64_t q = shifted >= 0 ? shifted / step : -((-shifted + step - 1) / step);
    return q * step;
}

// Which sides a handle moves: left, top, right, bottom.
struct TSides {
    bool Left, Top, Right, Bottom;
};
// Indexed by handle number. No entry has both Left and Right, or both Top and Bottom, so a resize
// always has a fixed opposite edge; an axis with neither is centred by HandleRect and left alone
// by DragTo.
constexpr TSides kHandleSides[8] = {
    {true, true, false, false},  {false, true, false, false}, {false, true, true, false},  {false, false, true, false},
    {false, false, true, true},  {false, false, false, true}, {true, false, false, true},  {true, false, false, false},
};
constexpr int kHandleCursor[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};

}  // namespace

TDesignSurface::TDesignSurface(TKivEditor* canvas) : FCanvas(canvas) { FCanvas->SetDesignHandler(this); }

TDesignSurface::~TDesignSurface() {
    // Another surface may have taken over the canvas since, and its registration must stay. The
    // canvas has to outlive this surface.
    if (FCanvas->DesignHandler() == this)
        FCanvas->SetDesignHandler(nullptr);
}

TDesignSurface::TBox TDesignSurface::BoxOf(const TKivControl& e) {
    // Widened before adding, since left plus width can pass the 32-bit range. A negative size
    // spans backwards: left 10 and width -4 give a box from 6 to 10.
    const int64_t r = int64_t{e.FLeft} + e.FWidth, b = int64_t{e.FTop} + e.FHeight;
    return {std::min<int64_t>(e.FLeft, r), std::min<int64_t>(e.FTop, b), std::max<int64_t>(e.FLeft, r),
            std::max<int64_t>(e.FTop, b)};
}

void TDesignSurface::Select(int index) {
    if (!FCanvas->Controls()->Objects(index))
        index = -1;
    if (index == FSelection)
        return;
    FSelection = index;
    FCanvas->Redraw();
    if (OnSelect)
        OnSelect();
}

void TDesignSurface::Changed(int before, int after) {
    FCanvas->Redraw();
    if (OnChange)
        OnChange(before, after);
}

TPoint TDesignSurface::FreeSpot(TPoint size) const {
    const int64_t width = FCanvas->ClientWidth(), height = FCanvas->ClientHeight();
    const TKivEditorObjekte& list = *FCanvas->Controls();
    // A spot is free when the element, grown by half a grid step, overlaps no other element.
    // Row by row: the elements across the row's band, as sorted spans of x, then the first grid
    // point left of every span or right of it.
    const int64_t gap = GridStep / 2;
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (int64_t y = GridStep; y + size.Y <= height; y += GridStep) {
        spans.clear();
        for (int i = 0; i < list.Count(); ++i) {
            const TBox b = BoxOf(*list.Objects(i));
            // The comparisons are strict, so a gap of exactly half a step is free. For a new width
            // of 40, an element from 48 to 88 blocks every x between 48 - 40 - 4 = 4 and 88 + 4 =
            // 92.
            if (y - gap < b.B && b.T < y + size.Y + gap)
                spans.emplace_back(b.L - size.X - gap, b.R + gap);   // x in (first, second) overlaps
        }
        std::sort(spans.begin(), spans.end());
        int64_t x = GridStep;
        for (const auto& [from, to] : spans) {
            if (x + size.X > width)
                break;
            if (x <= from)
                break;   // free left of this span and of every later one
            // Goes to the first grid point at or after the span's end: 92 gives (92 + 7) / 8 * 8 =
            // 96. As x only grows and the spans are sorted by start, one pass settles the row.
            if (x < to)
                x = (to + GridStep - 1) / GridStep * GridStep;
        }
        if (x + size.X <= width)
            return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    }
    return {GridStep, GridStep};
}

void TDesignSurface::AddElement(const TClassInfo& kind) {
    const TPoint spot = FreeSpot(TKivEditor::DefaultObjectSize(kind));
    FCanvas->AddObject(kind, spot.X, spot.Y);
    const int added = FCanvas->Controls()->Count() - 1;
    // Set directly instead of through Select, so that OnChange comes before OnSelect and its
    // handler already finds the new element selected.
    FSelection = added;
    Changed(-1, added);
    if (OnSelect)
        OnSelect();
}

int TDesignSurface::HitTest(int x, int y) const {
    const TKivEditorObjekte& list = *FCanvas->Controls();
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TBox b = BoxOf(*list.Objects(i));
        if (b.L <= x && x <= b.R && b.T <= y && y <= b.B)
            return i;
    }
    return -1;
}

TRect TDesignSurface::HandleRect(int handle) const {
    const TKivControl* e = Selected();
    if (!e || handle < 0 || handle > 7)
        return {};
    const TBox b = BoxOf(*e);
    const TSides s = kHandleSides[handle];
    // Centred on the outline: its left and top lines, its last column and row.
    const int64_t cx = s.Left ? b.L : s.Right ? std::max(b.L, b.R - 1) : b.L + (b.R - b.L) / 2;
    // The max keeps a height of zero from putting the bottom handle above the top one. A box from
    // 8 to 48 has its last row at 47, so its bottom handle runs from 45 to 50.
    const int64_t cy = s.Top ? b.T : s.Bottom ? std::max(b.T, b.B - 1) : b.T + (b.B - b.T) / 2;
    const int64_t half = HandleSize / 2;
    return Rect(Clamp32(cx - half), Clamp32(cy - half), Clamp32(cx - half + HandleSize), Clamp32(cy - half + HandleSize));
}

int TDesignSurface::HandleAt(int x, int y) const {
    if (!Selected())
        return -1;
    for (int h = 0; h < 8; ++h)
        if (HandleRect(h).Contains({x, y}))
            return h;
    return -1;
}

bool TDesignSurface::SetBounds(TKivControl& e, int64_t left, int64_t top, int64_t width, int64_t height) {
    const int32_t l = Clamp32(left), t = Clamp32(top), w = Clamp32(width), h = Clamp32(height);
    if (l == e.FLeft && t == e.FTop && w == e.FWidth && h == e.FHeight)
        return false;
    e.FLeft = l;
    e.FTop = t;
    e.FWidth = w;
    e.FHeight = h;
    return true;
}

void TDesignSurface::DesignMouseDown(int x, int y, TShiftState) {
    // A second press during a drag completes that drag first, since FOrigin and FHandle are about
    // to be overwritten.
    if (Dragging())
        EndDrag();
    // Handles go first: they stick out over the outline and may cover a neighbour, which the hit
    // test would select instead.
    const int handle = HandleAt(x, y);
    if (handle < 0)
        Select(HitTest(x, y));
    TKivControl* e = Selected();
    if (!e)
        return;
    FDrag = handle >= 0 ? TDrag::Resize : TDrag::Move;
    FHandle = handle;
    FStartX = x;
    FStartY = y;
    FOrigin[0] = e->FLeft;
    FOrigin[1] = e->FTop;
    FOrigin[2] = e->FWidth;
    FOrigin[3] = e->FHeight;
}

void TDesignSurface::DragTo(int x, int y, bool snap) {
    TKivControl* e = Selected();
    if (!e)
        return;
    const int64_t dx = int64_t{x} - FStartX, dy = int64_t{y} - FStartY;
    bool moved = false;
    if (FDrag == TDrag::Move) {
        // Back at the press point the exact origin returns, so a plain click on an element at 13
        // does not snap it to 16.
        if (dx == 0 && dy == 0)
            moved = SetBounds(*e, FOrigin[0], FOrigin[1], FOrigin[2], FOrigin[3]);
        else if (snap)
            moved = SetBounds(*e, Snap(FOrigin[0] + dx), Snap(FOrigin[1] + dy), FOrigin[2], FOrigin[3]);
        else
            moved = SetBounds(*e, FOrigin[0] + dx, FOrigin[1] + dy, FOrigin[2], FOrigin[3]);
    } else {
        // A temporary element lets BoxOf normalise the origin, so an element of negative size is
        // resized by the same edges HandleRect uses.
        TKivControl origin;
        origin.FLeft = FOrigin[0];
        origin.FTop = FOrigin[1];
        origin.FWidth = FOrigin[2];
        origin.FHeight = FOrigin[3];
        TBox b = BoxOf(origin);
        const TSides s = kHandleSides[FHandle];
        auto edge = [&](int64_t v, int64_t d) { return d == 0 ? v : snap ? Snap(v + d) : v + d; };
        // The moving edge stops MinSize short of the fixed one instead of crossing it: with edges
        // at 8 and 48, dragging the left one by 100 snaps to 112 but is held at 46.
        if (s.Left) b.L = std::min(edge(b.L, dx), b.R - MinSize);
        if (s.Right) b.R = std::max(edge(b.R, dx), b.L + MinSize);
        if (s.Top) b.T = std::min(edge(b.T, dy), b.B - MinSize);
        if (s.Bottom) b.B = std::max(edge(b.B, dy), b.T + MinSize);
        moved = SetBounds(*e, b.L, b.T, b.R - b.L, b.B - b.T);
    }
    if (moved) {
        FCanvas->Redraw();
        if (OnDrag)
            OnDrag();
    }
}

void TDesignSurface::DesignMouseMove(int x, int y, TShiftState shift) {
    if (Dragging() && (shift & ssLeft))
        DragTo(x, y, !(shift & ssAlt));
}

void TDesignSurface::EndDrag() {
    const TKivControl* e = Selected();
    const bool changed = e && (e->FLeft != FOrigin[0] || e->FTop != FOrigin[1] || e->FWidth != FOrigin[2] ||
                               e->FHeight != FOrigin[3]);
    FDrag = TDrag::None;
    if (changed)
        Changed(FSelection, FSelection);
}

void TDesignSurface::CancelDrag() {
    // Puts back the bounds from the press without OnChange, so no undo step arises; OnDrag still
    // runs so that the owner can show the restored values.
    if (TKivControl* e = Selected())
        SetBounds(*e, FOrigin[0], FOrigin[1], FOrigin[2], FOrigin[3]);
    FDrag = TDrag::None;
    FCanvas->Redraw();
    if (OnDrag)
        OnDrag();
}

void TDesignSurface::DesignMouseUp(int x, int y, TShiftState shift) {
    if (!Dragging())
        return;
    // The release point may not have been reported by a move, so it is applied before the drag
    // ends.
    DragTo(x, y, !(shift & ssAlt));
    EndDrag();
}

void TDesignSurface::DesignCaptureLost() {
    if (Dragging())
        EndDrag();
}

void TDesignSurface::DesignKeyDown(WORD key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl, shiftKey = shift & ssShift;
    // Keys other than Escape are swallowed during a drag; deleting or reordering then would leave
    // FOrigin belonging to another element.
    if (Dragging()) {
        if (key == VK_ESCAPE)
            CancelDrag();
        return;
    }
    const int count = FCanvas->Controls()->Count();
    TKivControl* e = Selected();
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (!e || (shift & ssAlt))
            return;
        const int sign = key == VK_LEFT || key == VK_UP ? -1 : 1;
        const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
        bool changed;
        if (shiftKey && !ctrl) {
            int64_t w = e->FWidth, h = e->FHeight;
            // The reference picks the dimension to change. At 2, shrinking would give 1, so the
            // size stays, SetBounds answers false and nothing is reported.
            int64_t& size = horizontal ? w : h;
            // Shrinking stops at the smallest size; growing always goes on.
            if (sign > 0 || size - 1 >= MinSize)
                size += sign;
            changed = SetBounds(*e, e->FLeft, e->FTop, w, h);
        } else {
            const int64_t step = ctrl ? GridStep : 1;
            changed = SetBounds(*e, e->FLeft + (horizontal ? sign * step : 0), e->FTop + (horizontal ? 0 : sign * step),
                                e->FWidth, e->FHeight);
        }
        if (changed)
            Changed(FSelection, FSelection);
        return;
    }
    case VK_DELETE:
        if (!e || ctrl || shiftKey)
            return;
        {
            // The selection is cleared before the deletion, because afterwards the old index would
            // name the following element or none.
            const int index = FSelection;
            FSelection = -1;
            FCanvas->DeleteObject(index);
            Changed(index, -1);
            if (OnSelect)
                OnSelect();
        }
        return;
    case VK_TAB:
        // Adding count - 1 steps back without going negative: from 0 of 3 elements, (0 + 2) % 3
        // gives 2.
        if (count > 0 && !ctrl)
            Select(shiftKey ? (FSelection < 0 ? count - 1 : (FSelection + count - 1) % count)
                            : (FSelection < 0 ? 0 : (FSelection + 1) % count));
        return;
    case VK_ESCAPE:
        Select(-1);
        return;
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl && e) {
            // Page Up moves the element later in the list, which puts it further on top; past
            // either end nothing happens.
            const int from = FSelection, to = key == VK_PRIOR ? from + 1 : from - 1;
            if (to < 0 || to >= count)
                return;
            FCanvas->MoveObject(from, to);
            FSelection = to;
            Changed(from, to);
            if (OnSelect)
                OnSelect();
            return;
        }
        break;
    default:
        break;
    }
    // Reached by keys with no use here and by Page Up or Page Down without Ctrl or a selection;
    // the other cases return before this.
    if (OnCommandKey)
        OnCommandKey(key, shift);
}

int TDesignSurface::DesignCursor(int x, int y) {
    const int handle = HandleAt(x, y);
    return handle >= 0 ? kHandleCursor[handle] : crArrow;
}

// The grid: one grey dot at every grid point. Pen, brush and font are left as the background
// fill set them, for the elements that paint with whatever they find.
void TDesignSurface::DesignPaintUnder(TCanvas& canvas) {
    const int width = FCanvas->ClientWidth(), height = FCanvas->ClientHeight();
    for (int y = 0; y < height; y += GridStep)
        for (int x = 0; x < width; x += GridStep)
            canvas.SetPixel(x, y, clGray);
}

// Elements of no size get a dotted mark where they are; the selection its eight handles.
void TDesignSurface::DesignPaintOver(TCanvas& canvas) {
    const TKivEditorObjekte& list = *FCanvas->Controls();
    canvas.Pen()->SetStyle(TPenStyle::psDot);
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    for (int i = 0; i < list.Count(); ++i) {
        const TKivControl& e = *list.Objects(i);
        if (e.FWidth > 0 && e.FHeight > 0)
            continue;
        const TBox b = BoxOf(e);
        // A point at 20 gets a mark from 18 to 23, the size of a handle; the clear brush leaves
        // what lies beneath visible.
        canvas.Rectangle(Clamp32(b.L - 2), Clamp32(b.T - 2), Clamp32(b.R + 3), Clamp32(b.B + 3));
    }
    canvas.Pen()->SetStyle(TPenStyle::psSolid);
    if (!Selected())
        return;
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clBlack);
    for (int h = 0; h < 8; ++h) {
        const TRect r = HandleRect(h);
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
}
