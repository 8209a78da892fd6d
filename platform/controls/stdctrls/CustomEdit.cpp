// The editing engine shared by the edit, the memo and the editor control.
#include <algorithm>

#include "platform/classes/ClassInfo.h"
#include "platform/controls/Clipboard.h"
#include "platform/controls/stdctrls/StdCtrls.h"

namespace {

// The timer's identifier within this window; WM_TIMER compares it to tell this timer from others.
constexpr uintptr_t kDragScrollTimer = 0x4B45;   // repeats a drag selection while the pointer is outside
constexpr uint32_t kDragScrollMs = 50;

// Divides rounding down, where plain division rounds toward zero; b must be positive. With b = 13,
// -1 gives -1, -13 gives -1 and -14 gives -2. RowAtY needs this so that a point just above the
// text falls in the row before the top one.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Without a border the 3D setting has no effect; with one it chooses between the sunken and the
// single line.
TNonClientBevel EditBevel(TBorderStyle style, bool ctl3D) {
    if (style == TBorderStyle::bsNone)
        return TNonClientBevel::NoBevel;
    return ctl3D ? TNonClientBevel::Sunken3D : TNonClientBevel::Single;
}

KIV_IMPLEMENT_CLASS(TCustomEdit, TCustomControl)

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}

// The layout is built over the buffer and reads its text, so each change to the buffer must be
// reported to it, as ReplaceText does. A multi-line control keeps the size it is given, while a
// single line takes its height from the font.
TCustomEdit::TCustomEdit(TComponent* AOwner, bool multiLine)
    : TCustomControl(AOwner), FBuffer(multiLine), FLayout(FBuffer) {
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    if (multiLine) {
        FAutoSize = false;
        FAutoSelect = false;
        FWantReturns = true;
        FWordWrap = true;
        SetBounds(FLeft, FTop, 185, 89);
    } else {
        SetBounds(FLeft, FTop, 121, 21);
        AdjustHeight();
    }
}

TCustomEdit::~TCustomEdit() {
    // The system has one caret for all windows of a thread, so it is destroyed only if it still
    // belongs to this window.
    if (FCaretCreated && HandleAllocated() && GetCaretState().Window == Handle())
        DestroyCaret();
}

// ---- metrics and layout -------------------------------------------------------------------

void TCustomEdit::EnsureMetrics() {
    // The measurements are kept until FontChanged clears the flag.
    if (FMetricsValid)
        return;
    FMetricsValid = true;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TCharMetrics m;
    // The width of each of the 256 byte values is measured once, so layout and painting can add up
    // widths from a table instead of asking the system for each piece of text.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        TSize size;
        GetTextExtentPoint32(dc, &ch, 1, &size);
        m.Advance[static_cast<size_t>(c)] = size.cx;
    }
    TTextMetric tm;
    GetTextMetrics(dc, &tm);
    const int average = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : std::max(1, m.Advance['x']);
    // Tab stops are eight average characters apart; how wide a single tab is depends on where it
    // starts.
    m.TabWidth = 8 * average;
    FLineHeight = tm.tmHeight > 0 ? tm.tmHeight : 13;
    // The old font goes back before the context is deleted, as the font's handle is shared and
    // must not remain selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    FLayout.SetMetrics(m);
}

int TCustomEdit::LineHeight() {
    EnsureMetrics();
    return FLineHeight;
}

// A horizontal scroll bar turns wrapping off even when FWordWrap is set: rows are then as long as
// their lines and the view moves sideways.
bool TCustomEdit::Wraps() const {
    return FBuffer.MultiLine() && FWordWrap && FScrollBars != TScrollStyle::ssHorizontal &&
           FScrollBars != TScrollStyle::ssBoth;
}

// The client area less a one-pixel margin at each side. A single line is centred: 21 pixels of
// height with a 13-pixel line start the text at 4. EnsureLayout calls this method, so it may ask
// for the metrics but must not ask for the layout.
TRect TCustomEdit::TextArea() {
    TRect r = ClientRect();
    r.Left += 1;
    r.Right = std::max(r.Left, r.Right - 1);
    if (FBuffer.MultiLine())
        r.Top += 1;
    else
        r.Top += std::max(0, (r.Height() - LineHeight()) / 2);
    return r;
}

void TCustomEdit::EnsureLayout() {
    EnsureMetrics();
    // Zero means no wrapping, so a wrapping control too narrow for text still passes at least 1.
    FLayout.SetWrapWidth(Wraps() ? std::max(1, TextArea().Width()) : 0);
}

// Run after anything that alters row breaks or the visible size. ScrollTo pulls the old position
// back into the new range but returns early if it still fits, so the bars, the caret and the
// repaint are requested here as well.
void TCustomEdit::LayoutChanged() {
    EnsureLayout();
    ScrollTo(FTopRow, FLeftPx);
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
}

int TCustomEdit::VisibleRows() {
    if (!FBuffer.MultiLine())
        return 1;
    // Only whole rows count, and at least one. An area 86 pixels high with 13-pixel lines gives 6;
    // the 8 pixels left over still show part of a seventh row, which Paint draws.
    return std::max(1, TextArea().Height() / LineHeight());
}

int TCustomEdit::RowY(int row) { return TextArea().Top + (row - FTopRow) * LineHeight(); }

// The result can lie before the first row or after the last, so callers clamp it. With top row 10,
// a text top of 1 and 13-pixel lines, y = 0 gives row 9.
int TCustomEdit::RowAtY(int y) { return FTopRow + FloorDiv(y - TextArea().Top, LineHeight()); }

// Where a line wraps, one index is both the end of a row and the start of the next. FCaretAtRowEnd
// says which of the two the caret stands at.
int TCustomEdit::CaretRow() { return Layout().RowOfIndex(FCaret, FCaretAtRowEnd); }

