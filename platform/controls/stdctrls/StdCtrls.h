// The standard controls: button, label, single-line edit, memo and list box, in the classic look.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/stdctrls/EditText.h"
#include "platform/controls/stdctrls/TextLayout.h"

// <X11/X.h> defines KeyPress as a number; the classic method name is kept and shielded here, so
// this header may follow the X11 headers (the macro is back in force after it).
#pragma push_macro("KeyPress")
#undef KeyPress

KIV_API_BEGIN

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A push button: raised face, pressed look while held, dotted focus rectangle. It clicks on a
// left press and release inside it, on Space (at its release) and on Return while focused.
class TButton : public TCustomControl {
    KIV_DECLARE_CLASS(TButton)
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;
    void Click() override;
    void SetText(const AnsiString& s) override;
    bool Down() const { return FDrawDown; }     // drawn pressed

protected:
    void Paint() override;
    void WndProc(TMessage& msg) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void FontChanged() override;

private:
    void SetDrawDown(bool down);
    void CancelPress();
    bool FMouseTracking = false;   // a left press that started on the button is held
    bool FSpaceDown = false;       // Space went down while focused and is held
    bool FReturnDown = false;      // Return went down; it clicks with its character (or release)
    bool FDrawDown = false;
};

// Static text drawn on its parent: caption in its own or the parent's font, optionally on its
// colour, sized to its text when AutoSize is on.
class TLabel : public TGraphicControl {
    KIV_DECLARE_CLASS(TLabel)
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;
    void SetText(const AnsiString& s) override;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    void Paint() override;

protected:
    void FontChanged() override;
    void Loaded() override;

private:
    void AdjustBounds();
    bool FAutoSize = true;
    bool FTransparent = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
};

// Where an edit's selection goes after a change of its text: moved with the text, collapsed at
// the end or the start of the new text, or a given anchor and caret (the last three are brought
// into view).
struct TEditSelectionAfter {
    enum TKind { Adjust, AtEnd, AtStart, Given } Kind = Adjust;
    int Anchor = 0;
    int Caret = 0;
};

// The editing engine shared by TEdit, TMemo and the editor control: text, caret and selection
// by absolute index (a line break counts two), scrolling, painting, keyboard, mouse, clipboard
// and undo. On its own it is a single-line edit.
//
// Text() here is the edit's own text; the component's Caption (and TControl::Text) stays empty,
// so a form description stores the text only under the edit's own property.
class TCustomEdit : public TCustomControl {
    KIV_DECLARE_CLASS(TCustomEdit)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    // The whole text, lines joined with CR LF.
    AnsiString Text() const { return FBuffer.Text(); }
    void SetText(const AnsiString& s) override;
    int GetTextLen() const { return FBuffer.Length(); }

    int SelStart() const;
    void SetSelStart(int index);                // collapses the selection there
    int SelLength() const;
    void SetSelLength(int length);              // from SelStart
    AnsiString SelText() const;
    void SetSelText(const AnsiString& s);       // replaces the selection
    void SelectAll();
    void ClearSelection();                      // deletes the selected text
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const { return !FUndo.empty(); }
    void Undo();
    void ClearUndo();

    bool Modified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }
    int MaxLength() const { return FMaxLength; }      // 0: no limit; applies to typing and pasting
    void SetMaxLength(int v) { FMaxLength = v < 0 ? 0 : v; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle s);
    void SetCtl3D(bool v) override;
    bool AutoSelect() const { return FAutoSelect; }   // select all on entering by keyboard
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v);
    bool AutoSize() const { return FAutoSize; }       // single-line: height follows the font
    void SetAutoSize(bool v);

    // Geometry, for descendants that paint over the text.
    int LineHeight();
    int TopRow() const { return FTopRow; }            // first visible row
    int HorzOffset() const { return FLeftPx; }        // pixels scrolled to the left
    TRect TextArea();                                 // client area less the margins
    TPoint PosFromChar(int index);                    // client position of the index's left edge
    int CharFromPos(int x, int y);                    // nearest index to a client point
    const TEditText& Buffer() const { return FBuffer; }

    TNotifyEvent OnChange;

