// The editor pack's text control: a plain multi-line editor driven by a keystroke table.
#include "platform/controls/stdctrls/MwCustomEdit.h"

#include <algorithm>
#include <string_view>

// Turns keys, typed characters and direct command calls into edits and caret moves on the text it
// inherits from the memo. EditKey looks a key up in FKeystrokes and hands the bound command to
// ExecuteCommand, while EditChar inserts printable characters directly. ExecuteCommand does its
// work through inherited helpers such as MoveCaret, DeleteUserRange and InsertUserText, or through
// IndentLines and MatchBracket. Bookmarks are plain character indexes in FMarkers, so
// DoTextChanged has to move them when the text before or around them changes.
TmwCustomEdit::TmwCustomEdit(TComponent* AOwner)
    : TCustomMemo(AOwner), FKeystrokes(std::make_unique<TmwKeyStrokes>()) {
    // -1 marks an unset bookmark. The zeros from the field's initializer would read as bookmarks
    // at the start of the text.
    FMarkers.fill(-1);
    // These fields are written directly, which skips the layout and caret work that SetWordWrap
    // and SetScrollBars would do.
    FWordWrap = false;
    FScrollBars = TScrollStyle::ssBoth;
    SetParentFont(false);
    Font()->SetName("Courier New");
    Font()->SetHeight(-13);
    SetCursor(crIBeam);
    SetUndoLimit(FMaxUndo, false);
    SetBounds(FLeft, FTop, 200, 150);
}

TmwCustomEdit::~TmwCustomEdit() = default;

void TmwCustomEdit::SetKeystrokes(TStrings* strokes) {
    if (strokes)
        FKeystrokes->Assign(strokes);
}

void TmwCustomEdit::SetMaxUndo(int v) {
    // A negative limit becomes 0, so MaxUndo never reports less than 0.
    FMaxUndo = std::max(0, v);
    SetUndoLimit(FMaxUndo, false);
}

// An index outside 0..9 gives -1, the same answer as an unset bookmark.
int TmwCustomEdit::Marker(int i) const { return i >= 0 && i < 10 ? FMarkers[static_cast<size_t>(i)] : -1; }

// With Start 10, 5 characters removed and 2 inserted, end is 15: a bookmark at 20 moves to 17, one
// at 12 falls back to 10, and one at 8 stays.
void TmwCustomEdit::DoTextChanged(const TTextChange& c) {
    const int end = c.Start + c.RemovedLength;
    for (int& m : FMarkers) {
        if (m < 0)
            continue;
        // A bookmark right at the end of removed text stays with the text that follows. For a pure
        // insertion at the bookmark, m == end but nothing was removed, so it stays in front of the
        // new text.
        if (m > end || (m == end && c.RemovedLength > 0))
            m += c.InsertedLength - c.RemovedLength;
        else if (m > c.Start)
            m = c.Start;
    }
}

bool TmwCustomEdit::EditKey(WORD key, TShiftState shift) {
    // Only Shift, Ctrl and Alt take part in the lookup; other state bits would keep a binding from
    // matching.
    const int i = FKeystrokes->FindKey(key, shift & (ssShift | ssCtrl | ssAlt));
    if (i < 0)
        return false;
    ExecuteCommand(FKeystrokes->Item(i).Command);
    // A bound key counts as handled even if its command did nothing, such as ecTab while FWantTabs
    // is off.
    return true;
}

bool TmwCustomEdit::EditChar(char c) {
    // Backspace, Tab and Return did their work as keystrokes; other controls type nothing.
    const unsigned char u = static_cast<unsigned char>(c);
    // The test needs the unsigned value: where char is signed, characters from 128 up would be
    // negative and be dropped as controls.
    if (u < 32 || u == 127)
        return false;
    return InsertUserText(std::string_view(&c, 1));
}

void TmwCustomEdit::WndProc(TMessage& msg) {
    if (msg.Msg == WM_GETDLGCODE) {
        // Asks the dialog manager to leave these keys to the control, since otherwise arrows and
        // Return could serve dialog navigation and never reach the keystroke table.
        msg.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS | (FWantTabs ? DLGC_WANTTAB : 0);
        return;
    }
    TCustomMemo::WndProc(msg);
}