// Gives client coordinates, which lie outside the client area when the position is scrolled out of
// view. The row-end choice applies only to the caret's own index; other positions at a wrap use
// the start of the next row.
TPoint TCustomEdit::PosFromChar(int index) {
    EnsureLayout();
    index = FBuffer.Normalize(index);
    const bool atEnd = index == FCaret && FCaretAtRowEnd;
    const int row = FLayout.RowOfIndex(index, atEnd);
    return {TextArea().Left - FLeftPx + FLayout.XOfIndex(row, index), RowY(row)};
}

int TCustomEdit::CharFromPos(int x, int y) {
    EnsureLayout();
    const int row = std::clamp(RowAtY(y), 0, FLayout.RowCount() - 1);
    return FLayout.IndexAtX(row, x - TextArea().Left + FLeftPx);
}

// ---- scrolling and the caret ----------------------------------------------------------------

void TCustomEdit::ScrollTo(int topRow, int leftPx) {
    EnsureLayout();
    const int rows = FLayout.RowCount();
    topRow = std::clamp(topRow, 0, std::max(0, rows - VisibleRows()));
    if (Wraps())
        leftPx = 0;
    else
        leftPx = std::clamp(leftPx, 0, std::max(0, FLayout.MaxRowWidth() + 1 - TextArea().Width()));
    if (topRow == FTopRow && leftPx == FLeftPx)
        return;
    FTopRow = topRow;
    FLeftPx = leftPx;
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
}

// Moves the view by the least number of rows that shows the caret: with top 5 and 6 visible rows,
// a caret in row 12 makes the top 7, so rows 7 to 12 show.
void TCustomEdit::EnsureCaretVisible() {
    EnsureLayout();
    const int row = CaretRow();
    const int visible = VisibleRows();
    int top = FTopRow;
    if (row < top)
        top = row;
    else if (row >= top + visible)
        top = row - visible + 1;
    int left = FLeftPx;
    if (!Wraps()) {
        const int x = FLayout.XOfIndex(row, FCaret);
        const int width = std::max(1, TextArea().Width());
        if (x < left)
            left = std::max(0, x - width / 4);   // jump back a quarter so the text before shows
        else if (x > left + width - 1)
            left = x - width + 1;
    }
    // The range may have shrunk (text deleted): clamp even when the caret needs no scrolling.
    const int before = FTopRow, beforeLeft = FLeftPx;
    ScrollTo(top, left);
    // ScrollTo has already placed the caret if the view moved; if not, it is placed here, since
    // the caret itself may have moved.
    if (before == FTopRow && beforeLeft == FLeftPx)
        UpdateCaret();
}

void TCustomEdit::UpdateScrollBars() {
    // While ReplaceText holds the bars, calls from scrolling are ignored; it makes the final call
    // itself.
    if (!HandleAllocated() || FScrollBarsHeld)
        return;
    const bool vert = FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth;
    const bool horz = FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth;
    if (!vert && !horz)
        return;
    EnsureLayout();
    // A bar is set, and so drawn again, only when what it shows changes: most keystrokes move
    // neither the view nor the text's extent.
    auto set = [this](int bar, const SCROLLINFO& si) {
        SCROLLINFO now;
        now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        const uint32_t shown = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        // The comparison is trusted only while the window's style says the bar is there, and
        // FLiteralComputation skips it, so the bar is then set on each call.
        if (!FLiteralComputation && (GetWindowStyle(Handle()) & shown) && GetScrollInfo(Handle(), bar, &now) &&
            now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos)
            return;
        SetScrollInfo(Handle(), bar, &si, TRUE);
    };
    SCROLLINFO si;
    // A bar with nothing to scroll is disabled instead of removed. Removing it would widen the
    // client area, and with it the width at which text wraps.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    if (vert) {
        si.nMin = 0;
        // The system stops the thumb at nMax - nPage + 1, which here is the row count less the
        // visible rows, the same limit ScrollTo applies. For 100 rows with 6 visible both give 94.
        si.nMax = FLayout.RowCount() - 1;
        si.nPage = static_cast<uint32_t>(VisibleRows());
        si.nPos = FTopRow;
        set(SB_VERT, si);
    }
    if (horz) {
        si.nMin = 0;
        // The maximum is the width itself, not one less, which yields the same extra caret pixel
        // as in ScrollTo.
        si.nMax = Wraps() ? 0 : FLayout.MaxRowWidth();
        si.nPage = static_cast<uint32_t>(std::max(1, TextArea().Width()));
        si.nPos = FLeftPx;
        set(SB_HORZ, si);
    }
}

void TCustomEdit::UpdateCaret() {
    if (!FCaretCreated)
        return;
    const TPoint p = PosFromChar(FCaret);
    SetCaretPos(p.X, p.Y);
}

// ---- text and selection -------------------------------------------------------------------

void TCustomEdit::AdjustSelection(const TTextChange& c) {
    // Positions after the replaced bytes move with the text; a pure insertion at a position
    // leaves that position before the inserted text.
    auto adjust = [&c](int p) {
        // Replacing 3 bytes at 5 by 1 byte moves position 10 to 8 and position 8, the end of the
        // removed part, to 6. Position 7 was inside it and falls back to 5.
        const int end = c.Start + c.RemovedLength;
        if (p > end || (p == end && c.RemovedLength > 0))
            return p + c.InsertedLength - c.RemovedLength;
        if (p > c.Start)
            return c.Start;
        return p;
    };
    // Normalising comes after the replacement, since the adjusted positions refer to the new text.
    FAnchor = FBuffer.Normalize(adjust(FAnchor));
    FCaret = FBuffer.Normalize(adjust(FCaret));
}