protected:
    TCustomEdit(TComponent* AOwner, bool multiLine);
    // Raised after every change of the text, by the user or by the program (not while loading).
    virtual void Change();
    void Paint() override;
    void WndProc(TMessage& msg) override;
    void CreateParams(TCreateParams& params) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void FontChanged() override;
    void Resize() override;
    void Loaded() override;

    // The control's own key and character handling, after the key events let them through.
    virtual bool EditKey(WORD key, TShiftState shift);
    virtual bool EditChar(char c);

    // Engine operations.
    enum class TEditSource { Program, User, UndoRedo };
    using TSelectionAfter = TEditSelectionAfter;
    // The one path every change of the text takes: undo record, layout, selection, scrolling,
    // repaint, then OnChange (which sees the selection already placed). Returns the change.
    TTextChange ReplaceText(int start, int count, std::string_view text, TEditSource source,
                            TSelectionAfter after = {});
    // SetText without a copy of the text: the whole text replaced, shown from its start.
    void ReplaceAll(std::string_view s);
    // Typed or pasted text replacing the selection (read-only and length limits apply).
    bool InsertUserText(std::string_view text);
    void DeleteUserRange(int start, int end);
    void SetSelection(int anchor, int caret, bool atRowEnd = false);
    void MoveCaret(int index, bool extend, bool atRowEnd = false, bool keepGoal = false);
    int CaretIndex() const { return FCaret; }
    int AnchorIndex() const { return FAnchor; }
    int CaretRow();
    int PrevCharIndex(int index) const;
    int NextCharIndex(int index) const;
    void MoveRows(int rows, bool extend);       // caret up or down, keeping its x
    void MovePage(int direction, bool extend);
    void MoveToRowStart(bool extend);
    void MoveToRowEnd(bool extend);
    void ScrollTo(int topRow, int leftPx);
    void ScrollRows(int rows) { ScrollTo(FTopRow + rows, FLeftPx); }
    void EnsureCaretVisible();
    int VisibleRows();                          // rows that fit wholly (at least 1)
    void UpdateScrollBars();
    void UpdateCaret();
    void Redo();
    bool CanRedo() const { return !FRedo.empty(); }
    void SetUndoLimit(int steps, bool toggles); // classic edits keep one step that undo toggles
    void EnsureLayout();
    TTextLayout& Layout() { EnsureLayout(); return FLayout; }
    void LayoutChanged();                       // wrapping, font or size changed
    // For differential tests: line starts, rows, widths and pixel positions computed afresh from
    // the first line on every use instead of kept, and the scroll bars set (and drawn) at every
    // update.
    void SetLiteralComputation(bool on) {
        FBuffer.SetLiteral(on);
        FLayout.SetLiteral(on);
        FLiteralComputation = on;
    }
    // Descendants that keep positions of their own (bookmarks) follow the text here.
    virtual void DoTextChanged(const TTextChange& change);
    void StopMouseSelecting();

    bool FWordWrap = false;
    bool FWantTabs = false;
    bool FWantReturns = false;
    bool FOverwrite = false;
    TScrollStyle FScrollBars = TScrollStyle::ssNone;

private:
    struct TUndoStep {
        int Start = 0;
        AnsiString Removed;
        AnsiString Inserted;
        int AnchorBefore = 0;
        int CaretBefore = 0;
        bool Typing = false;
    };
    void ApplyUndo(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to);
    void PushUndo(std::vector<TUndoStep>& stack, TUndoStep step);
    void AdjustSelection(const TTextChange& c);
    void EnsureMetrics();
    void PaintRow(TCanvas* canvas, int row, int y, int selStart, int selEnd, bool showSelection);
    int RowY(int row);
    int RowAtY(int y);
    void SelectWordAt(int index);
    void TrackMouse(int x, int y);
    void AdjustHeight();
    bool Wraps() const;
    void ExtendWordSelection(int index);

    TEditText FBuffer;
    TTextLayout FLayout;
    bool FMetricsValid = false;
    int FLineHeight = 13;
    int FAnchor = 0;
    int FCaret = 0;
    bool FCaretAtRowEnd = false;
    int FGoalX = -1;                 // x kept by vertical moves, -1 when none
    int FTopRow = 0;
    int FLeftPx = 0;
    bool FScrollBarsHeld = false;    // an edit sets the bars once, at its end
    bool FLiteralComputation = false;
    bool FModified = false;
    bool FReadOnly = false;
    int FMaxLength = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FAutoSize = true;
    bool FCaretCreated = false;
    bool FMouseSelecting = false;
    bool FMouseFocusing = false;     // the focus comes with a click: no select-all
    bool FWordSelecting = false;
    int FWordAnchorStart = 0, FWordAnchorEnd = 0;
    TPoint FLastMouse;
    std::vector<TUndoStep> FUndo;
    std::vector<TUndoStep> FRedo;
    int FUndoLimit = 1;
    bool FUndoToggles = true;
    bool FChangePending = false;
    friend class TMemoStrings;
    friend class TCustomMemo;
};

// A single-line edit.
class TEdit : public TCustomEdit {
    KIV_DECLARE_CLASS(TEdit)
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;
};

class TCustomMemo;

