// The single-line edit, the memo and the memo's lines as a string list.
#include <algorithm>

#include "platform/base/NumberText.h"
#include "platform/classes/ClassInfo.h"
#include "platform/controls/stdctrls/StdCtrls.h"

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
TEdit::~TEdit() = default;

// ---- TMemoStrings -------------------------------------------------------------------------

KIV_IMPLEMENT_CLASS(TMemoStrings, TStrings)

void TMemoStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count)
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

int TMemoStrings::Count() const {
    const TEditText& text = FMemo->FBuffer;
    const int n = text.LineCount();
    return text.Line(n - 1).empty() ? n - 1 : n;
}

AnsiString TMemoStrings::Get(int index) const {
    CheckIndex(index, Count());
    return AnsiString(FMemo->FBuffer.Line(index));
}

void TMemoStrings::Put(int index, const AnsiString& s) {
    CheckIndex(index, Count());
    const TEditText& text = FMemo->FBuffer;
    FMemo->ReplaceLines(text.LineStart(index), text.LineLength(index), s);
    Changed();
}

void TMemoStrings::Insert(int index, const AnsiString& s) {
    CheckIndex(index, Count() + 1);
    const TEditText& text = FMemo->FBuffer;
    const int last = text.LineCount() - 1;
    if (index < Count() || text.Line(last).empty())
        FMemo->ReplaceLines(text.LineStart(index), 0, s + "\r\n");
    else   // the last line has no line break yet: end it, then add the new line with its own
        FMemo->ReplaceLines(text.Length(), 0, "\r\n" + s + "\r\n");
    Changed();
}

void TMemoStrings::Delete(int index) {
    CheckIndex(index, Count());
    const TEditText& text = FMemo->FBuffer;
    const int last = text.LineCount() - 1;
    if (index < last) {
        const int start = text.LineStart(index);
        FMemo->ReplaceLines(start, text.LineStart(index + 1) - start, {});
    } else if (index == 0) {
        FMemo->ReplaceLines(0, text.Length(), {});
    } else {   // the last line, which has no line break: take the one before it
        const int start = text.LineEnd(index - 1);
        FMemo->ReplaceLines(start, text.Length() - start, {});
    }
    Changed();
}

void TMemoStrings::Clear() {
    if (FMemo->FBuffer.Length() == 0)
        return;
    FMemo->SetText({});
    Changed();
}

void TMemoStrings::SetText(std::string_view text) {
    FMemo->ReplaceAll(text);
    Changed();
}

void TMemoStrings::AppendJoined(std::string_view lines) {
    if (lines.empty())
        return;
    const TEditText& text = FMemo->FBuffer;
    // A last line without its line break gets one first, as Insert gives it.
    if (text.Line(text.LineCount() - 1).empty()) {
        FMemo->ReplaceLines(text.Length(), 0, lines);
    } else {
        AnsiString joined;
        joined.reserve(lines.size() + 2);
        joined += "\r\n";
        joined += lines;
        FMemo->ReplaceLines(text.Length(), 0, joined);
    }
    Changed();
}

namespace {

// Lines each followed by CR LF, as adding them one by one to a memo puts them into its text.
AnsiString JoinLines(const TStrings& strings) {
    AnsiString text;
    const auto* list = dynamic_cast<const TStringList*>(&strings);
    if (list) {
        size_t bytes = 0;
        for (const AnsiString& s : list->Items())
            bytes += s.size() + 2;
        text.reserve(bytes);
    }
    for (int i = 0, n = strings.Count(); i < n; ++i) {
        text += list ? list->At(i) : strings.Get(i);
        text += "\r\n";
    }
    return text;
}

}  // namespace

void TMemoStrings::AddStrings(std::span<const AnsiString> items) {
    size_t bytes = 0;
    for (const AnsiString& s : items)
        bytes += s.size() + 2;
    AnsiString text;
    text.reserve(bytes);
    for (const AnsiString& s : items) {
        text += s;
        text += "\r\n";
    }
    AppendJoined(text);
}

void TMemoStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings || strings == this) {
        TStrings::Assign(source);
        return;
    }
    const AnsiString text = JoinLines(*strings);
    BeginUpdate();
    try {
        Clear();
        AppendJoined(text);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TMemoStrings::Changed() {
    TStrings::Changed();
    // Changes made inside BeginUpdate/EndUpdate reach the memo's OnChange once, at the end.
    if (UpdateCount() == 0 && FMemo->FChangePending) {
        FMemo->FChangePending = false;
        FMemo->Change();
    }
}

// ---- TCustomMemo --------------------------------------------------------------------------

KIV_IMPLEMENT_CLASS(TCustomMemo, TCustomEdit)

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TMemoStrings>(this)) {}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::Change() {
    if (FLines && FLines->UpdateCount() > 0) {
        FChangePending = true;
        return;
    }
    FChangePending = false;
    TCustomEdit::Change();
}

void TCustomMemo::ReplaceLines(int start, int count, std::string_view text) {
    // As the classic memo does, a line added by the program brings the caret (and the view) to
    // it; while a description is read the caret stays at the start.
    TSelectionAfter after;
    if (!(ComponentState() & csLoading))
        after.Kind = TSelectionAfter::AtEnd;
    ReplaceText(start, count, text, TEditSource::Program, after);
}

void TCustomMemo::SetLines(TStrings* lines) {
    if (lines)
        FLines->Assign(lines);
}

TPoint TCustomMemo::CaretPos() const {
    const TTextPos p = Buffer().PosOf(CaretIndex());
    return {p.Col, p.Line};
}

void TCustomMemo::SetCaretPos(TPoint pos) { MoveCaret(Buffer().IndexOf({pos.Y, pos.X}), false); }

void TCustomMemo::SetWordWrap(bool v) {
    if (v == FWordWrap)
        return;
    FWordWrap = v;
    if (v)
        ScrollTo(TopRow(), 0);
    LayoutChanged();
    EnsureCaretVisible();
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
    if (s == FScrollBars)
        return;
    FScrollBars = s;
    if (HandleAllocated()) {
        uint32_t style = GetWindowStyle(Handle()) & ~(WS_VSCROLL | WS_HSCROLL);
        TCreateParams params;
        CreateParams(params);
        style |= params.Style & (WS_VSCROLL | WS_HSCROLL);
        SetWindowStyle(Handle(), style);
        RedrawWindow(Handle());
    }
    LayoutChanged();
}

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
TMemo::~TMemo() = default;