// Every text change in this file ends here. The order matters: save what undo needs, change the
// buffer, tell the layout, set the selection, record the step, then bring view, bars and caret in
// line, and raise Change last so that its handler sees a finished state.
TTextChange TCustomEdit::ReplaceText(int start, int count, std::string_view text, TEditSource source,
                                     TSelectionAfter after) {
    // Both ends are computed from the caller's numbers and normalised separately, so moving the
    // start does not shift the end. A negative count removes nothing.
    const int requestedEnd = start + std::max(count, 0);
    start = FBuffer.Normalize(start);
    const int end = std::max(start, FBuffer.Normalize(requestedEnd));
    TUndoStep step;
    const bool record = source == TEditSource::User && FUndoLimit > 0;
    if (record) {
        step.Start = start;
        // The removed bytes and the selection must be copied now, as the buffer no longer has them
        // after Replace.
        step.Removed = FBuffer.Range(start, end - start);
        step.AnchorBefore = FAnchor;
        step.CaretBefore = FCaret;
    }
    const TTextChange c = FBuffer.Replace(start, end - start, text);
    FLayout.TextChanged(c);
    switch (after.Kind) {
    case TSelectionAfter::Adjust: AdjustSelection(c); break;
    case TSelectionAfter::AtEnd: FAnchor = FCaret = c.Start + c.InsertedLength; break;
    case TSelectionAfter::AtStart: FAnchor = FCaret = c.Start; break;
    case TSelectionAfter::Given:
        FAnchor = FBuffer.Normalize(after.Anchor);
        FCaret = FBuffer.Normalize(after.Caret);
        break;
    }
    if (after.Kind != TSelectionAfter::Adjust) {
        // After a placed selection the old row-end choice and the remembered column for vertical
        // moves no longer apply.
        FCaretAtRowEnd = false;
        FGoalX = -1;
    }
    if (record) {
        // The inserted text is read back from the buffer, so the step holds what was stored and
        // its size is the count that undoing must remove.
        step.Inserted = FBuffer.Range(c.Start, c.InsertedLength);
        // Only a single byte typed without replacing anything counts as typing. A character typed
        // over another, or over a selection, becomes a step of its own.
        step.Typing = c.RemovedLength == 0 && c.InsertedLength == 1;
        // A new user edit ends the chance to redo, because the redo steps hold positions in the
        // text as it was before.
        FRedo.clear();
        // Typing joins the last step only if it continues where that one ended: a step at 4
        // holding "ab" takes a character typed at 6, while one typed at 9 starts a new step.
        if (step.Typing && !FUndo.empty() && FUndo.back().Typing &&
            FUndo.back().Start + static_cast<int>(FUndo.back().Inserted.size()) == start) {
            FUndo.back().Inserted += step.Inserted;   // a run of typing undoes as one step
        } else {
            PushUndo(FUndo, std::move(step));
        }
    } else if (source == TEditSource::Program) {
        // Steps store plain offsets, which a change made by the program would leave pointing at
        // other text. Edits from undo and redo reach neither branch; ApplyUndo manages the stacks
        // for them.
        ClearUndo();
    }
    if (source != TEditSource::Program)
        FModified = true;
    // The next edit is most likely at the caret: after a load or a jump, nothing moves then.
    FBuffer.Prepare(FCaret);
    FLayout.Prepare(FBuffer.PosOf(FCaret).Line);
    DoTextChanged(c);
    // The ranges changed: keep the view inside them, the bars and the caret in step; the bars
    // are set once, for where the view ends up.
    {
        struct THold {
            bool& Held;
            ~THold() { Held = false; }
        } hold{FScrollBarsHeld};
        // While this is set, the UpdateScrollBars calls made by ScrollTo return at once. The
        // destructor of hold releases it on leaving the block, also when an exception passes
        // through.
        FScrollBarsHeld = !FLiteralComputation;
        if (after.Kind == TSelectionAfter::Adjust)
            ScrollTo(FTopRow, FLeftPx);
        else
            EnsureCaretVisible();
    }
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
    Change();
    return c;
}

// A hook for derived controls. It runs when buffer, layout and selection are up to date but before
// the view is scrolled.
void TCustomEdit::DoTextChanged(const TTextChange&) {}

void TCustomEdit::Change() {
    if (ComponentState() & csLoading)
        return;
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::SetText(const AnsiString& s) { ReplaceAll(s); }

// Setting the same text again changes nothing: caret, undo steps and scroll position stay and no
// change event is raised. A different text clears the undo steps and leaves the control
// unmodified.
void TCustomEdit::ReplaceAll(std::string_view s) {
    if (FBuffer.SameText(s))
        return;
    // A new text shows from its start, with the caret there.
    FModified = false;
    FTopRow = 0;
    FLeftPx = 0;
    ReplaceText(0, FBuffer.Length(), s, TEditSource::Program, {TSelectionAfter::AtStart});
}

// FAnchor is the end of the selection that stays put and FCaret the end that moves, so either may
// be the smaller. They are equal when nothing is selected.
int TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
int TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }
AnsiString TCustomEdit::SelText() const { return FBuffer.Range(SelStart(), SelLength()); }

void TCustomEdit::SetSelStart(int index) {
    MoveCaret(std::clamp(index, 0, FBuffer.Length()), false);
}

void TCustomEdit::SetSelLength(int length) {
    const int start = SelStart();
    // A negative length selects nothing and one past the text stops at its end: with 10 bytes and
    // a start of 3, a length of 100 selects 3 to 10. The caret goes to the far end.
    SetSelection(start, std::clamp(start + std::max(length, 0), start, FBuffer.Length()));
    EnsureCaretVisible();
}