// Builds the new text of all touched lines first and puts it in with one ReplaceText call. Without
// a selection, first and last are both the caret's line.
void TmwCustomEdit::IndentLines(bool indent) {
    if (ReadOnly())
        return;
    const TEditText& text = Buffer();
    const int selStart = SelStart();
    const int selEnd = selStart + SelLength();
    const int first = text.PosOf(selStart).Line;
    TTextPos endPos = text.PosOf(selEnd);
    int last = endPos.Line;
    if (last > first && endPos.Col == 0)
        --last;   // a selection ending at a line start leaves that line alone
    AnsiString block;
    bool changed = false;
    for (int l = first; l <= last; ++l) {
        AnsiString line(text.Line(l));
        if (indent) {
            line.insert(0, "  ");
            changed = true;
        } else if (!line.empty() && line[0] == '\t') {
            line.erase(0, 1);
            changed = true;
        } else {
            // Takes at most two leading spaces: four become two, and a single one is removed
            // alone. A leading tab was handled above as one whole step.
            size_t n = 0;
            while (n < 2 && n < line.size() && line[n] == ' ')
                ++n;
            line.erase(0, n);
            changed = changed || n > 0;
        }
        // Breaks go only between lines, because the replaced range stops before the last line's
        // own break.
        if (l > first)
            block += "\r\n";
        block += line;
    }
    if (!changed)
        return;
    // The whole block is selected afterwards, including the parts of the first and last lines that
    // were not selected before.
    const int start = text.LineStart(first);
    ReplaceText(start, text.LineEnd(last) - start, block, TEditSource::User,
                {TSelectionAfter::Given, start, start + static_cast<int>(block.size())});
}

// Counts only the bracket kind it starts on, so other kinds in between need not balance. The caret
// stays put when there is no bracket or no match.
void TmwCustomEdit::MatchBracket() {
    const TEditText& text = Buffer();
    // Gives '\0' at a line's end, where there is no character to read.
    auto charAt = [&text](int index) -> char {
        const TTextPos p = text.PosOf(index);
        return p.Col < text.LineLength(p.Line) ? text.Line(p.Line)[static_cast<size_t>(p.Col)] : '\0';
    };
    // A bracket and its partner share the same position in both strings, so their orders must stay
    // in step.
    static constexpr std::string_view open = "([{<";
    static constexpr std::string_view close = ")]}>";
    auto isBracket = [](char c) { return c != '\0' && (open.find(c) != open.npos || close.find(c) != close.npos); };
    // The bracket at the caret, or else the one just before it.
    int at = CaretIndex();
    if (!isBracket(charAt(at)) && at > 0 && isBracket(charAt(at - 1)))
        --at;
    const char mine = charAt(at);
    if (!isBracket(mine))
        return;
    const size_t o = open.find(mine);
    const bool forward = o != open.npos;
    const char other = forward ? close[o] : open[close.find(mine)];
    int depth = 0;
    for (int i = at;;) {
        const char ch = charAt(i);
        // For "(a(b))" started at 0, depth goes 1, 2 at index 2, 1 at index 4 and 0 at index 5,
        // where the caret lands.
        if (ch == mine) {
            ++depth;
        } else if (ch == other && --depth == 0) {
            MoveCaret(i, false);
            return;
        }
        const int next = forward ? NextCharIndex(i) : PrevCharIndex(i);
        // Stops when a step no longer moves or, going forward, when it reaches the text's length.
        if (next == i || next >= text.Length() + (forward ? 0 : 1))
            return;
        i = next;
    }
}

