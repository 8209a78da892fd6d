// TKivColorMemo: construction, published properties, the message filter and the highlighted repaint.
#include "components/highlight/KivColorMemo.h"

#include <algorithm>

#include "components/highlight/KivColor.h"
#include "platform/controls/Forms.h"

KIV_IMPLEMENT_CLASS(TKivColorMemo, TMemo, [](TPropBuilder<TKivColorMemo>& p) {
    p.Strings("KeyWords", [](TKivColorMemo& m) -> TPersistent* { return m.KeyWords(); });
    p.Object("KommentarFont", [](TKivColorMemo& m) -> TPersistent* { return m.KommentarFont(); });
    p.Object("StandardFont", [](TKivColorMemo& m) -> TPersistent* { return m.StandardFont(); });
    p.Object("KeywordFont", [](TKivColorMemo& m) -> TPersistent* { return m.KeywordFont(); });
    p.Object("StringFont", [](TKivColorMemo& m) -> TPersistent* { return m.StringFont(); });
    p.Object("INtegerFont", [](TKivColorMemo& m) -> TPersistent* { return m.INtegerFont(); });
    p.Object("SymboFont", [](TKivColorMemo& m) -> TPersistent* { return m.SymboFont(); });
    p.Boolean("Highlighing", [](TKivColorMemo& m) { return m.Highlighing(); },
              [](TKivColorMemo& m, int64_t v) { m.SetHighlighing(v != 0); });
})

namespace {

std::unique_ptr<TFont> MakeFont() {
    auto font = std::make_unique<TFont>();
    font->SetName("Courier New");
    font->SetHeight(-12);
    return font;
}

// Whether a scroll position or the selection moved between two moments of a message.
struct TViewState {
    int SelLength;
    int TopRow;
    int Left;
    friend bool operator==(const TViewState&, const TViewState&) = default;
};

}  // namespace

TCharSet DefaultKivMemoSymbols() {
    TCharSet set = DefaultKivSymbols();
    set.reset(180);
    return set;
}

TKivColorMemo::TKivColorMemo(TComponent* AOwner) : TMemo(AOwner) {
    FKeyWords = std::make_unique<TStringList>();
    FCheckpoints.SetSpacing(kCheckpointSpacing);
    SetWordWrap(false);
    FPainting = false;
    FSymbols = DefaultKivMemoSymbols();
    FLineComment = "//";
    FBlockOpen2 = "(*";
    FBlockClose2 = "*)";
    FBlockOpen1 = "{";
    FBlockClose1 = "}";
    FQuoteChar = '\'';
    UpdateDelimiters();
    FKommentarFont = MakeFont();
    FStandardFont = MakeFont();
    FKeywordFont = MakeFont();
    FStringFont = MakeFont();
    FINtegerFont = MakeFont();
    FSymboFont = MakeFont();
    FHighlighing = true;
}

TKivColorMemo::~TKivColorMemo() {
    FKommentarFont.reset();
    FStandardFont.reset();
    FKeywordFont.reset();
    FStringFont.reset();
    FINtegerFont.reset();
    FSymboFont.reset();
    FKeyWords.reset();
}

void TKivColorMemo::Loaded() {
    TMemo::Loaded();
    Font()->SetName("Courier New");
    Font()->SetHeight(-12);
}

void TKivColorMemo::UpdateDelimiters() {
    FDelimiters = DelimitersOf(FSymbols, FQuoteChar, {FBlockOpen2, FBlockClose2, FLineComment, FBlockOpen1, FBlockClose1});
}

void TKivColorMemo::SetKeyWords(TStrings* value) {
    if (value) FKeyWords->Assign(value);
}

void TKivColorMemo::SetHighlighing(bool value) {
    FHighlighing = value;
    Refresh();
}

THighlightSyntax TKivColorMemo::Syntax() const {
    THighlightSyntax syntax = SyntaxOf(FSymbols, FDelimiters, FLineComment, FBlockOpen1, FBlockClose1, FBlockOpen2,
                                       FBlockClose2, FQuoteChar);
    // The list's own search from the first entry, answered by a matcher that follows the list.
    FKeywordMatcher.Follow(*FKeyWords, TKeywordSearch::IndexOf);
    syntax.IsKeyword.Matcher = &FKeywordMatcher;
    return syntax;
}

// ---- lines above the view ------------------------------------------------------------------