// Sets both ends without scrolling; callers that want the caret in view use MoveCaret or call
// EnsureCaretVisible.
void TCustomEdit::SetSelection(int anchor, int caret, bool atRowEnd) {
    anchor = FBuffer.Normalize(anchor);
    caret = FBuffer.Normalize(caret);
    if (anchor != FAnchor || caret != FCaret) {
        // Moving a bare caret needs no repaint, since the system draws the caret itself. Only a
        // selection that exists before or after the move does.
        if (FAnchor != FCaret || anchor != caret)
            Invalidate();   // the highlighted part changes
        FAnchor = anchor;
        FCaret = caret;
    }
    // Set even when the indices are unchanged, because the caret can go from the end of one row to
    // the start of the next at the same index.
    FCaretAtRowEnd = atRowEnd;
    UpdateCaret();
}

// With extend the anchor stays and the selection grows or shrinks; without it both ends meet at
// the index. Only vertical moves keep FGoalX.
void TCustomEdit::MoveCaret(int index, bool extend, bool atRowEnd, bool keepGoal) {
    SetSelection(extend ? FAnchor : index, index, atRowEnd);
    if (!keepGoal)
        FGoalX = -1;
    EnsureCaretVisible();
}

void TCustomEdit::SetSelText(const AnsiString& s) {
    // The change can be undone and marks the text modified, but FReadOnly and FMaxLength are not
    // consulted here. Callers acting for the user test them first, as WM_CLEAR does.
    ReplaceText(SelStart(), SelLength(), s, TEditSource::User, {TSelectionAfter::AtEnd});
}

void TCustomEdit::SelectAll() { SetSelection(0, FBuffer.Length()); }

void TCustomEdit::ClearSelection() {
    if (SelLength() > 0)
        SetSelText({});
}

void TCustomEdit::CopyToClipboard() {
    if (SelLength() > 0)
        Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    // A read-only control leaves the clipboard untouched too, instead of turning the cut into a
    // copy.
    if (FReadOnly || SelLength() == 0)
        return;
    CopyToClipboard();
    DeleteUserRange(SelStart(), SelStart() + SelLength());
}

void TCustomEdit::PasteFromClipboard() {
    if (FReadOnly || !Clipboard()->HasFormat(CF_TEXT))
        return;
    InsertUserText(Clipboard()->AsText());
}

// The path for typed and pasted text. The text is cut to one line, then overwriting widens the
// replaced range, and the length limit comes last because it depends on both. It returns whether
// the text was changed.
bool TCustomEdit::InsertUserText(std::string_view text) {
    if (FReadOnly)
        return false;
    if (!FBuffer.MultiLine()) {
        const size_t brk = text.find_first_of("\r\n");
        if (brk != std::string_view::npos)
            text = text.substr(0, brk);   // a single line takes the first line of a paste
    }
    int start = SelStart();
    int length = SelLength();
    if (FOverwrite && length == 0 && text.size() == 1) {
        const TTextPos p = FBuffer.PosOf(start);
        // At the end of a line nothing is overwritten, so the line break survives and the line
        // grows.
        if (p.Col < FBuffer.LineLength(p.Line))
            length = 1;
    }
    // Holds the shortened copy; text becomes a view into it, so it has to live until ReplaceText
    // returns.
    std::string limited;
    if (FMaxLength > 0) {
        // The bytes about to be replaced count as free: a limit of 10, a full buffer and 3
        // selected bytes leave room for 3. Line breaks count with both their bytes, so with room
        // for 1 a "\r\n" is cut to "\r" and then dropped.
        const int room = FMaxLength - (FBuffer.Length() - length);
        if (room <= 0)
            return false;
        if (static_cast<int>(text.size()) > room) {
            limited.assign(text.substr(0, static_cast<size_t>(room)));
            if (!limited.empty() && limited.back() == '\r')
                limited.pop_back();   // never split a line break
            text = limited;
        }
    }
    // Empty text still goes on when something is selected, and then simply deletes the selection.
    if (text.empty() && length == 0)
        return false;
    ReplaceText(start, length, text, TEditSource::User, {TSelectionAfter::AtEnd});
    return true;
}

void TCustomEdit::DeleteUserRange(int start, int end) {
    if (FReadOnly || end <= start)
        return;
    ReplaceText(start, end - start, {}, TEditSource::User, {TSelectionAfter::AtEnd});
}

int TCustomEdit::PrevCharIndex(int index) const {
    const TTextPos p = FBuffer.PosOf(index);
    if (p.Col > 0)
        return FBuffer.IndexOf({p.Line, p.Col - 1});
    // From the start of a line the step goes to the end of the line before, crossing the whole
    // break at once. In "ab\r\ncd" index 4 leads to 2, and NextCharIndex leads from 2 back to 4.
    return p.Line > 0 ? FBuffer.LineEnd(p.Line - 1) : 0;
}

int TCustomEdit::NextCharIndex(int index) const {
    const TTextPos p = FBuffer.PosOf(index);
    if (p.Col < FBuffer.LineLength(p.Line))
        return FBuffer.IndexOf({p.Line, p.Col + 1});
    return p.Line + 1 < FBuffer.LineCount() ? FBuffer.LineStart(p.Line + 1) : FBuffer.Length();
}

void TCustomEdit::MoveRows(int rows, bool extend) {
    EnsureLayout();
    const int row = CaretRow();
    // The x position is taken at the first of several vertical moves and then kept. Passing
    // through a short row therefore does not lose the column: from x = 80 through a row 30 wide,
    // the caret returns to about 80 on the next long one.
    if (FGoalX < 0)
        FGoalX = FLayout.XOfIndex(row, FCaret);
    const int target = std::clamp(row + rows, 0, FLayout.RowCount() - 1);
    bool atEnd = false;
    const int index = FLayout.IndexAtX(target, FGoalX, &atEnd);
    // The row-end flag from the layout goes along, so that a target at a wrap stays on the
    // intended row.
    MoveCaret(index, extend, atEnd, true);
}