void TmwCustomEdit::ExecuteCommand(int command) {
    // The handler gets the local command by reference, so it can replace it with another before
    // the switch.
    if (OnProcessCommand)
        OnProcessCommand(this, command);
    const TEditText& text = Buffer();
    // Read after the event, since the handler may have moved the caret or changed the text.
    const int caret = CaretIndex();
    const TTextPos pos = text.PosOf(caret);
    switch (command) {
    case ecLeft:
    // Each plain command shares its case with the ecSel form, which passes true to extend the
    // selection.
    case ecSelLeft: MoveCaret(PrevCharIndex(caret), command == ecSelLeft); break;
    case ecRight:
    case ecSelRight: MoveCaret(NextCharIndex(caret), command == ecSelRight); break;
    case ecUp:
    case ecSelUp: MoveRows(-1, command == ecSelUp); break;
    case ecDown:
    case ecSelDown: MoveRows(1, command == ecSelDown); break;
    case ecWordLeft:
    case ecSelWordLeft: MoveCaret(text.WordLeft(caret), command == ecSelWordLeft); break;
    case ecWordRight:
    case ecSelWordRight: MoveCaret(text.WordRight(caret), command == ecSelWordRight); break;
    case ecLineStart:
    case ecSelLineStart: MoveToRowStart(command == ecSelLineStart); break;
    case ecLineEnd:
    case ecSelLineEnd: MoveToRowEnd(command == ecSelLineEnd); break;
    case ecPageUp:
    case ecSelPageUp: MovePage(-1, command == ecSelPageUp); break;
    case ecPageDown:
    case ecSelPageDown: MovePage(1, command == ecSelPageDown); break;
    case ecPageTop:
    // The row distance is relative to the caret: with TopRow 20 and CaretRow 25 it is -5. For
    // ecPageBottom with 10 visible rows it is 20 + 10 - 1 - 25 = 4.
    case ecSelPageTop: MoveRows(TopRow() - CaretRow(), command == ecSelPageTop); break;
    case ecPageBottom:
    case ecSelPageBottom: MoveRows(TopRow() + VisibleRows() - 1 - CaretRow(), command == ecSelPageBottom); break;
    case ecEditorTop:
    case ecSelEditorTop: MoveCaret(0, command == ecSelEditorTop); break;
    case ecEditorBottom:
    case ecSelEditorBottom: MoveCaret(text.Length(), command == ecSelEditorBottom); break;
    case ecScrollUp: ScrollRows(-1); break;
    case ecScrollDown: ScrollRows(1); break;
    case ecDeleteLastChar:
        if (SelLength() > 0)
            DeleteUserRange(SelStart(), SelStart() + SelLength());
        else
            DeleteUserRange(PrevCharIndex(caret), caret);
        break;
    case ecDeleteChar:
        if (SelLength() > 0)
            DeleteUserRange(SelStart(), SelStart() + SelLength());
        else
            DeleteUserRange(caret, NextCharIndex(caret));
        break;
    case ecDeleteWord: DeleteUserRange(caret, text.WordRight(caret)); break;
    case ecDeleteLastWord: DeleteUserRange(text.WordLeft(caret), caret); break;
    case ecDeleteLine: {
        int start = text.LineStart(pos.Line);
        int end = pos.Line + 1 < text.LineCount() ? text.LineStart(pos.Line + 1) : text.Length();
        // The last line has no break of its own, so the one before it goes too: in "ab\r\ncd",
        // deleting "cd" removes 2..6. A sole line is just emptied.
        if (pos.Line + 1 == text.LineCount() && pos.Line > 0)
            start = text.LineEnd(pos.Line - 1);
        DeleteUserRange(start, end);
        break;
    }
    case ecDeleteEOL: DeleteUserRange(caret, text.LineEnd(pos.Line)); break;
    case ecLineBreak: InsertUserText("\r\n"); break;
    case ecInsertLine:
        // Steps back over the two characters of the break, so the caret stays on the line it was
        // on.
        if (InsertUserText("\r\n"))
            MoveCaret(SelStart() - 2, false);
        break;
    case ecTab:
        if (FWantTabs)
            InsertUserText("\t");
        break;
    case ecShiftTab:
    case ecBlockUnindent: IndentLines(false); break;
    case ecBlockIndent: IndentLines(true); break;
    case ecToggleMode: FOverwrite = !FOverwrite; break;
    case ecUndo: Undo(); break;
    case ecRedo: Redo(); break;
    case ecCopy: CopyToClipboard(); break;
    case ecCut: CutToClipboard(); break;
    case ecPaste: PasteFromClipboard(); break;
    case ecSelectAll: SelectAll(); break;
    case ecSelWord: {
        int start = 0, end = 0;
        text.WordAt(caret, start, end);
        SetSelection(start, end);
        EnsureCaretVisible();
        break;
    }
    case ecMatchBracket: MatchBracket(); break;
    default:
        // The digit is found by subtraction, so the ten codes of each group must stay consecutive.
        if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
            const int m = FMarkers[static_cast<size_t>(command - ecGotoMarker0)];
            if (m >= 0)
                MoveCaret(m, false);
        } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
            FMarkers[static_cast<size_t>(command - ecSetMarker0)] = caret;
        }
        break;   // ecContextHelp and ecNone: only OnProcessCommand sees them
    }
}