TScanState TKivColorMemo::StateBeforeLine(const THighlightSyntax& syntax, int line) const {
    const TEditText& text = Buffer();
    line = std::clamp(line, 0, text.LineCount());
    if (static_cast<int>(FBlockAfter.size()) < line) FBlockAfter.resize(static_cast<size_t>(line));
    bool block = FBlockValid > 0 && FBlockAfter[static_cast<size_t>(FBlockValid - 1)];
    for (; FBlockValid < line; ++FBlockValid) {
        block = BlockFlagAfterHiddenLine(syntax, text.Line(FBlockValid), block);
        FBlockAfter[static_cast<size_t>(FBlockValid)] = block;
    }
    TScanState state;
    state.Block = state.Pending = line > 0 && FBlockAfter[static_cast<size_t>(line - 1)];
    // Every line counts its length plus 2, the last one too.
    state.Index = line < text.LineCount() ? text.LineStart(line) : static_cast<int64_t>(text.Length()) + 2;
    return state;
}

void TKivColorMemo::DoTextChanged(const TTextChange& change) {
    FBlockValid = std::min(FBlockValid, change.FirstLine);
    FPicture.LinesReplaced(change.FirstLine, change.RemovedLines, change.InsertedLines);
    // The first line is the same up to the change; the lines after it were replaced.
    const int column = change.Start - Buffer().LineStart(change.FirstLine);
    if (change.RemovedLines == 1 && change.InsertedLines == 1) {
        FCheckpoints.LineEdited(change.FirstLine, column, change.RemovedLength, change.InsertedLength);
    } else {
        FCheckpoints.LineChanged(change.FirstLine, column);
        FCheckpoints.LinesReplaced(change.FirstLine + 1, change.RemovedLines - 1, change.InsertedLines - 1);
    }
    TMemo::DoTextChanged(change);
}

// ---- the message filter --------------------------------------------------------------------

void TKivColorMemo::WndProc(TMessage& msg) {
    if (!FHighlighing) {
        TMemo::WndProc(msg);
        return;
    }
    auto view = [this] { return TViewState{SelLength(), TopRow(), HorzOffset()}; };
    switch (msg.Msg) {
    case WM_PAINT: {
        // The highlighted picture covers the whole client area at once, so the memo's own text
        // and background, drawn first into the window, would never be seen: they are left out.
        // Painting into a context of the caller's is the memo's own.
        FOverlayCovers = msg.WParam == 0 && !FPainting && !FLiteralPainting;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{FOverlayCovers};
        TMemo::WndProc(msg);
        reset.Flag = false;
        PaintHighlighted(hpWhole);
        return;
    }
    case WM_ERASEBKGND:
        if (FOverlayCovers) {
            msg.Result = 1;
            return;
        }
        TMemo::WndProc(msg);
        return;
    case WM_KEYDOWN: {
        const TViewState before = view();
        const unsigned char key = static_cast<unsigned char>(msg.WParam & 0xFF);
        TMemo::WndProc(msg);
        Application->ProcessMessages();
        const TViewState after = view();
        if (before.SelLength != 0 && before == after) return;
        const bool marker = FSymbols[key] && !FDelimiters[key];
        if (!marker)
            PaintHighlighted(hpWhole);
        else if (before.SelLength == after.SelLength && (key == 13 || key == 46 || key == 8))
            PaintHighlighted(hpWhole);
        else
            PaintHighlighted(hpBand);
        return;
    }
    case WM_KEYUP:
        TMemo::WndProc(msg);
        if (msg.WParam == VK_CONTROL) PaintHighlighted(hpWhole);
        return;
    case WM_CHAR:
        TMemo::WndProc(msg);
        PaintHighlighted(hpBand);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        const int selLength = SelLength();
        TMemo::WndProc(msg);
        Application->ProcessMessages();
        if (SelLength() != selLength) PaintHighlighted(hpWhole);
        return;
    }
    default:
        TMemo::WndProc(msg);
        return;
    }
}

// ---- painting ------------------------------------------------------------------------------

void TKivColorMemo::SetLiteralPainting(bool literal) {
    FLiteralPainting = literal;
    FPicture.Clear();
    FCheckpoints.Clear();
}

std::string TKivColorMemo::PictureKey() {
    // The keywords decide styles; the memo's font and the wrapping decide the rows and tab stops.
    std::string key;
    for (const AnsiString& word : FKeyWords->Items()) {
        key += word;
        key += '\0';
    }
    key += '\1';
    key += Font()->Name();
    key += '\0';
    key += std::to_string(Font()->Height()) + ' ' + std::to_string(Font()->Style()) + ' ' +
           std::to_string(Layout().WrapWidth());
    return key;
}

void TKivColorMemo::Paint() {
    if (!FOverlayCovers) TMemo::Paint();
}

