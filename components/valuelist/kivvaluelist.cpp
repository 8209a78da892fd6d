// The value list control: child windows, geometry, painting, scrolling, row changes, mouse and
// keyboard handling, the choice pop-up and the complex edit.
#include "components/valuelist/kivvaluelist.h"

#include <algorithm>
#include <climits>

#include "platform/classes/ClassInfo.h"

KIV_IMPLEMENT_CLASS(TKivValueList, TCustomControl, [](TPropBuilder<TKivValueList>& p) {
    p.Event<TKivObjectComplexEdit>("OnObjectComplexEdit",
                                   [](TKivValueList& c) -> TKivObjectComplexEdit& { return c.OnObjectComplexEdit; });
    p.Event<TKivObjectEnter>("OnObjectEnter", [](TKivValueList& c) -> TKivObjectEnter& { return c.OnObjectEnter; });
    p.Event<TKivObjectLeave>("OnObjectLeave", [](TKivValueList& c) -> TKivObjectLeave& { return c.OnObjectLeave; });
})

// The pop-up that carries the choice list. It belongs to the application object, so it may go
// before the value list (when the application frees its forms) or after it; each tells the other.
class TKivValuePopup : public TForm {
public:
    TKivValuePopup(TComponent* AOwner, TKivValueList* list) : TForm(AOwner), FList(list) {}
    ~TKivValuePopup() override {
        if (FList) FList->PopupGone();
    }
    TKivValueList* FList;
};

namespace {

constexpr int RowHeight = KivRowHeight;
constexpr int ButtonSize = 13;
constexpr int EditHeight = 13;
constexpr int WheelNotch = 120;   // the wheel's delta for one notch
constexpr int WheelRows = 3;      // rows scrolled a notch

// a / b rounded up, for b > 0 (C++ division rounds towards zero).
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : a / b; }

TkivValueArray& NoEntries() {
    static TkivValueArray none;
    none.clear();
    return none;
}

}  // namespace

// ---- construction ----

TKivValueList::TKivValueList(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(FLeft, FTop, 200, 400);
    FSplit = 100;
    FSizing = false;
    SetColor(clBtnFace);
    FValues = new TKivValues;
    FRow = 0;
    FCurrent = 0;
    FScrollPos = 0;
    SetBevelKind(TBevelKind::bkTile);

    FEdit = new TEdit(this);
    FEdit->SetBorderStyle(TBorderStyle::bsNone);
    FEdit->SetParent(this);
    FEdit->SetVisible(true);
    FEdit->SetBounds(FSplit + 2, 1, FEdit->Width(), EditHeight);
    FEdit->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { EditKeyDown(s, key, shift); };
    FEdit->OnDblClick = [this](TObject* s) { EditDblClick(s); };

    FButton = new TButton(this);
    FButton->SetParent(this);
    FButton->SetBounds(FButton->Left(), 1, ButtonSize, ButtonSize);
    FButton->OnClick = [this](TObject* s) { ButtonClick(s); };
    FButton->SetName("Button1");
    FButton->SetCaption("");
    FButton->SetVisible(false);

    FListBox = new TListBox(this);
    FListBox->SetVisible(true);
    FListBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        ListMouseUp(s, b, shift, x, y);
    };
    FListBox->OnKeyPress = [this](TObject* s, char& key) { ListKeyPress(s, key); };

    auto* popup = new TKivValuePopup(Application, this);
    FPopup = popup;
    FPopup->SetBorderStyle(TFormBorderStyle::bsNone);
    FPopup->SetBounds(FPopup->Left(), FPopup->Top(), FListBox->Width(), FListBox->Height());
    FPopup->SetVisible(false);
    FPopup->SetFormStyle(TFormStyle::fsStayOnTop);
    FPopup->OnDeactivate = [this](TObject* s) { PopupDeactivate(s); };
    FListBox->SetParent(FPopup);
    FListBox->SetAlign(TAlign::alClient);
}

TKivValueList::~TKivValueList() {
    delete FValues;
    FValues = nullptr;
    delete FEdit;
    FEdit = nullptr;
    delete FButton;
    FButton = nullptr;
    // The pop-up outlives the control: it must neither show an orphaned list nor call back.
    if (FPopup) {
        auto* popup = static_cast<TKivValuePopup*>(FPopup);
        popup->FList = nullptr;
        popup->OnDeactivate = nullptr;
        popup->SetVisible(false);
    }
}