// The memo's lines as a string list: every change goes to the memo's text. A text that ends with
// a line break has no extra empty line here; adding a line ends it with a line break.
class TMemoStrings : public TStrings {
    KIV_DECLARE_CLASS(TMemoStrings)
public:
    explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
    int Count() const override;
    AnsiString Get(int index) const override;
    void Put(int index, const AnsiString& s) override;
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;
    void SetText(std::string_view text) override;
    // Adds the lines, or copies another list's: the same text, caret and view as adding them
    // one by one, in one change of the memo's text.
    using TStrings::AddStrings;
    void AddStrings(std::span<const AnsiString> items) override;
    void Assign(TPersistent* source) override;
protected:
    void Changed() override;
private:
    void CheckIndex(int index, int count) const;
    // Appends lines already joined, each followed by CR LF, as adding them one by one would.
    void AppendJoined(std::string_view lines);
    TCustomMemo* FMemo;
};

// A multi-line edit: Lines, word wrapping (on by default), tabs, returns, scroll bars. A
// horizontal scroll bar turns wrapping off, as the platform's memo has it. With a vertical bar
// its position is the first visible row (the first visible line when nothing wraps); the
// horizontal bar's position is the text's offset in pixels. Without bars both read 0.
// Text starts one pixel inside the client area, at (1, 1), each line a font height below the last.
class TCustomMemo : public TCustomEdit {
    KIV_DECLARE_CLASS(TCustomMemo)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() { return FLines.get(); }
    void SetLines(TStrings* lines);             // copies the lines
    // The caret as column and line of the text.
    TPoint CaretPos() const;
    void SetCaretPos(TPoint pos);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool v) { FWantTabs = v; }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle s);

protected:
    // While Lines is inside BeginUpdate/EndUpdate the changes raise OnChange once, at the end.
    void Change() override;

private:
    void ReplaceLines(int start, int count, std::string_view text);
    std::unique_ptr<TMemoStrings> FLines;
    friend class TMemoStrings;
};

class TMemo : public TCustomMemo {
    KIV_DECLARE_CLASS(TMemo)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
};

class TListBox;

// The list box's items: a string list whose changes keep the box's selection and view in step.
class TListBoxStrings : public TStrings {
    KIV_DECLARE_CLASS(TListBoxStrings)
public:
    explicit TListBoxStrings(TListBox* box) : FBox(box) {}
    int Count() const override { return static_cast<int>(FItems.size()); }
    AnsiString Get(int index) const override;
    void Put(int index, const AnsiString& s) override;
    int Add(const AnsiString& s) override;
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;
    const AnsiString& At(int index) const { return FItems.at(static_cast<size_t>(index)); }
    void SortItems();
protected:
    void Changed() override;
private:
    void CheckIndex(int index, bool allowEnd) const;
    TListBox* FBox;
    std::vector<AnsiString> FItems;
};

// A list of strings with one selected item, a vertical scroll bar when the items do not fit,
// selection by mouse and by the cursor keys, and type-ahead by first letter.
class TListBox : public TCustomControl {
    KIV_DECLARE_CLASS(TListBox)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TStrings* Items() { return FItems.get(); }
    void SetItems(TStrings* items);             // copies the items
    int Count() const { return FItems->Count(); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);               // -1 (or any index outside the items): none
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    void Clear() { FItems->Clear(); }
    int ItemHeight();
    int ItemAtPos(TPoint p, bool existing);     // -1 outside the items when `existing`
    TRect ItemRect(int index);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle s);
    void SetCtl3D(bool v) override;

protected:
    void Paint() override;
    void WndProc(TMessage& msg) override;
    void CreateParams(TCreateParams& params) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void FontChanged() override;
    void Resize() override;

private:
    friend class TListBoxStrings;
    void ItemsInserted(int index);
    void ItemsDeleted(int index);               // index -1: all
    void ItemsChanged();
    void SelectByUser(int index);
    void ScrollIntoView(int index);
    int VisibleItems();
    void UpdateScrollBar();
    void ApplyBevel();
    std::unique_ptr<TListBoxStrings> FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
    int FItemHeight = 0;            // 0: from the font
    int FMeasuredHeight = 0;        // the font's cell height, 0 until measured
    bool FSorted = false;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FTracking = false;
    bool FChangedWhileTracking = false;
};

// The bevel a sunken-edged control shows for its border style and 3D setting.
TNonClientBevel EditBevel(TBorderStyle style, bool ctl3D);
// A dotted rectangle whose pixels invert what lies under them (the classic focus rectangle).
void DrawFocusRect(TCanvas* canvas, const TRect& r);
// One-pixel lines along the edges of r: top and left in one colour, bottom and right in the other.
void DrawEdgeLines(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight);
// Extent of a text in a font (height: the font's cell height, also for an empty text).
TSize MeasureText(TFont* font, const AnsiString& text);

KIV_API_END

#pragma pop_macro("KeyPress")
