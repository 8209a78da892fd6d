// The list box and its items.
#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/classes/ClassInfo.h"
#include "platform/controls/stdctrls/StdCtrls.h"

// ---- TListBoxStrings ----------------------------------------------------------------------

KIV_IMPLEMENT_CLASS(TListBoxStrings, TStrings)

void TListBoxStrings::CheckIndex(int index, bool allowEnd) const {
    // Index Count() passes only with `allowEnd`, for an insertion after the last item.
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

AnsiString TListBoxStrings::Get(int index) const {
    CheckIndex(index, false);
    return FItems[static_cast<size_t>(index)];
}

void TListBoxStrings::Put(int index, const AnsiString& s) {
    CheckIndex(index, false);
    FItems[static_cast<size_t>(index)] = s;
    // Called directly so that the box refreshes even during an update, when Changed() holds its
    // own call back.
    FBox->ItemsChanged();
    Changed();
}

int TListBoxStrings::Add(const AnsiString& s) {
    int index = Count();
    if (FBox->Sorted()) {
        // Finds the place after any equal items: adding "b" to "a", "b", "c" gives index 2. The
        // search relies on FItems being in the order SortItems makes, so both must use the same
        // comparison.
        auto it = std::upper_bound(FItems.begin(), FItems.end(), s,
                                   [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
        index = static_cast<int>(it - FItems.begin());
    }
    Insert(index, s);
    return index;
}

void TListBoxStrings::Insert(int index, const AnsiString& s) {
    CheckIndex(index, true);
    FItems.insert(FItems.begin() + index, s);
    // FItems must have grown already, because the box reads Count() to set its scroll range.
    FBox->ItemsInserted(index);
    Changed();
}

void TListBoxStrings::Delete(int index) {
    CheckIndex(index, false);
    FItems.erase(FItems.begin() + index);
    FBox->ItemsDeleted(index);
    Changed();
}

void TListBoxStrings::Clear() {
    if (FItems.empty())
        return;
    FItems.clear();
    // -1 tells the box that all items went, not one.
    FBox->ItemsDeleted(-1);
    Changed();
}

void TListBoxStrings::Changed() {
    TStrings::Changed();
    if (UpdateCount() == 0)
        FBox->ItemsChanged();
}

// Equal items keep their order, as they do in Add. The box is not told here; SetSorted resets the
// selection and repaints.
void TListBoxStrings::SortItems() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
}

// ---- TListBox -----------------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
    // OnClick follows a change of the selection, not every click.
    FControlStyle &= ~csClickEvents;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    SetBounds(FLeft, FTop, 121, 97);
}

TListBox::~TListBox() = default;

// Fills the box's own list rather than adopting the pointer; null leaves the items alone.
void TListBox::SetItems(TStrings* items) {
    if (items)
        FItems->Assign(items);
}

// A set FItemHeight wins; otherwise the font is measured once and the height kept until
// FontChanged zeroes it. The minimum of 1 keeps the divisions by this height valid.
int TListBox::ItemHeight() {
    if (FItemHeight > 0)
        return FItemHeight;
    if (FMeasuredHeight <= 0)
        FMeasuredHeight = std::max(1, static_cast<int>(MeasureText(Font(), {}).cy));
    return FMeasuredHeight;
}

// Counts whole rows only: a client height of 97 with rows of 13 gives 7, though Paint also draws
// the part of an eighth. At least 1, so scrolling and paging can always move.
int TListBox::VisibleItems() { return std::max(1, ClientHeight() / ItemHeight()); }

TRect TListBox::ItemRect(int index) {
    const int y = (index - FTopIndex) * ItemHeight();
    return Rect(0, y, ClientWidth(), y + ItemHeight());
}

int TListBox::ItemAtPos(TPoint p, bool existing) {
    // Above the client area the division must round down, not toward zero: with rows of 13, y = -1
    // and y = -13 both give one row above the top, y = -14 gives two.
    int index = FTopIndex + (p.Y >= 0 ? p.Y / ItemHeight() : -1 - (-p.Y - 1) / ItemHeight());
    if (existing)
        return index >= 0 && index < Count() && p.Y >= 0 && p.Y < ClientHeight() && p.X >= 0 && p.X < ClientWidth()
                   ? index
                   : -1;
    // Without `existing` the nearest item is returned. An empty list gives 0, so callers must
    // check Count() first.
    return std::clamp(index, 0, std::max(0, Count() - 1));
}

// An index out of range clears the selection. Click() is not called here; SelectByUser does that
// for user actions.
void TListBox::SetItemIndex(int index) {
    if (index < 0 || index >= Count())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    if (index >= 0)
        ScrollIntoView(index);
    Invalidate();
}

void TListBox::SetTopIndex(int index) {
    // The limit keeps the last page full: 20 items with 7 visible allow a top of at most 13.
    index = std::clamp(index, 0, std::max(0, Count() - VisibleItems()));
    if (index != FTopIndex) {
        FTopIndex = index;
        Invalidate();
    }
    // Runs even when the top stays the same, since the item count or page size may have changed.
    UpdateScrollBar();
}

void TListBox::ScrollIntoView(int index) {
    const int visible = VisibleItems();
    if (index < FTopIndex)
        SetTopIndex(index);
    else if (index >= FTopIndex + visible)
        SetTopIndex(index - visible + 1);
}

void TListBox::SetSorted(bool v) {
    if (v == FSorted)
        return;
    FSorted = v;
    if (v) {
        FItems->SortItems();
        // After sorting, the old index would point at some other item.
        FItemIndex = -1;
        Invalidate();
    }
}

// Moves the selection along with its item: with item 3 selected, an insertion at 3 makes it 4.
// This happens during an update too; just the refresh waits.
void TListBox::ItemsInserted(int index) {
    if (FItemIndex >= index)
        ++FItemIndex;
    if (FItems->UpdateCount() == 0)
        ItemsChanged();
}

void TListBox::ItemsDeleted(int index) {
    if (index < 0 || index == FItemIndex)
        FItemIndex = -1;
    else if (index < FItemIndex)
        --FItemIndex;
    if (index < 0)
        FTopIndex = 0;
    if (FItems->UpdateCount() == 0)
        ItemsChanged();
}

void TListBox::ItemsChanged() {
    // Not a no-op: it clamps the old top to the new count and row height and refreshes the scroll
    // bar.
    SetTopIndex(FTopIndex);
    Invalidate();
}

void TListBox::UpdateScrollBar() {
    if (!HandleAllocated())
        return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With the last index as maximum and the visible rows as page, the bar's furthest position is
    // 19 - 7 + 1 = 13 for 20 items, the same limit SetTopIndex uses.
    si.nMax = std::max(0, Count() - 1);
    si.nPage = static_cast<uint32_t>(VisibleItems());
    si.nPos = FTopIndex;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TListBox::SelectByUser(int index) {
    if (Count() == 0)
        return;
    // Lets the key and mouse handlers pass an index one step or page beyond either end.
    index = std::clamp(index, 0, Count() - 1);
    // Comes before the equality test so that a selected item scrolled out of sight is brought
    // back.
    ScrollIntoView(index);
    if (index == FItemIndex)
        return;
    SetItemIndex(index);
    // During a drag Click() waits for MouseUp, so it fires once however many items were passed.
    if (FTracking)
        FChangedWhileTracking = true;
    else
        Click();
}

void TListBox::SetBorderStyle(TBorderStyle s) {
    FBorderStyle = s;
    ApplyBevel();
}

void TListBox::SetCtl3D(bool v) {
    TWinControl::SetCtl3D(v);
    ApplyBevel();
}

void TListBox::ApplyBevel() {
    if (HandleAllocated())
        SetWindowBevel(Handle(), EditBevel(FBorderStyle, FCtl3D));
    SetTopIndex(FTopIndex);
    Invalidate();
}

void TListBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
    params.Bevel = EditBevel(FBorderStyle, FCtl3D);
}

void TListBox::FontChanged() {
    TCustomControl::FontChanged();
    // Must precede ItemsChanged, which needs the new row height to count the visible rows.
    FMeasuredHeight = 0;
    ItemsChanged();
}

void TListBox::Resize() {
    TCustomControl::Resize();
    ItemsChanged();
}

void TListBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas->Brush()->SetColor(Color());
    const TRect client = ClientRect();
    canvas->FillRect(client);
    const int height = ItemHeight();
    const TColor textColor = Enabled() ? Font()->Color() : clGrayText;
    for (int i = FTopIndex, y = 0; i < Count() && y < client.Bottom; ++i, y += height) {
        const TRect row = Rect(0, y, client.Right, y + height);
        if (i == FItemIndex) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->FillRect(row);
            canvas->Font()->SetColor(clHighlightText);
        } else {
            canvas->Font()->SetColor(textColor);
        }
        // The row's background is filled already, so the text is drawn without one; the brush
        // turns solid again for the next FillRect.
        canvas->Brush()->SetStyle(TBrushStyle::bsClear);
        canvas->TextRect(row, 2, y, FItems->At(i));
        canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    }
    if (Focused()) {
        // The focus rectangle marks the item the keys move from: the selected one, else the first.
        const int focus = FItemIndex >= 0 ? FItemIndex : 0;
        DrawFocusRect(canvas, ItemRect(focus));
    }
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        if (!Focused() && CanFocus())
            SetFocus();
        // Set before SelectByUser, which would otherwise call Click() on the press.
        FTracking = true;   // the platform captures the mouse until the release
        FChangedWhileTracking = false;
        const int index = ItemAtPos({x, y}, true);
        if (index >= 0)
            SelectByUser(index);
        if (shift & ssDouble)
            DblClick();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TListBox::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking && Count() > 0) {
        // Dragging past the top or bottom scrolls one item at a time.
        int index = ItemAtPos({x, y}, false);
        // Each move outside steps one row: with top 5 and 7 rows visible, above selects 4, below
        // selects 12 and makes the top 6.
        if (y < 0)
            index = std::max(0, FTopIndex - 1);
        else if (y >= ClientHeight())
            index = std::min(Count() - 1, FTopIndex + VisibleItems());
        SelectByUser(index);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        FTracking = false;
        if (FChangedWhileTracking) {
            FChangedWhileTracking = false;
            Click();
        }
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TListBox::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // The base call runs first and may set `key` to 0, which ends the handling here.
    if (key == 0 || Count() == 0 || (shift & (ssCtrl | ssAlt)))
        return;
    const int current = FItemIndex;
    // One row less than a page, so a row of the old view stays visible.
    const int page = std::max(1, VisibleItems() - 1);
    switch (key) {
    case VK_UP: SelectByUser(current < 0 ? 0 : current - 1); break;
    case VK_DOWN: SelectByUser(current + 1); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(Count() - 1); break;
    case VK_PRIOR: SelectByUser(current < 0 ? 0 : current - page); break;
    case VK_NEXT: SelectByUser(current < 0 ? 0 : current + page); break;
    default: break;
    }
}