void TKivValueList::PopupGone() {
    // The list box was the pop-up's child and went with it.
    FPopup = nullptr;
    FListBox = nullptr;
}

void TKivValueList::Loaded() {
    TCustomControl::Loaded();
    FButton->SetLeft(ClientWidth() - ButtonSize);
}

void TKivValueList::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
}

// ---- state helpers ----

TkivValueArray& TKivValueList::Items() { return FValues ? FValues->Items : NoEntries(); }

TkivValue* TKivValueList::CurrentEntry() {
    TkivValueArray& items = Items();
    if (FCurrent < 0 || static_cast<size_t>(FCurrent) >= items.size()) return nullptr;
    return &items[static_cast<size_t>(FCurrent)];
}

int TKivValueList::VisibleRows() {
    if (FWalkEveryTime) return VisibleCount(Items());
    FLayout.Update(Items());
    return FLayout.VisibleCount();
}

int TKivValueList::RowOf(int32_t target, bool byIndex) {
    if (FWalkEveryTime) return RowOfTarget(Items(), target, byIndex);
    FLayout.Update(Items());
    return FLayout.RowOfTarget(target, byIndex);
}

int TKivValueList::EntryOfRow(int row) {
    if (FWalkEveryTime) return EntryAtRow(Items(), row);
    FLayout.Update(Items());
    return FLayout.EntryAtRow(row);
}

int TKivValueList::EntryOfY(int y) {
    if (FWalkEveryTime) return EntryAtY(Items(), FScrollPos, y);
    FLayout.Update(Items());
    return FLayout.EntryAtY(FScrollPos, y);
}

int TKivValueList::BarPos() { return HandleAllocated() ? GetScrollPos(Handle(), SB_VERT) : 0; }

int TKivValueList::EditorWidth() { return std::max(0, Width() - FSplit - 2); }

// ---- geometry ----

void TKivValueList::Resize() {
    TCustomControl::Resize();
    FButton->SetWidth(ButtonSize);
    FButton->SetLeft(ClientWidth() - ButtonSize);
    FEdit->SetWidth(EditorWidth());
    FEdit->SetLeft(FSplit + 2);
    if (!HandleAllocated()) return;
    const int64_t content = static_cast<int64_t>(RowHeight) * VisibleRows();
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = static_cast<int32_t>(std::min<int64_t>(content - ClientHeight(), INT_MAX));
    if (info.nMax <= 0) {
        info.nMax = 0;
        info.fMask |= SIF_POS;
        info.nPos = 0;
    }
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    FScrollPos = GetScrollPos(Handle(), SB_VERT);
    EnterRow(FCurrent, true, TRowView::Keep);
    Repaint();
}

void TKivValueList::MoveView(int64_t position) {
    SCROLLINFO range;
    range.fMask = SIF_RANGE;
    GetScrollInfo(Handle(), SB_VERT, &range);
    if (position > range.nMax) position = range.nMax;
    if (position < 0) position = 0;
    FScrollPos = static_cast<int32_t>(position);
    SCROLLINFO pos;
    pos.fMask = SIF_POS;
    pos.nPos = FScrollPos;
    SetScrollInfo(Handle(), SB_VERT, &pos, TRUE);
}

void TKivValueList::ScrollTo(int64_t position) {
    MoveView(position);
    FEdit->SetTop(RowHeight * FRow + 1 - FScrollPos);
    FButton->SetTop(FEdit->Top());
    Repaint();
}

void TKivValueList::WMVScroll(TMessage& msg) {
    int64_t position = FScrollPos;
    switch (LOWORD(msg.WParam)) {
    case SB_LINEUP: position -= 3; break;
    case SB_LINEDOWN: position += 3; break;
    case SB_PAGEUP: position -= 15; break;
    case SB_PAGEDOWN: position += 15; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = static_cast<int16_t>(HIWORD(msg.WParam)); break;
    default: break;
    }
    ScrollTo(position);
    msg.Result = 0;
}

