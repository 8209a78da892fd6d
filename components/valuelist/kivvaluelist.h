// The value list: an owner-drawn two-column list of named, typed values with an in-place editor,
// a choice pop-up, foldable groups, a split line to drag, and the enter and leave events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "components/valuelist/kivvalues.h"
#include "platform/base/Api.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrls.h"

KIV_API_BEGIN

/// An entry became current.
using TKivObjectEnter = std::function<void(TObject* Sender, int32_t index)>;
/// The "..." button of a complex entry: New holds the editor's text and becomes the editor's text.
using TKivObjectComplexEdit = std::function<void(TObject* Sender, int32_t index, AnsiString& New)>;
/// The current entry is left: New is its value after the commit and is stored back (cut to 100
/// characters); Old is its value before the commit; Leave set to false keeps the row.
using TKivObjectLeave =
    std::function<void(TObject* Sender, int32_t index, AnsiString& New, const AnsiString& Old, bool& Leave)>;

/// Rows are 15 pixels high and scroll by pixels. The control reads its collection at every paint,
/// resize and row change; it offers no other way of taking notice of changed entries. Which entries
/// show on which rows it keeps between those (TKivRowLayout): every entry made and every write of
/// an entry's Flags, Parent or Expanded is counted, so a change shows at the next paint, resize or
/// row change as if the rows were found again, and a paint costs the same at a million entries as
/// at a hundred.
class TKivValueList : public TCustomControl {
    KIV_DECLARE_CLASS(TKivValueList)
public:
    explicit TKivValueList(TComponent* AOwner);
    ~TKivValueList() override;

    void Loaded() override;
    /// The editor and the button are the control's own parts, made by its constructor: a form
    /// description holds no children of a value list, also when the list is its root.
    std::vector<TComponent*> GetChildren() const override { return {}; }
    /// The control's own handling of the mouse and of WM_VSCROLL, which never reaches the
    /// platform's: no capture, and no OnClick, OnDblClick or OnMouseMove from the control.
    void Dispatch(TMessage& msg) override;

    /// Makes a row current: `target` is an entry index when `byIndex`, else a row number. A
    /// target that shows no entry moves the editor to the row band there and enters nothing.
    /// When the current row moves, the view first scrolls by the least amount that shows the new
    /// row whole, as the arrow keys do.
    void EnterRow(int32_t target, bool byIndex) { EnterRow(target, byIndex, TRowView::IntoView); }
    /// Commits the editor's text into the current entry, raises OnObjectLeave, then (unless it is
    /// refused, or the target is no entry index) enters the target as EnterRow does.
    void LeaveRow(int32_t target, bool byIndex) { LeaveRow(target, byIndex, TRowView::IntoView); }

    /// The collection: read and written as a reference. Writing does not free the collection it
    /// replaces; the control frees whichever one it holds when it goes.
    TKivValues* Values() const { return FValues; }
    void SetValues(TKivValues* values) { FValues = values; }

    int32_t Row() const { return FRow; }
    int32_t Current() const { return FCurrent; }
    int32_t Split() const { return FSplit; }
    int32_t ScrollPos() const { return FScrollPos; }
    bool Sizing() const { return FSizing; }
    TEdit* Edit() const { return FEdit; }
    TButton* Button() const { return FButton; }
    TListBox* ListBox() const { return FListBox; }
    TForm* Popup() const { return FPopup; }

    TKivObjectEnter OnObjectEnter;
    TKivObjectLeave OnObjectLeave;
    TKivObjectComplexEdit OnObjectComplexEdit;

protected:
    void CreateParams(TCreateParams& params) override;
    void Resize() override;
    void Paint() override;
    void DrawRow(int indent, int y, const AnsiString& name, const AnsiString& value, bool selected);

    /// Paint skips the rows that lie wholly outside the client area; set, it draws every row and
    /// leaves the clipping to the canvas (the same picture, for comparing the two).
    bool FDrawEveryRow = false;
    /// The rows are kept between paints, resizes and row changes (TKivRowLayout); set, every one of
    /// them walks the entries again, as the rule reads (the same rows, for comparing the two).
    bool FWalkEveryTime = false;

private:
    /// Whether a row change scrolls the new row into view: the arrow keys and the application's
    /// calls do; the mouse (whose row is on screen) and the resize step do not.
    enum class TRowView { Keep, IntoView };
    void EnterRow(int32_t target, bool byIndex, TRowView view);
    void LeaveRow(int32_t target, bool byIndex, TRowView view);
    /// The one vertical scroll of the scroll bar, the wheel and the row changes: the view's top
    /// kept within the bar's range, the bar set to it.
    void MoveView(int64_t position);
    /// MoveView, then the editor and the button follow the current row and the control repaints.
    void ScrollTo(int64_t position);
    void WMVScroll(TMessage& msg);
    void WMMouseWheel(TMessage& msg);
    void WMLButtonDown(int x, int y);
    void WMLButtonUp(int x, int y);
    void WMMouseMove(WPARAM keys, int x, int y);
    void WMLButtonDblClk(int x, int y);
    void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void EditDblClick(TObject* Sender);
    void ButtonClick(TObject* Sender);
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListKeyPress(TObject* Sender, char& Key);
    void PopupDeactivate(TObject* Sender);
    void PlacePopup();
    void PickFromList();
    friend class TKivValuePopup;
    void PopupGone();

    /// The entries, empty when the application took the collection away.
    TkivValueArray& Items();
    /// Which entries show on which rows, brought up to date with the entries.
    int VisibleRows();
    int RowOf(int32_t target, bool byIndex);
    int EntryOfRow(int row);
    int EntryOfY(int y);
    /// The current entry, or nullptr when the application left the current index past the entries.
    TkivValue* CurrentEntry();
    int BarPos();
    int EditorWidth();
    bool InGrabZone(int x) const { return FSplit - 3 < x && x < FSplit + 3; }

    bool FSizing = false;
    TKivValues* FValues = nullptr;   ///< owned
    int32_t FScrollPos = 0;
    int32_t FRow = 0;
    int32_t FCurrent = 0;
    int32_t FSplit = 100;
    TButton* FButton = nullptr;      ///< owned (component), freed before the base destruction
    TListBox* FListBox = nullptr;    ///< owned (component), a child of the pop-up
    TEdit* FEdit = nullptr;          ///< owned (component), freed before the base destruction
    TForm* FPopup = nullptr;         ///< owned by the application object
    TKivRowLayout FLayout;
};

KIV_API_END