void TListBox::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    const unsigned char c = static_cast<unsigned char>(key);
    if (c < 32 || Count() == 0)
        return;
    // Type-ahead: the next item (after the selected one, wrapping) that starts with the letter.
    const unsigned char wanted = AnsiUpperChar(c);
    for (int step = 1; step <= Count(); ++step) {
        // With item 2 of 5 selected this visits 3, 4, 0, 1, 2, the selected item last; with no
        // selection it starts at 0.
        const int i = (std::max(FItemIndex, -1) + step) % Count();
        const AnsiString& s = FItems->At(i);
        if (!s.empty() && AnsiUpperChar(static_cast<unsigned char>(s[0])) == wanted) {
            SelectByUser(i);
            return;
        }
    }
}

void TListBox::WndProc(TMessage& msg) {
    switch (msg.Msg) {
    case WM_GETDLGCODE:
        msg.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(msg);
        // The focus rectangle depends on Focused(), so the box repaints after the base class has
        // handled the change.
        Invalidate();
        return;
    case WM_CAPTURECHANGED:
        TCustomControl::WndProc(msg);
        // FChangedWhileTracking is kept, so a release that still arrives calls Click() in MouseUp.
        if (FTracking && HandleAllocated() && GetCapture() != Handle())
            FTracking = false;
        return;
    case WM_VSCROLL: {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(Handle(), SB_VERT, &si);
        const int page = VisibleItems();
        int top = FTopIndex;
        switch (LOWORD(msg.WParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        // The position comes from GetScrollInfo because the message itself carries only 16 bits of
        // it.
        case SB_THUMBPOSITION: top = si.nTrackPos; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count(); break;
        default: return;
        }
        SetTopIndex(top);
        return;
    }
    case WM_MOUSEWHEEL:
        // The cast keeps the sign of the wheel delta: 120 moves up three rows, -120 down three.
        // SetTopIndex clamps the result.
        SetTopIndex(FTopIndex - static_cast<int16_t>(HIWORD(msg.WParam)) * 3 / 120);
        return;
    default:
        break;
    }
    TCustomControl::WndProc(msg);
}