// Three rows a notch, towards the top when the wheel turns away from the user. The edit and
// the button pass the wheel on to their parent, so it scrolls the list over them too.
void TKivValueList::WMMouseWheel(TMessage& msg) {
    const int delta = static_cast<int16_t>(HIWORD(msg.WParam));
    ScrollTo(FScrollPos - static_cast<int64_t>(delta) * WheelRows * RowHeight / WheelNotch);
    msg.Result = 0;
}

// ---- painting ----

void TKivValueList::Paint() {
    // The base step and the frame's repaint run however the rows' painting ends.
    auto finish = [this] {
        TCustomControl::Paint();
        if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
    };
    try {
        TCanvas* canvas = Canvas();
        canvas->Pen()->SetColor(clGray);
        canvas->Pen()->SetStyle(TPenStyle::psDot);
        canvas->Pen()->SetMode(TPenMode::pmCopy);
        canvas->Brush()->SetStyle(TBrushStyle::bsClear);
        const TkivValueArray& items = Items();
        auto drawEntry = [&](int row, size_t index) {
            const TkivValue& entry = items[index];
            const int y = RowHeight * row - FScrollPos;
            DrawRow(entry.Has(vfChild) ? 10 : 0, y, entry.Name.Str(), entry.Value.Str(), row == FRow);
            if (entry.Has(vfGroup)) canvas->TextOut(2, y, entry.Expanded ? "-" : "+");
        };
        // A row draws from its top to its separator 15 pixels below. Rows wholly above or below
        // the client area would be clipped away completely: they are not drawn. Row r shows when
        // 15 r - scroll + 15 >= 0 and 15 r - scroll < client height.
        const int64_t clientHeight = ClientHeight();
        auto shown = [&](int64_t row) {
            const int64_t y = RowHeight * row - FScrollPos;
            return FDrawEveryRow || (y + RowHeight >= 0 && y < clientHeight);
        };
        if (FWalkEveryTime) {
            int row = -1;
            for (size_t i = 0; i < items.size(); ++i) {
                if (!IsVisibleEntry(items, i)) continue;
                ++row;
                if (shown(row)) drawEntry(row, i);
            }
        } else {
            const int rows = VisibleRows();
            int64_t first = 0, end = rows;
            if (!FDrawEveryRow) {
                first = std::max<int64_t>(0, CeilDiv(static_cast<int64_t>(FScrollPos) - RowHeight, RowHeight));
                end = std::clamp<int64_t>(CeilDiv(FScrollPos + clientHeight, RowHeight), first, rows);
            }
            for (int64_t row = first; row < end; ++row)
                drawEntry(static_cast<int>(row), static_cast<size_t>(FLayout.EntryAtRow(static_cast<int>(row))));
        }
        canvas->Pen()->SetStyle(TPenStyle::psSolid);
        canvas->MoveTo(FSplit, 0);
        canvas->LineTo(FSplit, Height());
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(FSplit + 1, 0);
        canvas->LineTo(FSplit + 1, Height());
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TKivValueList::DrawRow(int indent, int y, const AnsiString& name, const AnsiString& value, bool selected) {
    TCanvas* canvas = Canvas();
    const int width = Width();
    canvas->TextRect(Rect(0, y, FSplit, y + RowHeight), indent + 10, y, name);
    canvas->TextRect(Rect(FSplit, y, width, y + RowHeight), FSplit + 3, y, value);
    if (!selected) {
        canvas->MoveTo(0, y + RowHeight);
        canvas->LineTo(width, y + RowHeight);
        return;
    }
    // A sunken frame: grey and black on the left and top, white at the bottom.
    TPen* pen = canvas->Pen();
    pen->SetStyle(TPenStyle::psSolid);
    canvas->MoveTo(1, y + RowHeight);
    canvas->LineTo(1, y);
    canvas->LineTo(width, y);
    pen->SetColor(clBlack);
    canvas->MoveTo(0, y + RowHeight);
    canvas->LineTo(0, y);
    canvas->LineTo(width, y);
    pen->SetColor(clWhite);
    canvas->MoveTo(0, y + RowHeight - 1);
    canvas->LineTo(width, y + RowHeight - 1);
    pen->SetColor(clGray);
    pen->SetStyle(TPenStyle::psDot);
}

// ---- row changes ----

void TKivValueList::EnterRow(int32_t target, bool byIndex, TRowView view) {
    const TkivValueArray& items = Items();
    const int32_t oldRow = FRow;
    FRow = RowOf(target, byIndex);
    // The least scroll that shows the new row whole: its bottom up to the client area's bottom,
    // its top down to the client area's top (the top wins when the client area is lower than a row).
    bool scrolled = false;
    if (view == TRowView::IntoView && FRow != oldRow && HandleAllocated()) {
        const int64_t top = static_cast<int64_t>(RowHeight) * FRow;
        int64_t position = FScrollPos;
        if (top + RowHeight > position + ClientHeight()) position = top + RowHeight - ClientHeight();
        if (top < position) position = top;
        if (position != FScrollPos) {
            MoveView(position);
            scrolled = true;
        }
    }
    FEdit->SetTop(RowHeight * FRow + 1 - BarPos());
    FButton->SetTop(FEdit->Top());
    FButton->SetVisible(false);
    const int k = EntryOfRow(FRow);
    if (k < 0) {
        if (scrolled) Repaint();
        return;
    }
    const TkivValue& entry = items[static_cast<size_t>(k)];
    AnsiString caption;
    if (entry.Has(vfChoice) || entry.Has(vfBoolean)) caption = "V";
    if (entry.Has(vfComplex)) caption = "...";
    FButton->SetCaption(caption);
    if (!caption.empty()) {
        FButton->SetVisible(true);
        FButton->Repaint();
    }
    FEdit->SetText(entry.Value.Str());
    FCurrent = k;
    if (OnObjectEnter) OnObjectEnter(this, k);
    Repaint();
}

void TKivValueList::LeaveRow(int32_t target, bool byIndex, TRowView view) {
    // A current index the application left past the entries has nothing to commit or leave.
    if (TkivValue* entry = CurrentEntry()) {
        const AnsiString old = entry->Value.Str();
        CommitValue(*entry, FEdit->Text());
        if (OnObjectLeave) {
            AnsiString newValue = entry->Value.Str();
            bool leave = true;
            OnObjectLeave(this, FCurrent, newValue, old, leave);
            // The handler may have changed the entries: the entry is looked up again.
            if (TkivValue* left = CurrentEntry()) left->Value = newValue;
            if (!leave) return;
        }
    }
    if (target >= 0 && static_cast<size_t>(target) < Items().size()) EnterRow(target, byIndex, view);
}

// ---- mouse ----

void TKivValueList::Dispatch(TMessage& msg) {
    const int x = GET_X_LPARAM(msg.LParam);
    const int y = GET_Y_LPARAM(msg.LParam);
    switch (msg.Msg) {
    case WM_MOUSEMOVE: WMMouseMove(msg.WParam, x, y); return;
    case WM_LBUTTONDOWN: WMLButtonDown(x, y); return;
    case WM_LBUTTONUP: WMLButtonUp(x, y); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(x, y); return;
    case WM_VSCROLL: WMVScroll(msg); return;
    case WM_MOUSEWHEEL: WMMouseWheel(msg); return;
    default: TCustomControl::Dispatch(msg); return;
    }
}

void TKivValueList::WMLButtonDown(int x, int) {
    FEdit->SetFocus();
    if (InGrabZone(x)) FSizing = true;
}

void TKivValueList::WMLButtonUp(int x, int y) {
    if (InGrabZone(x)) FSizing = false;
    LeaveRow(static_cast<int32_t>((static_cast<int64_t>(y) + FScrollPos) / RowHeight), false, TRowView::Keep);
}

void TKivValueList::WMMouseMove(WPARAM keys, int x, int) {
    if (keys == MK_LBUTTON && FSizing) {
        FSplit = x;
        FEdit->SetLeft(x + 2);
        FEdit->SetWidth(EditorWidth());
        FButton->SetTop(FEdit->Top());
        Invalidate();
    }
    SetCursor(FSplit - 4 < x && x < FSplit + 4 ? crHSplit : crArrow);
}

void TKivValueList::WMLButtonDblClk(int x, int y) {
    TkivValueArray& items = Items();
    const int hit = EntryOfY(y);
    if (hit < 0) return;
    TkivValue& entry = items[static_cast<size_t>(hit)];
    if (x < FSplit - 3 && entry.Has(vfGroup)) entry.Expanded = !entry.Expanded;
    LeaveRow(hit, true, TRowView::Keep);
    Resize();
}

// ---- the editor, the button and the choice list ----

void TKivValueList::EditKeyDown(TObject*, WORD& key, TShiftState) {
    if (key == VK_UP)
        LeaveRow(FRow - 1, false);
    else if (key == VK_DOWN)
        LeaveRow(FRow + 1, false);
}

void TKivValueList::EditDblClick(TObject*) {
    TkivValue* entry = CurrentEntry();
    if (!entry || !entry->Has(vfBoolean)) return;
    ToggleBoolean(*entry);
    FEdit->SetText(entry->Value.Str());
}

void TKivValueList::ButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TButton*>(Sender);
    if (!button) button = FButton;
    TkivValue* entry = CurrentEntry();
    if (!entry) return;
    if (button->Caption() == "V") {
        if (!FPopup || !FListBox) return;
        FListBox->Clear();
        if (entry->Has(vfChoice)) {
            for (const TkivOption& option : entry->Options) FListBox->Items()->Add(option.Str());
        } else {
            FListBox->Items()->SetText("true\r\nfalse");
        }
        FPopup->Show();
        FPopup->SetWidth(std::max(0, ClientWidth() - FSplit - 2));
        FListBox->SetCtl3D(false);
        PlacePopup();
        FListBox->SetEnabled(true);
        FListBox->SetFocus();
        return;
    }
    if (!OnObjectComplexEdit) return;
    AnsiString newValue = FEdit->Text();
    OnObjectComplexEdit(this, FCurrent, newValue);
    FEdit->SetText(newValue);
}

// Below the editor, from its left edge; above the row when the display has no room below and more
// above, as drop-down lists open; then moved as little as it takes to lie within that display.
void TKivValueList::PlacePopup() {
    const TPoint below = ClientToScreen(Point(FEdit->Left() + 2, FEdit->Top() + FEdit->Height() + 2));
    int64_t left = static_cast<int64_t>(below.X) - 1;
    int64_t top = below.Y;
    TRect screen;
    if (GetScreenRect(ClientToScreen(Point(FEdit->Left(), FEdit->Top())), &screen)) {
        const int64_t width = FPopup->Width(), height = FPopup->Height();
        // The row's top line is the editor's top less one; a list above it ends just before that line.
        const int64_t above = static_cast<int64_t>(ClientToScreen(Point(0, FEdit->Top() - 1)).Y) - height;
        if (top + height > screen.Bottom && screen.Bottom - top < above + height - screen.Top) top = above;
        top = std::clamp<int64_t>(top, screen.Top, std::max<int64_t>(screen.Top, screen.Bottom - height));
        left = std::clamp<int64_t>(left, screen.Left, std::max<int64_t>(screen.Left, screen.Right - width));
    }
    FPopup->SetLeft(ClampToInt32(left));
    FPopup->SetTop(ClampToInt32(top));
}

void TKivValueList::PickFromList() {
    if (!FListBox) return;
    // Nothing selected: nothing changes and the list stays open.
    const int selected = FListBox->ItemIndex();
    if (selected < 0 || selected >= FListBox->Count()) return;
    FEdit->SetText(FListBox->Items()->Get(selected));
    if (TkivValue* entry = CurrentEntry()) entry->Value = FEdit->Text();
    FEdit->SetFocus();
}

void TKivValueList::ListMouseUp(TObject*, TMouseButton, TShiftState, int, int) { PickFromList(); }

// Enter picks the selected item; Escape closes the list without a change, as a deactivation does.
void TKivValueList::ListKeyPress(TObject*, char& key) {
    if (key == 13) PickFromList();
    if (key == 27) PopupDeactivate(FPopup);
}

void TKivValueList::PopupDeactivate(TObject*) {
    if (FPopup) FPopup->SetVisible(false);
    FEdit->SetFocus();
}