void TKivColorMemo::PaintHighlighted(int mode) {
    if (FPainting || !HandleAllocated()) return;
    FPainting = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FPainting};

    const THighlightSyntax syntax = Syntax();
    const TEditText& text = Buffer();
    THighlightPainting painting;
    painting.Wnd = Handle();
    painting.Syntax = &syntax;
    painting.Lines = {text.LineCount(), [&text](int i) { return std::string_view(text.Line(i)); }};
    painting.Fonts[rsString] = FStringFont.get();
    painting.Fonts[rsComment] = FKommentarFont.get();
    painting.Fonts[rsKeyword] = FKeywordFont.get();
    painting.Fonts[rsNumber] = FINtegerFont.get();
    painting.Fonts[rsStandard] = FStandardFont.get();
    painting.Fonts[rsSymbol] = FSymboFont.get();
    painting.Background = Color() == clWindow ? GetSysColor(COLOR_WINDOW) : Color();
    painting.SelectionBackground = GetSysColor(COLOR_HIGHLIGHT);
    painting.SelStart = SelStart();
    painting.SelEnd = static_cast<int64_t>(SelStart()) + SelLength();
    // The lines lie exactly where the memo puts its own rows: its line spacing, its first visible
    // row and its horizontal offset, inside its text area, wrapped where it wraps them and with
    // tabs running to its tab stops.
    const TTextLayout& layout = Layout();
    const int h = LineHeight();
    const TRect area = TextArea();
    const int topRow = TopRow();
    painting.LineHeight = h;
    // The first row visited lies at most a row above the text area.
    painting.FirstLine = layout.Row(std::max(0, topRow - 1)).Line;
    painting.FirstLineTop =
        area.Top + (static_cast<int64_t>(layout.FirstRowOfLine(painting.FirstLine)) - topRow - painting.FirstLine) * h;
    painting.Left = area.Left - HorzOffset();
    painting.Width = Width();
    painting.Height = Height();
    painting.ClientWidth = ClientWidth();
    painting.ClientHeight = ClientHeight();
    painting.TextClip = area;
    if (!FLiteralPainting) {
        painting.Picture = &FPicture;
        painting.PictureKey = PictureKey();
        // The memo's sets and markers never change, so the kept states hold for good.
        painting.SkipHiddenRuns = true;
        FCheckpoints.Follow(0);
        painting.Checkpoints = &FCheckpoints;
        // Long lines are read near the view alone: the text store's gap, at the caret, then
        // stays where it is instead of moving out of the caret's line at every paint and back at
        // the next key.
        painting.LineOrLength = [&text](int i, int partsFrom, int& length) {
            length = text.LineLength(i);
            return length < partsFrom ? text.View(text.LineStart(i), length) : std::string_view();
        };
        // A paint asks for many parts of one line in a row: its start is looked up once.
        painting.LinePart = [&text, line = -1, start = 0](int i, int from, int count) mutable {
            if (i != line) {
                line = i;
                start = text.LineStart(i);
            }
            return text.View(start + from, count);
        };
    }
    THighlightRows rows;
    rows.TabWidth = layout.Metrics().TabWidth;
    if (layout.Wrapping()) {
        rows.Breaks = [&layout](int line, std::vector<int>& breaks) {
            const std::vector<int>& kept = layout.RowBreaks(line);
            breaks.assign(kept.begin(), kept.end());
        };
    } else {
        // Each line one row: the layout's own marks say where a long line's columns lie.
        const TEditText& text = Buffer();
        rows.Advances = &layout.Metrics().Advance;
        rows.ColumnAtOrBefore = [&layout](int line, int64_t x) {
            int at = 0;
            return layout.SkipTo(line, static_cast<int>(std::min<int64_t>(x, INT32_MAX)), at);
        };
        rows.ColumnAtOrAfter = [&layout, &text](int line, int64_t x) {
            const int col = layout.IndexAtX(line, static_cast<int>(std::min<int64_t>(x, INT32_MAX))) - text.LineStart(line);
            return std::min(col + 1, text.LineLength(line));
        };
        rows.XOfColumn = [&layout, &text](int line, int col) {
            return static_cast<int64_t>(layout.XOfIndex(line, text.LineStart(line) + col));
        };
    }
    painting.Rows = std::move(rows);
    if (mode == hpBand) {
        // Two rows either side of the caret's row, where they are on screen now.
        const int64_t caretTop = area.Top + (static_cast<int64_t>(CaretRow()) - topRow) * h;
        const int64_t top = std::clamp<int64_t>(caretTop - 2 * static_cast<int64_t>(h), 0, painting.ClientHeight);
        const int64_t bottom = std::clamp<int64_t>(caretTop + 3 * static_cast<int64_t>(h), 0, painting.ClientHeight);
        if (top >= bottom) return;
        painting.Band = std::make_pair(static_cast<int>(top), static_cast<int>(bottom));
    }
    painting.Start = StateBeforeLine(syntax, painting.FirstLine);
    PaintHighlightedLines(painting);
}