void TCustomEdit::MovePage(int direction, bool extend) {
    const int page = VisibleRows();
    // Computed before MoveRows, which may itself scroll. Moving view and caret by the same page
    // keeps the caret's place in the window: top 10 and caret row 12 with 6 rows become 16 and 18.
    const int top = FTopRow + direction * page;
    MoveRows(direction * page, extend);
    ScrollTo(top, FLeftPx);
    // Near the ends of the text the view and the caret are clamped differently, so the caret may
    // need to be brought back into view.
    EnsureCaretVisible();
}

void TCustomEdit::MoveToRowStart(bool extend) { MoveCaret(Layout().RowStart(CaretRow()), extend); }

void TCustomEdit::MoveToRowEnd(bool extend) {
    const int row = CaretRow();
    // At a wrap the end of this row is also the start of the next. The flag keeps the caret here,
    // except on the last row of a line, where there is no such doubt.
    MoveCaret(Layout().RowEnd(row), extend, !FLayout.Row(row).LastOfLine);
}

void TCustomEdit::SelectWordAt(int index) {
    int start = 0, end = 0;
    FBuffer.WordAt(index, start, end);
    // The first word is remembered so that a drag in either direction keeps it whole.
    FWordAnchorStart = start;
    FWordAnchorEnd = end;
    SetSelection(start, end);
    EnsureCaretVisible();
}

void TCustomEdit::ExtendWordSelection(int index) {
    int start = 0, end = 0;
    FBuffer.WordAt(index, start, end);
    // With the first word at 10 to 15, dragging back into a word at 3 to 7 selects from 15 to 3,
    // and dragging on into one at 18 to 22 selects from 10 to 22. The anchor changes sides so that
    // the first word stays included.
    if (index < FWordAnchorStart)
        SetSelection(FWordAnchorEnd, start);
    else
        SetSelection(FWordAnchorStart, std::max(end, FWordAnchorEnd));
    EnsureCaretVisible();
}

// ---- undo -----------------------------------------------------------------------------------

void TCustomEdit::SetUndoLimit(int steps, bool toggles) {
    // Lowering the limit drops the oldest steps first; a limit of 0 also stops ReplaceText from
    // recording new ones.
    FUndoLimit = std::max(0, steps);
    FUndoToggles = toggles;
    while (static_cast<int>(FUndo.size()) > FUndoLimit)
        FUndo.erase(FUndo.begin());
    FRedo.clear();
}

void TCustomEdit::PushUndo(std::vector<TUndoStep>& stack, TUndoStep step) {
    if (FUndoLimit <= 0)
        return;
    stack.push_back(std::move(step));
    while (static_cast<int>(stack.size()) > FUndoLimit)
        stack.erase(stack.begin());
}

void TCustomEdit::ClearUndo() {
    FUndo.clear();
    FRedo.clear();
}

void TCustomEdit::ApplyUndo(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to) {
    if (from.empty() || FReadOnly)
        return;
    // The step is taken off its stack before the inverse is pushed, since both stacks may be the
    // same one. With a limit of one step, pushing first would throw out the very step being
    // undone.
    TUndoStep step = std::move(from.back());
    from.pop_back();
    TUndoStep inverse;
    // The inverse swaps the two texts and keeps the start. Undoing "abc" typed at 4 removes 3
    // bytes there, and its inverse removes nothing and inserts "abc" again. The selection is saved
    // before ReplaceText changes it.
    inverse.Start = step.Start;
    inverse.Removed = step.Inserted;
    inverse.Inserted = step.Removed;
    inverse.AnchorBefore = FAnchor;
    inverse.CaretBefore = FCaret;
    PushUndo(to, std::move(inverse));
    ReplaceText(step.Start, static_cast<int>(step.Inserted.size()), step.Removed, TEditSource::UndoRedo,
                {TSelectionAfter::Given, step.AnchorBefore, step.CaretBefore});
}

void TCustomEdit::Undo() {
    // Classic edits keep one step, and undoing it makes the undo itself the step to undo next.
    if (FUndoToggles)
        ApplyUndo(FUndo, FUndo);
    else
        ApplyUndo(FUndo, FRedo);
}

void TCustomEdit::Redo() { ApplyUndo(FRedo, FUndo); }

// ---- properties ---------------------------------------------------------------------------

void TCustomEdit::AdjustHeight() {
    if (!FAutoSize || FBuffer.MultiLine() || (ComponentState() & csLoading))
        return;
    int extra = 0;
    if (FBorderStyle == TBorderStyle::bsSingle)
        extra = FCtl3D ? 8 : 6;
    // The extra pixels make room for the border: a 13-pixel line with the 3D border gives 21.
    SetHeight(LineHeight() + extra);
}

void TCustomEdit::SetAutoSize(bool v) {
    FAutoSize = v;
    AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle s) {
    if (s == FBorderStyle)
        return;
    FBorderStyle = s;
    // An existing window gets its new frame at once; otherwise CreateParams applies it on
    // creation. The frame changes the client size, hence the new height and layout afterwards.
    if (HandleAllocated())
        SetWindowBevel(Handle(), EditBevel(FBorderStyle, FCtl3D));
    AdjustHeight();
    LayoutChanged();
}

void TCustomEdit::SetCtl3D(bool v) {
    if (v == FCtl3D)
        return;
    // The inherited setter goes first, because EditBevel and AdjustHeight read FCtl3D.
    TWinControl::SetCtl3D(v);
    if (HandleAllocated())
        SetWindowBevel(Handle(), EditBevel(FBorderStyle, FCtl3D));
    AdjustHeight();
    LayoutChanged();
}

void TCustomEdit::SetHideSelection(bool v) {
    FHideSelection = v;
    Invalidate();
}

void TCustomEdit::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Bevel = EditBevel(FBorderStyle, FCtl3D);
    if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth)
        params.Style |= WS_VSCROLL;
    if (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth)
        params.Style |= WS_HSCROLL;
}

void TCustomEdit::FontChanged() {
    TCustomControl::FontChanged();
    // The old widths must be dropped before AdjustHeight, which asks for the line height and so
    // measures the new font.
    FMetricsValid = false;
    AdjustHeight();
    if (FCaretCreated && HandleAllocated()) {
        // A caret's height is fixed when it is created, so a new font needs a new caret. It starts
        // hidden and is placed by LayoutChanged.
        CreateCaret(Handle(), nullptr, 1, LineHeight());
        ShowCaret(Handle());
    }
    LayoutChanged();
}

void TCustomEdit::Resize() {
    TCustomControl::Resize();
    LayoutChanged();
}

void TCustomEdit::Loaded() {
    TCustomControl::Loaded();
    // AdjustHeight does nothing during loading, so the height is set here from the final font and
    // border.
    AdjustHeight();
    LayoutChanged();
}

// ---- painting -------------------------------------------------------------------------------

void TCustomEdit::Paint() {
    EnsureLayout();
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // Setting a colour also makes a clear brush solid again, so the fill below works whatever the
    // last drawing left.
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    const TRect area = TextArea();
    const bool showSelection = FAnchor != FCaret && (!FHideSelection || Focused());
    const int selStart = SelStart();
    const int selEnd = selStart + SelLength();
    HDC dc = canvas->Handle();
    // Clipping to the text area keeps partly scrolled characters out of the side margins. The
    // saved state removes the clip afterwards, so it does not affect later drawing.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.Left, 0, area.Right, ClientHeight());
    const int rows = FLayout.RowCount();
    const int bottom = ClientHeight();
    for (int row = FTopRow; row < rows; ++row) {
        const int y = RowY(row);
        if (y >= bottom)
            break;
        PaintRow(canvas, row, y, selStart, selEnd, showSelection);
    }
    RestoreDC(dc, saved);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
}

// Draws one row as runs that end at tabs and at the edges of the selection: columns 0 to 10 with 3
// to 6 selected give the runs 0 to 3, 3 to 6 and 6 to 10. The variable x counts from the start of
// the row, and originX turns it into a client position.
void TCustomEdit::PaintRow(TCanvas* canvas, int row, int y, int selStart, int selEnd, bool showSelection) {
    const TTextRow r = FLayout.Row(row);
    const std::string_view s = FBuffer.Line(r.Line);
    const int lineStart = FBuffer.LineStart(r.Line);
    const TRect area = TextArea();
    const int originX = area.Left - FLeftPx;
    const TCharMetrics& m = FLayout.Metrics();
    const TColor textColor = Enabled() ? Font()->Color() : clGrayText;
    const int height = FLineHeight;
    // Far into a long line, start from the last known x left of the view.
    int x = 0;
    int col = FLayout.SkipTo(row, FLeftPx, x);
    while (col < r.EndCol && originX + x < area.Right) {
        const int index = lineStart + col;
        const bool selected = showSelection && index >= selStart && index < selEnd;
        int segEnd = r.EndCol;
        if (showSelection) {
            if (selected)
                segEnd = std::min(segEnd, selEnd - lineStart);
            else if (selStart > index)
                segEnd = std::min(segEnd, selStart - lineStart);
        }
        if (s[static_cast<size_t>(col)] == '\t') {
            // A tab's width depends on x, which is why x is counted from the row's start and not
            // from the visible edge. Paint has already filled the background, so only a selected
            // tab needs drawing.
            const int w = m.Width('\t', x);
            if (selected) {
                canvas->Brush()->SetColor(clHighlight);
                canvas->FillRect(Rect(originX + x, y, originX + x + w, y + height));
            }
            x += w;
            ++col;
            continue;
        }
        // Characters wholly left of the text area are only measured.
        while (col < segEnd && s[static_cast<size_t>(col)] != '\t' &&
               originX + x + m.Advance[static_cast<unsigned char>(s[static_cast<size_t>(col)])] <= area.Left) {
            x += m.Advance[static_cast<unsigned char>(s[static_cast<size_t>(col)])];
            ++col;
        }
        // The skipping reached a tab or the end of the run, so the outer loop starts afresh with
        // the next piece.
        if (col >= segEnd || s[static_cast<size_t>(col)] == '\t')
            continue;
        // A run without tabs, cut at the right edge of the text area.
        int end = col;
        int width = 0;
        // The last character may reach past the right edge; the clip region cuts it off.
        while (end < segEnd && s[static_cast<size_t>(end)] != '\t' && originX + x + width < area.Right) {
            width += m.Advance[static_cast<unsigned char>(s[static_cast<size_t>(end)])];
            ++end;
        }
        {
            if (selected) {
                canvas->Brush()->SetColor(clHighlight);
                canvas->FillRect(Rect(originX + x, y, originX + x + width, y + height));
                canvas->Font()->SetColor(clHighlightText);
            } else {
                canvas->Font()->SetColor(textColor);
            }
            // The background is already painted, so the text is drawn without its own. The next
            // selected run makes the brush solid again by setting its colour.
            canvas->Brush()->SetStyle(TBrushStyle::bsClear);
            canvas->TextOut(originX + x, y, AnsiString(s.substr(static_cast<size_t>(col), static_cast<size_t>(end - col))));
        }
        x += width;
        col = end;
        // A run cut at the right edge: skip what lies beyond it.
        if (end < segEnd && s[static_cast<size_t>(end)] != '\t')
            break;
    }
}

// ---- input ----------------------------------------------------------------------------------

void TCustomEdit::TrackMouse(int x, int y) {
    EnsureLayout();
    const TRect area = TextArea();
    // Outside the text the selection runs on one row (or a few pixels) at a time.
    int row = RowAtY(y);
    if (y < area.Top)
        row = FTopRow - 1;
    else if (y >= area.Top + VisibleRows() * FLineHeight && FBuffer.MultiLine())
        row = FTopRow + VisibleRows();
    row = std::clamp(row, 0, FLayout.RowCount() - 1);
    int px = x - area.Left + FLeftPx;
    if (!Wraps()) {
        if (x < area.Left)
            px = FLeftPx - std::max(1, FLayout.Metrics().Advance['x']);
        else if (x >= area.Right)
            px = FLeftPx + area.Width() + std::max(1, FLayout.Metrics().Advance['x']);
    }
    bool atEnd = false;
    const int index = FLayout.IndexAtX(row, std::max(0, px), &atEnd);
    if (FWordSelecting)
        ExtendWordSelection(index);
    else
        MoveCaret(index, true, atEnd);
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The second press of a double click is left out, because WM_LBUTTONDBLCLK has already
    // selected a word and placing the caret would undo that.
    if (button == TMouseButton::mbLeft && !(shift & ssDouble)) {
        if (!Focused() && CanFocus()) {
            // SetFocus delivers WM_SETFOCUS before it returns. The flag keeps that handler from
            // selecting the whole text when the user is clicking at a position.
            FMouseFocusing = true;
            SetFocus();
            FMouseFocusing = false;
        }
        EnsureLayout();
        const int row = std::clamp(RowAtY(y), 0, FLayout.RowCount() - 1);
        bool atEnd = false;
        const int index = FLayout.IndexAtX(row, x - TextArea().Left + FLeftPx, &atEnd);
        // With Shift the existing anchor stays and the selection reaches to the click.
        MoveCaret(index, (shift & ssShift) != 0, atEnd);
        FMouseSelecting = true;
        FWordSelecting = false;
        FLastMouse = {x, y};
        if (HandleAllocated())   // the platform captures the mouse for the drag
            SetTimer(Handle(), kDragScrollTimer, kDragScrollMs, nullptr);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
    if (FMouseSelecting) {
        FLastMouse = {x, y};
        TrackMouse(x, y);
    }
    TCustomControl::MouseMove(shift, x, y);
}

// Ends a drag on release or loss of focus; without it the timer would go on running.
void TCustomEdit::StopMouseSelecting() {
    if (!FMouseSelecting)
        return;
    FMouseSelecting = false;
    FWordSelecting = false;
    if (HandleAllocated())
        KillTimer(Handle(), kDragScrollTimer);
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft)
        StopMouseSelecting();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomEdit::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);   // OnKeyDown sees the key first and may consume it
    if (key != 0)
        EditKey(key, shift);
}

void TCustomEdit::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    // A handler of the key event can set the character to zero to keep it from being typed.
    if (key != 0)
        EditChar(key);
}

// Returns true when the key was used. Backspace without Alt is missing here because it arrives as
// a character and is handled by EditChar.
bool TCustomEdit::EditKey(WORD key, TShiftState shift) {
    const bool withShift = (shift & ssShift) != 0;
    const bool ctrl = (shift & ssCtrl) != 0;
    const bool alt = (shift & ssAlt) != 0;
    const bool multi = FBuffer.MultiLine();
    if (alt) {
        if (!ctrl && key == VK_BACK) {
            Undo();
            return true;
        }
        return false;   // Alt combinations belong to menus; Ctrl+Alt is AltGr typing a character
    }
    switch (key) {
    case VK_LEFT:
        if (ctrl)
            MoveCaret(FBuffer.WordLeft(FCaret), withShift);
        else if (!withShift && FAnchor != FCaret)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(PrevCharIndex(FCaret), withShift);
        return true;
    case VK_RIGHT:
        if (ctrl)
            MoveCaret(FBuffer.WordRight(FCaret), withShift);
        else if (!withShift && FAnchor != FCaret)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(NextCharIndex(FCaret), withShift);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (!multi)
            return false;
        MoveRows(key == VK_UP ? -1 : 1, withShift);
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        if (!multi)
            return false;
        MovePage(key == VK_PRIOR ? -1 : 1, withShift);
        return true;
    case VK_HOME:
        if (ctrl)
            MoveCaret(0, withShift);
        else
            MoveToRowStart(withShift);
        return true;
    case VK_END:
        if (ctrl)
            MoveCaret(FBuffer.Length(), withShift);
        else
            MoveToRowEnd(withShift);
        return true;
    case VK_DELETE:
        // Shift+Delete cuts. Otherwise a selection goes first, and only without one does Ctrl
        // decide between deleting up to the next word and deleting one character.
        if (withShift && !ctrl)
            CutToClipboard();
        else if (SelLength() > 0)
            DeleteUserRange(SelStart(), SelStart() + SelLength());
        else if (ctrl)
            DeleteUserRange(FCaret, FBuffer.WordRight(FCaret));
        else
            DeleteUserRange(FCaret, NextCharIndex(FCaret));
        return true;
    case VK_INSERT:
        if (ctrl && !withShift)
            CopyToClipboard();
        else if (withShift && !ctrl)
            PasteFromClipboard();
        else
            return false;
        return true;
    default:
        break;
    }
    // Letter keys have the codes of their capitals. The control character that follows such a key,
    // such as 3 for Ctrl+C, is ignored by EditChar.
    if (ctrl && !withShift) {
        switch (key) {
        case 'C': CopyToClipboard(); return true;
        case 'X': CutToClipboard(); return true;
        case 'V': PasteFromClipboard(); return true;
        case 'Z': Undo(); return true;
        case 'A': SelectAll(); return true;
        default: break;
        }
    }
    return false;
}

bool TCustomEdit::EditChar(char c) {
    // As an unsigned value, characters from 128 up are not mistaken for control characters by the
    // test against 32.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool multi = FBuffer.MultiLine();
    switch (u) {
    case 8:
        if (SelLength() > 0)
            DeleteUserRange(SelStart(), SelStart() + SelLength());
        else if (FCaret > 0)
            DeleteUserRange(PrevCharIndex(FCaret), FCaret);
        return true;
    case 9:
        // False means nothing was typed: a single line takes no tabs or returns, and a memo takes
        // them only with the matching option.
        return multi && FWantTabs && InsertUserText("\t");
    case 13:
        return multi && FWantReturns && InsertUserText("\r\n");
    default:
        break;
    }
    // Other control characters (Ctrl+letter, Escape) type nothing: their keys did their work.
    if (u < 32 || u == 127)
        return false;
    return InsertUserText(std::string_view(&c, 1));
}

void TCustomEdit::WndProc(TMessage& msg) {
    switch (msg.Msg) {
    case WM_GETDLGCODE: {
        // Tells the dialog keyboard handling which keys belong to the edit. Tab and Return are
        // claimed only when they would type something, so otherwise they go on moving the focus or
        // pressing the default button.
        int code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        if (FBuffer.MultiLine()) {
            if (FWantTabs)
                code |= DLGC_WANTTAB;
            if (FWantReturns)
                code |= DLGC_WANTALLKEYS;
        }
        msg.Result = code;
        return;
    }
    case WM_SETFOCUS:
        TCustomControl::WndProc(msg);
        if (HandleAllocated()) {
            // The caret is shared by the thread's windows, so it exists only while this control
            // has the focus and is made anew each time.
            CreateCaret(Handle(), nullptr, 1, LineHeight());
            FCaretCreated = true;
            UpdateCaret();
            ShowCaret(Handle());
        }
        if (FAutoSelect && !FBuffer.MultiLine() && !FMouseFocusing)
            SelectAll();
        Invalidate();
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(msg);
        StopMouseSelecting();
        if (FCaretCreated) {
            // The flag is cleared first, so nothing tries to move a caret that is going away. The
            // repaint is needed because the selection may be hidden without focus.
            FCaretCreated = false;
            DestroyCaret();
        }
        Invalidate();
        return;
    case WM_CAPTURECHANGED:
        TCustomControl::WndProc(msg);
        // If another window takes the capture, the release may never arrive here, so the drag ends
        // now.
        if (FMouseSelecting && HandleAllocated() && GetCapture() != Handle()) {
            FMouseSelecting = false;
            FWordSelecting = false;
            KillTimer(Handle(), kDragScrollTimer);
        }
        return;
    case WM_LBUTTONDBLCLK: {
        // The word is selected before the double-click events run, as the native edit does.
        const int x = GET_X_LPARAM(msg.LParam), y = GET_Y_LPARAM(msg.LParam);
        if (!Focused() && CanFocus()) {
            FMouseFocusing = true;
            SetFocus();
            FMouseFocusing = false;
        }
        // The focus was taken above, so its handling cannot disturb the new selection. Dragging on
        // from here extends by whole words.
        SelectWordAt(CharFromPos(x, y));
        FMouseSelecting = true;
        FWordSelecting = true;
        FLastMouse = {x, y};
        if (HandleAllocated())
            SetTimer(Handle(), kDragScrollTimer, kDragScrollMs, nullptr);
        TCustomControl::WndProc(msg);
        return;
    }
    case WM_TIMER:
        if (msg.WParam == kDragScrollTimer) {
            const TRect area = TextArea();
            // Inside the text area mouse moves are enough; the repeats are needed only while a
            // resting pointer is outside.
            if (FMouseSelecting && !area.Contains(FLastMouse))
                TrackMouse(FLastMouse.X, FLastMouse.Y);
            return;
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const bool vert = msg.Msg == WM_VSCROLL;
        const int code = LOWORD(msg.WParam);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(Handle(), vert ? SB_VERT : SB_HORZ, &si);
        const int line = vert ? 1 : std::max(1, FLayout.Metrics().Advance['x']);
        const int page = vert ? VisibleRows() : std::max(1, TextArea().Width());
        int pos = vert ? FTopRow : FLeftPx;
        switch (code) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        // nTrackPos has the full 32 bits, while the message itself carries only 16 and would fail
        // for long texts.
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        // Beyond the last valid position, but ScrollTo clamps it. Scrolling moves only the view;
        // the caret keeps its index.
        case SB_BOTTOM: pos = si.nMax; break;
        default: return;
        }
        if (vert)
            ScrollTo(pos, FLeftPx);
        else
            ScrollTo(FTopRow, pos);
        msg.Result = 0;
        return;
    }
    case WM_MOUSEWHEEL:
        if (FBuffer.MultiLine()) {
            const int delta = static_cast<int16_t>(HIWORD(msg.WParam));
            // One notch is 120, so turning away from the user scrolls 3 rows up. The cast to a
            // signed 16-bit value is what makes the other direction negative, and multiplying
            // first lets 40, a third of a notch, move one row.
            ScrollRows(-delta * 3 / 120);
            msg.Result = 0;
            return;
        }
        break;
    case WM_SETCURSOR:
        // The text cursor appears only over the client area, so scroll bars keep the arrow, and
        // only if no other cursor was chosen for the control.
        if (HandleAllocated() && reinterpret_cast<HWND>(msg.WParam) == Handle() && LOWORD(msg.LParam) == HTCLIENT &&
            Cursor() == crDefault) {
            ::SetCursor(crIBeam);
            msg.Result = 1;
            return;
        }
        break;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR:
        // ClearSelection does not look at FReadOnly itself, so the test is made here.
        if (!FReadOnly)
            ClearSelection();
        return;
    default:
        break;
    }
    TCustomControl::WndProc(msg);
}
