// TKivColor: construction, painting, scrolling, positions and selection, keyboard and mouse input.
#include "components/highlight/KivColor.h"

#include <algorithm>
#include <cstring>

#include "components/highlight/TextModel.h"
#include "platform/controls/Clipboard.h"

// The control shows a store of text lines in colour and lets the user edit it. WndProc and
// Dispatch turn window messages into caret, selection and scroll changes. Edits reach the store
// through SetSelText and ReplaceRange, or through RemoveChar and JoinWithNextLine, and PaintLines
// reads it back under the syntax that Syntax() assembles. The caret is kept as a column and a
// line, the selection as a byte index and length in the joined text, with CaretToIndex and
// IndexToCaret between the two. The line height must be measured before lines are painted or hit
// by the mouse, and the scroll ranges must be refreshed before the caret is scrolled into view.
KIV_IMPLEMENT_CLASS(TKivColor, TCustomControl, [](TPropBuilder<TKivColor>& p) {
    p.Integer("VScroll", [](TKivColor& c) { return c.VScroll(); },
              [](TKivColor& c, int64_t v) { c.SetVScroll(static_cast<int>(v)); });
    p.Integer("HScroll", [](TKivColor& c) { return c.HScroll(); },
              [](TKivColor& c, int64_t v) { c.SetHScroll(static_cast<int>(v)); });
    p.String("SelText", [](TKivColor& c) { return c.GetSelText(); },
             [](TKivColor& c, const AnsiString& v) { c.SetSelText(v); })
        .Stored = [](TPersistent* o) { return !static_cast<TKivColor*>(o)->GetSelText().empty(); };
})

namespace {

// Signed 32-bit arithmetic wraps around as the control's integers always have.
int Wrap(int64_t v) { return static_cast<int>(static_cast<int32_t>(v)); }

// Integer division truncating toward zero; a zero divisor (no measured font) gives 0.
int64_t Div(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

std::unique_ptr<TFont> MakeFont(TColor color, TFontStyles style) {
    auto font = std::make_unique<TFont>();
    font->SetName("Courier New");
    font->SetHeight(-12);
    font->SetColor(color);
    font->SetStyle(style);
    return font;
}

// Bytes inserted with Ctrl+Alt held, by virtual key.
int CtrlAltChar(int key) {
    // Letter and digit keys have the code of their upper-case ASCII character, so they can be
    // compared with literals. AltGr reports itself as Ctrl+Alt, and WndProc ignores WM_CHAR while
    // Ctrl is down, so these characters enter the text only from here: AltGr+7 gives 123, which is
    // '{'. A result of -1 means the key inserts nothing.
    switch (key) {
    case '0': return 125;
    case '2': return 178;
    case '3': return 179;
    case '7': return 123;
    case '8': return 91;
    case '9': return 93;
    case 'A': return 198;
    case 'C': return 169;
    case 'E': return 128;
    case 'F': return 131;
    case 'L': return 163;
    case 'M': return 181;
    case 'O': return 216;
    case 'Q': return 64;
    case 'R': return 174;
    case 'T': return 153;
    case 'X': return 215;
    case 'Y': return 165;
    case VK_OEM_PLUS: return 126;
    case VK_OEM_MINUS: return 177;
    case VK_OEM_4: return 92;
    case VK_OEM_102: return 124;
    default: return -1;
    }
}

}  // namespace

// The ranges are ASCII punctuation with gaps left on purpose by the bounds: 32 to 35 runs from
// space to '#' and skips '$' (36), 58 to 63 stops before '@' (64), and 91 to 93 stops before '^',
// '_' and '`'. Letters and digits are in none of them.
TCharSet DefaultKivSymbols() {
    TCharSet set;
    for (int c = 32; c <= 35; ++c) set.set(static_cast<size_t>(c));
    for (int c = 37; c <= 47; ++c) set.set(static_cast<size_t>(c));
    for (int c = 58; c <= 63; ++c) set.set(static_cast<size_t>(c));
    for (int c = 91; c <= 93; ++c) set.set(static_cast<size_t>(c));
    for (int c : {123, 125, 126, 167, 178, 180}) set.set(static_cast<size_t>(c));
    return set;
}

// ---- construction ------------------------------------------------------------------------------

TKivColor::TKivColor(TComponent* AOwner) : TCustomControl(AOwner) {
    FSelLength = 0;
    FSelStart = 0;
    FKeyWords = std::make_unique<TStringList>();
    // Sorting is switched on before any word goes in: the keyword lookup uses the halving search,
    // which needs ordered words, and dupIgnore acts only on a sorted list.
    FKeyWords->SetSorted(true);
    FKeyWords->SetDuplicates(TDuplicates::dupIgnore);
    FKeyWords->SetText("alpha\r\nbeta\r\ngamma");
    FLines = std::make_unique<TLineStore>();
    FLines->Add("");
    FSymbols = DefaultKivSymbols();
    FLineComment = "//";
    FBlockOpen2 = "(*";
    FBlockClose2 = "*)";
    FBlockOpen1 = "{";
    FBlockClose1 = "}";
    FQuoteChar = '\'';
    // Reads the symbols, the quote character and all five markers, so it has to follow their
    // assignments.
    UpdateDelimiters();
    FCommentFont = MakeFont(clGray, fsItalic);
    FStandardFont = MakeFont(clBlack, 0);
    FKeywordFont = MakeFont(clRed, fsBold);
    FStringFont = MakeFont(clBlack, 0);
    FIntegerFont = MakeFont(clBlue, 0);
    FSymbolFont = MakeFont(clBlack, 0);
    SetBounds(Left(), Top(), 300, 300);
    SetVisible(true);
    SetBevelKind(TBevelKind::bkTile);
    SetTabStop(true);
    FCaretLine = 0;
    FCaretCol = 0;
    FState = 0;
    SetCursor(crIBeam);
    FVScroll = 0;
    FHScroll = 0;
}

TKivColor::~TKivColor() {
    FCommentFont.reset();
    FStandardFont.reset();
    FKeywordFont.reset();
    FStringFont.reset();
    FIntegerFont.reset();
    FSymbolFont.reset();
    FKeyWords.reset();
    FLines.reset();
}

void TKivColor::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // The bits are added after the inherited call has filled the style, which keeps the style it
    // chose and gives the window both scroll bars from its creation.
    params.Style |= WS_VSCROLL | WS_HSCROLL;
}

// Each setter of symbols, markers or quote character ends here. The new stamp makes the line
// effects and checkpoints recorded under the old markers count as stale; without it, painting
// could go on colouring by them after a marker changed.
void TKivColor::UpdateDelimiters() {
    ++FEffectStamp;  // the markers may have changed
    FDelimiters = DelimitersOf(FSymbols, FQuoteChar, {FBlockOpen2, FBlockClose2, FLineComment, FBlockOpen1, FBlockClose1});
}

void TKivColor::SetSymbols(const TCharSet& symbols) {
    FSymbols = symbols;
    UpdateDelimiters();
}

void TKivColor::SetLineComment(const AnsiString& marker) {
    FLineComment = marker;
    UpdateDelimiters();
}

void TKivColor::SetBlockMarkers1(const AnsiString& open, const AnsiString& close) {
    FBlockOpen1 = open;
    FBlockClose1 = close;
    UpdateDelimiters();
}

void TKivColor::SetBlockMarkers2(const AnsiString& open, const AnsiString& close) {
    FBlockOpen2 = open;
    FBlockClose2 = close;
    UpdateDelimiters();
}

void TKivColor::SetQuoteChar(char quote) {
    FQuoteChar = quote;
    UpdateDelimiters();
}

// Gathers the current settings for one use. The result points at the control's own matcher, so it
// must not outlive the control, and the matcher follows the list on each call, so a change to the
// keywords takes effect at the next call without any notice.
THighlightSyntax TKivColor::Syntax() const {
    THighlightSyntax syntax = SyntaxOf(FSymbols, FDelimiters, FLineComment, FBlockOpen1, FBlockClose1, FBlockOpen2,
                                       FBlockClose2, FQuoteChar);
    // The sorted list's halving search, answered by a matcher that follows the list.
    FKeywordMatcher.Follow(*FKeyWords, TKeywordSearch::Find);
    syntax.IsKeyword.Matcher = &FKeywordMatcher;
    return syntax;
}

// ---- the line store ----------------------------------------------------------------------------

void TKivColor::EnsureOneLine() {
    // Elsewhere LineCount() - 1 is taken as the last line. With an empty store that would be -1,
    // and the caret would have no line to stand on.
    if (FLines->Count() == 0) FLines->Add("");
}

void TKivColor::RemoveChar(int line, int column) {
    // A column at or past the end of the line, or before it, removes nothing; line breaks are
    // removed by JoinWithNextLine instead. The line itself must exist, since its length is asked
    // for first.
    if (column < 0 || column >= LineLength(line)) return;
    FLines->EraseByte(line, column);
}

void TKivColor::JoinWithNextLine(int line) { FLines->JoinWithNext(line); }

// Replaces the bytes from `from` up to but not including `to`, both counted in the joined text, in
// one of two ways: inside a single line when the change touches no line break, otherwise by
// exchanging whole lines.
void TKivColor::ReplaceRange(int64_t from, int64_t to, std::string_view text) {
    // A change inside the bytes of one line that brings no line break leaves that one line in
    // place of the old: it is made in the line itself.
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        const int64_t length = FLines->TextLength();
        const int64_t a = std::clamp<int64_t>(from, 0, length);
        const int64_t b = std::clamp<int64_t>(to, a, length);
        // A position at the very end of the text is left to the general path below; only one
        // inside the text is looked up with LineAt.
        if (a < length) {
            const auto [line, start] = FLines->LineAt(a);
            // The range must end within the line's own bytes. For a line "abc" starting at 0, the
            // range 1 to 3 replaced by "X" is done in place and gives "aX", while 1 to 4 reaches
            // into the line break and goes on to the splice.
            if (b - start <= FLines->LineLength(line)) {
                FLines->ReplaceBytes(line, static_cast<int>(a - start), static_cast<int>(b - a), text);
                return;
            }
        }
    }
    const TLineSplice splice = SpliceText(*FLines, from, to, text);
    // The views point into the strings of `splice`, which therefore has to stay alive until the
    // store has taken the lines.
    const std::vector<std::string_view> lines(splice.Lines.begin(), splice.Lines.end());
    FLines->Splice(splice.First, splice.Count, lines);
}

void TKivColor::AssignLines(const TStrings& source) {
    // Lines are handed to the store in batches; a list's own strings are read without a copy.
    constexpr size_t Batch = 4096;
    const auto* list = dynamic_cast<const TStringList*>(&source);
    std::vector<std::string_view> batch;
    std::vector<AnsiString> held;   // copies the views point into, until the batch is stored
    batch.reserve(Batch);
    // The reserve is needed for correctness, not just speed: views in `batch` point into these
    // strings, and a growing vector would move them. The flush at Batch held strings keeps the
    // vector from ever growing past its reserve.
    held.reserve(Batch);
    std::vector<std::vector<AnsiString>> parts;
    // The store must take the batch before `held` and `parts` are cleared, since the views in the
    // batch point into both.
    auto flush = [&] {
        FLines->Append(batch);
        batch.clear();
        held.clear();
        parts.clear();
    };
    FLines->BeginUpdate();
    try {
        FLines->Clear();
        for (int i = 0, n = source.Count(); i < n; ++i) {
            std::string_view line;
            if (list) {
                line = list->At(i);
            } else {
                held.push_back(source.Get(i));
                line = held.back();
            }
            if (std::memchr(line.data(), '\r', line.size()) || std::memchr(line.data(), '\n', line.size())) {
                // A line holding breaks becomes the lines the joined text would split it into.
                parts.push_back(SplitText(AnsiString(line) + "\r\n"));
                for (const AnsiString& part : parts.back()) batch.push_back(part);
            } else {
                batch.push_back(line);
            }
            // `held` is tested as well as `batch`, because its limit protects the views. A line
            // that was split can push `batch` past the limit, which does no harm as nothing points
            // into that vector.
            if (batch.size() >= Batch || held.size() >= Batch) flush();
        }
        flush();
        // A source without lines still leaves one empty line, which also keeps the upper bound of
        // the clamp below at 0 or more; std::clamp requires its bounds in order.
        EnsureOneLine();
    } catch (...) {
        FLines->EndUpdate();
        throw;
    }
    FLines->EndUpdate();
    FCaretLine = std::clamp(FCaretLine, 0, LineCount() - 1);
}

// Words go through Add one by one, so the list's sorting and its rule for duplicates apply to them
// whatever the order of the source. If a call throws, the update is closed before the exception
// goes on, and the list keeps the words added up to then, not its former ones.
void TKivColor::AssignKeyWords(const TStrings& source) {
    FKeyWords->BeginUpdate();
    try {
        FKeyWords->Clear();
        for (int i = 0; i < source.Count(); ++i) FKeyWords->Add(source.Get(i));
    } catch (...) {
        FKeyWords->EndUpdate();
        throw;
    }
    FKeyWords->EndUpdate();
}

// The width comes from byte advances measured once per font rather than from measuring each line
// again. The advances belong to the font now on the canvas; a change of its name, height or style
// measures them anew and raises the width stamp, so that widths remembered under the former font
// are not used.
int TKivColor::WidestLineWidth() {
    TFont* font = Canvas()->Font();
    if (!FAdvancesMeasured || FAdvancesName != font->Name() || FAdvancesHeight != font->Height() ||
        FAdvancesStyle != font->Style()) {
        FAdvancesName = font->Name();
        FAdvancesHeight = font->Height();
        FAdvancesStyle = font->Style();
        FAdvances.Measure([this](std::string_view text) { return Canvas()->TextWidth(AnsiString(text)); });
        FAdvancesMeasured = true;
        ++FWidthStamp;
    }
    // With one advance for every byte the longest line is the widest; otherwise each block of the
    // store remembers its widest line under the stamp.
    if (FAdvances.Uniform) return FAdvances.LengthWidth(FLines->MaxLineLength(), {});
    return FLines->MaxMeasure(FWidthStamp, [this](std::string_view line) { return FAdvances.TextWidth(line); });
}

void TKivColor::KeepCaretLineInList() {
    EnsureOneLine();
    const int count = LineCount();
    if (FCaretLine >= count) {
        FCaretLine = count - 1;
        FCaretCol = LineLength(FCaretLine);
    } else if (FCaretLine < 0) {
        FCaretLine = 0;
    }
}

// The column grid of the caret and the mouse: column times this width is the pixel position, which
// holds for a font whose characters are all equally wide. Measured in whatever font the canvas
// holds at the time of the call.
int TKivColor::CellWidth() { return Canvas()->TextWidth("W"); }
int TKivColor::StepWidth() { return Canvas()->TextWidth("M"); }

// While this is false, the scroll setters only remember the position in their fields and leave the
// bars alone.
bool TKivColor::WindowExists() const { return HandleAllocated() || Parent() != nullptr; }

// ---- actions -----------------------------------------------------------------------------------

void TKivColor::CaretAction(int code, int param, int keyData) {
    switch (code) {
    case caHideCaret:
        DestroyCaret();
        break;
    case caShowCaret:
        // While a key is held, the existing caret is only moved, not created again. WM_SETFOCUS
        // clears the flag before it comes here, because the caret was destroyed when the focus was
        // lost.
        if (!(FState & ksKeyHeld)) CreateCaret(Handle(), nullptr, 2, FLineHeight);
        // The 1 is the same left margin the painter uses. With a cell of 7 pixels, column 3 and no
        // scrolling, the caret stands at 7 * 3 + 1 = 22.
        SetCaretPos(Wrap(static_cast<int64_t>(CellWidth()) * FCaretCol + 1 - FHScroll),
                    Wrap(static_cast<int64_t>(FCaretLine) * FLineHeight - FVScroll));
        ShowCaret(Handle());
        break;
    case caMeasureLineHeight:
        // The standard font stays on the canvas afterwards, so widths measured next are measured
        // in it until another font is assigned.
        Canvas()->Font()->Assign(FStandardFont.get());
        FLineHeight = Canvas()->TextHeight("H,");
        break;
    case caKeyDown:
        KeyDownAction(param, keyData);
        break;
    case caMouseDown:
        MouseDownAction(param);
        break;
    case caUpdateScrollRanges:
        // The range is the part of the text that does not fit: 100 lines of 15 pixels in a client
        // height of 300 give 1200. Text that fits gives a negative value, which SetScrollRange
        // raises to 0.
        SetScrollRange(SB_VERT, Wrap(static_cast<int64_t>(LineCount()) * FLineHeight - ClientHeight()));
        SetScrollRange(SB_HORZ, WidestLineWidth() - ClientWidth());
        break;
    default:
        break;
    }
}

// ---- painting ----------------------------------------------------------------------------------

void TKivColor::Paint() { PaintLines(); }

void TKivColor::PaintLines() {
    // Something painting sets off may ask for painting again; the flag turns such a nested call
    // into nothing.
    if (FState & ksPainting) return;
    FState |= ksPainting;
    // Runs on the normal path and on the exception path alike. If the flag stayed set after an
    // exception, no later call would paint again. The caret is placed anew only when the control
    // has the focus.
    auto finish = [this] {
        FState &= static_cast<uint8_t>(~ksPainting);
        if (Focused()) CaretAction(caShowCaret, 0, 0);
    };
    try {
        if (FLineHeight == 0) CaretAction(caMeasureLineHeight, 0, 0);
        const THighlightSyntax syntax = Syntax();
        const TLineStore* lines = FLines.get();
        THighlightPainting painting;
        painting.Wnd = Handle();
        painting.Syntax = &syntax;
        painting.Lines = {lines->Count(), [lines](int i) { return lines->Line(i); }};
        painting.Fonts[rsString] = FStringFont.get();
        painting.Fonts[rsComment] = FCommentFont.get();
        painting.Fonts[rsKeyword] = FKeywordFont.get();
        painting.Fonts[rsNumber] = FIntegerFont.get();
        painting.Fonts[rsStandard] = FStandardFont.get();
        painting.Fonts[rsSymbol] = FSymbolFont.get();
        // clWindow names a system colour rather than an RGB value, so it is looked up for the
        // painter.
        painting.Background = Color() == clWindow ? GetSysColor(COLOR_WINDOW) : Color();
        painting.SelectionBackground = 0xFFFF00;
        painting.SelStart = FSelStart;
        painting.SelEnd = static_cast<int64_t>(FSelStart) + FSelLength;
        painting.LineHeight = FLineHeight;
        painting.FirstLineTop = 1 - static_cast<int64_t>(FVScroll);
        painting.Left = 1 - GetScrollBarPos(painting.Wnd, SB_HORZ);
        painting.Width = Width();
        painting.Height = Height();
        painting.ClientWidth = ClientWidth();
        painting.ClientHeight = ClientHeight();
        // Lines above the view are not visited. The scan therefore needs the state at this line,
        // worked out next, or a block comment opened further up would be painted as code.
        painting.FirstLine = FirstVisitedLine(painting.FirstLineTop, FLineHeight, painting.Lines.Count);
        painting.Start = StateBeforeLine(syntax, painting.FirstLine);
        painting.Buffer = &FBuffer;
        painting.SkipHiddenRuns = true;
        // The checkpoints have to follow the current stamp before the painter gets them, so that
        // none recorded under other markers is used.
        lines->Checkpoints().Follow(FEffectStamp);
        painting.Checkpoints = &lines->Checkpoints();
        PaintHighlightedLines(painting);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

TScanState TKivColor::StateBeforeLine(const THighlightSyntax& syntax, int line) const {
    // A line above the view decides the block flag after it by itself, or leaves it as it was: the
    // flag at `line` is that of the nearest deciding line above it.
    TScanState state;
    const TLineEffect effect =
        FLines->EffectAbove(line, FEffectStamp, [&syntax](std::string_view text) { return HiddenLineEffect(syntax, text); });
    state.Block = state.Pending = effect == TLineEffect::Opens;
    state.Index = FLines->LineStart(line);
    return state;
}

// ---- scrolling ---------------------------------------------------------------------------------

void TKivColor::SetScrollRange(int bar, int maximum) {
    if (!WindowExists()) return;
    SCROLLINFO info;
    // The size of SCROLLINFO, seven fields of four bytes; Windows reads it to tell which form of
    // the structure it was given.
    info.cbSize = 28;
    // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll instead of hiding it, so the
    // client area does not change its size as the text grows or shrinks.
    info.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(maximum, 0);
    // With a page of 0 the bar can reach nMax itself; a larger page would lower the highest
    // position.
    info.nPage = 0;
    info.nPos = bar == SB_VERT ? FVScroll : FHScroll;
    SetScrollInfo(Handle(), bar, &info, 1);
}

// Returns the limit last put into the bar, not one worked out from the text. After an edit,
// caUpdateScrollRanges must run before a position is held against it. Without a window the limit
// is 0.
int TKivColor::GetScrollMax(int bar) {
    if (!WindowExists()) return 0;
    SCROLLINFO info;
    info.cbSize = 28;
    info.fMask = SIF_RANGE;
    GetScrollInfo(Handle(), bar, &info);
    return info.nMax;
}

// Stores the position as given and moves the bar. Neither clipping nor repainting happens here or
// in SetHScroll: callers that need a limit apply it first, and they call Refresh afterwards.
void TKivColor::SetVScroll(int position) {
    FVScroll = position;
    SetBarPosition(SB_VERT, position);
}

void TKivColor::SetHScroll(int position) {
    FHScroll = position;
    SetBarPosition(SB_HORZ, position);
}

void TKivColor::SetBarPosition(int bar, int position) {
    if (!WindowExists()) return;
    SCROLLINFO info;
    info.cbSize = 28;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(Handle(), bar, &info, 1);
}

void TKivColor::WMScroll(TMessage& msg, int bar) {
    const int code = static_cast<int16_t>(LOWORD(msg.WParam));
    const int thumb = static_cast<int16_t>(HIWORD(msg.WParam));
    int64_t position = bar == SB_VERT ? FVScroll : FHScroll;
    switch (code) {
    case SB_LINEUP: position -= FLineHeight; break;
    case SB_LINEDOWN: position += FLineHeight; break;
    // A page is 10 pixels shorter than the client height, so a strip of the old view stays
    // visible: 290 pixels for a height of 300.
    case SB_PAGEUP: position -= ClientHeight() - 10; break;
    case SB_PAGEDOWN: position += ClientHeight() - 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumb; break;
    case SB_TOP: position = 0; break;
    // Aims below the last reachable position on purpose; the limit applied further down brings it
    // back to the bar's maximum.
    case SB_BOTTOM: position = static_cast<int64_t>(LineCount()) * FLineHeight; break;
    default: break;
    }
    if (position < 0) position = 0;
    const int maximum = GetScrollMax(bar);
    // This comes after the test against 0, and the range set here never has a maximum below 0, so
    // the position ends up between 0 and the maximum.
    if (maximum < position) position = maximum;
    if (bar == SB_VERT)
        SetVScroll(static_cast<int>(position));
    else
        SetHScroll(static_cast<int>(position));
    Refresh();
    msg.Result = 0;
}

// Moves the view only when the caret is outside it or too near its far edge. A direction whose
// range is 0 has nothing to scroll and goes back to position 0.
void TKivColor::ScrollCaretIntoView() {
    const int clientHeight = ClientHeight();
    int maximum = GetScrollMax(SB_VERT);
    if (maximum > 0) {
        const int64_t y = static_cast<int64_t>(FCaretLine) * FLineHeight;
        if (y < FVScroll) SetVScroll(Wrap(y));
        if (y > static_cast<int64_t>(clientHeight) + FVScroll - 2 * static_cast<int64_t>(FLineHeight))
            SetVScroll(Wrap(y - clientHeight + 2 * static_cast<int64_t>(FLineHeight)));
    } else if (clientHeight > maximum && FVScroll != 0) {
        SetVScroll(0);
    }
    const int clientWidth = ClientWidth();
    maximum = GetScrollMax(SB_HORZ);
    if (maximum > 0) {
        const int64_t m = StepWidth();
        const int64_t x = static_cast<int64_t>(FCaretCol) * m;
        if (x < FHScroll) SetHScroll(Wrap(x));
        // With a step of 7 and a width of 300, column 50 lies at 350, past 286, so the view moves
        // to 57 and the caret stands 7 pixels inside the right edge.
        if (x > static_cast<int64_t>(clientWidth) + FHScroll - 2 * m) SetHScroll(Wrap(x - clientWidth + m));
    } else if (clientWidth > maximum && FHScroll != 0) {
        SetHScroll(0);
    }
}

// ---- positions and selection -------------------------------------------------------------------

void TKivColor::IndexToCaret(int index, TPoint& caret) const { caret = ::IndexToCaret(*FLines, index); }

int TKivColor::CaretToIndex(int column, int line) const { return ::CaretToIndex(*FLines, column, line); }

AnsiString TKivColor::GetSelText() const {
    if (FSelLength <= 0) return AnsiString();
    return TextRange(*FLines, FSelStart, static_cast<int64_t>(FSelStart) + FSelLength);
}


void TKivColor::SetSelText(const AnsiString& value) {
    // The Backspace key also arrives as a WM_CHAR holding '\b'. KeyDownAction has deleted by then,
    // so the character must not be inserted.
    if (!value.empty() && value[0] == '\b') return;
    // Inserted text ends at a NUL, as a text handed over as a C string does; the rest of the
    // document is kept.
    const std::string_view text(value.data(), std::min(value.size(), value.find('\0')));
    EnsureOneLine();
    // ReplaceRange clips the range to the joined text: a start before it takes nothing in front,
    // an end past it keeps nothing behind.
    if (FSelLength > 0) {
        ReplaceRange(FSelStart, static_cast<int64_t>(FSelStart) + FSelLength, text);
        TPoint caret;
        // The caret goes behind the new text by way of its index, which also works when that text
        // holds line breaks: a selection starting at 5 replaced by "ab" puts it at index 7.
        IndexToCaret(Wrap(static_cast<int64_t>(FSelStart) + static_cast<int64_t>(text.size())), caret);
        FCaretCol = caret.X;
        FCaretLine = caret.Y;
        FState &= static_cast<uint8_t>(~ksBackwards);
        FSelLength = 0;
    } else {
        const int64_t p = CaretToIndex(FCaretCol, FCaretLine);
        ReplaceRange(p, p, text);
        FCaretCol = Wrap(static_cast<int64_t>(FCaretCol) + static_cast<int64_t>(text.size()));
    }
    // A caret that a drag or an outside replacement left outside the list is brought in first.
    KeepCaretLineInList();
    // This carries the caret over a typed line break. Enter at column 2 of "abcd" inserts one
    // '\r', leaving "ab" and "cd" and the column at 3; that is past the 2 bytes of "ab", so the
    // caret goes to the start of "cd".
    if (LineLength(FCaretLine) < FCaretCol) {
        if (FCaretLine + 1 < LineCount()) {
            ++FCaretLine;
            FCaretCol = 0;
        } else {
            FCaretCol = LineLength(FCaretLine);
        }
    }
    Refresh();
}

// ---- input -------------------------------------------------------------------------------------

void TKivColor::WndProc(TMessage& msg) {
    // Cases that break still reach the inherited handler at the end; those that return have given
    // the final answer themselves.
    switch (msg.Msg) {
    case WM_SETFOCUS:
        FState &= static_cast<uint8_t>(~ksKeyHeld);
        CaretAction(caShowCaret, 0, 0);
        CaretAction(caMeasureLineHeight, 0, 0);
        break;
    case WM_KILLFOCUS:
        CaretAction(caHideCaret, 0, 0);
        break;
    case WM_ERASEBKGND:
        msg.Result = 1;  // the painter fills the whole area
        return;
    case WM_GETDLGCODE:
        // Inside a dialog, these keys would otherwise be taken for moving between controls and
        // pressing the default button.
        msg.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_HASSETSEL;
        return;
    case WM_KEYDOWN:
        FState |= ksKeyHeld;
        CaretAction(caKeyDown, LOWORD(msg.WParam), static_cast<int>(msg.LParam));
        break;
    case WM_KEYUP:
        FState &= static_cast<uint8_t>(~ksKeyHeld);
        break;
    case WM_CHAR:
        // Ctrl combinations produce control characters, such as code 3 for Ctrl+C, which do not
        // belong in the text. KeyDownAction carries out the Ctrl commands and inserts the Ctrl+Alt
        // characters.
        if (!(KeyDataToShiftState(msg.LParam) & ssCtrl)) SetSelText(AnsiString(1, static_cast<char>(msg.WParam & 0xFF)));
        break;
    case WM_MOUSEMOVE:
        if (msg.WParam & MK_LBUTTON) DragStep(msg.LParam);
        break;
    case WM_LBUTTONDOWN:
        CaretAction(caMouseDown, static_cast<int>(msg.LParam), 0);
        break;
    case WM_MOUSEWHEEL:
        WheelStep(msg.WParam);
        break;
    default:
        break;
    }
    TCustomControl::WndProc(msg);
}

// Scroll bar messages end here with WMScroll setting the result; the inherited dispatch sees the
// others.
void TKivColor::Dispatch(TMessage& msg) {
    switch (msg.Msg) {
    case WM_HSCROLL: WMScroll(msg, SB_HORZ); break;
    case WM_VSCROLL: WMScroll(msg, SB_VERT); break;
    default: TCustomControl::Dispatch(msg); break;
    }
}

void TKivColor::MouseDownAction(int param) {
    const int x = static_cast<int>(static_cast<uint32_t>(param) & 0xFFFF);
    const int y = static_cast<int>((static_cast<uint32_t>(param) >> 16) & 0xFFFF);
    if (!Focused()) SetFocus();
    if (FLineHeight == 0) CaretAction(caMeasureLineHeight, 0, 0);
    EnsureOneLine();
    const int w = CellWidth();
    FCaretLine = Wrap(Div(static_cast<int64_t>(y) + FVScroll, FLineHeight));
    // Half a cell is added so that a click goes to the nearer gap between two characters. With a
    // cell of 7, x = 10 gives 13 / 7 = 1 and x = 11 gives 14 / 7 = 2.
    FCaretCol = Wrap(Div(static_cast<int64_t>(w / 2) + x + FHScroll, w));
    if (FCaretLine >= LineCount()) FCaretLine = LineCount() - 1;
    if (FCaretLine < 0) FCaretLine = 0;
    if (LineLength(FCaretLine) < FCaretCol) FCaretCol = LineLength(FCaretLine);
    // The anchor stays where the button went down; DragStep measures each later position against
    // it.
    FSelStart = FSelAnchor = CaretToIndex(FCaretCol, FCaretLine);
    FSelLength = 0;
    ScrollCaretIntoView();
    Refresh();
}

void TKivColor::DragStep(LPARAM lParam) {
    // Read as signed values, because a drag that leaves the window to the left or the top reports
    // negative coordinates.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    if (FLineHeight == 0) CaretAction(caMeasureLineHeight, 0, 0);
    const int w = CellWidth();
    FCaretCol = Wrap(Div(static_cast<int64_t>(w / 2) + x + FHScroll, w));
    FCaretLine = Wrap(Div(static_cast<int64_t>(y) + FVScroll, FLineHeight));
    const int index = CaretToIndex(FCaretCol, FCaretLine);
    // The start is kept at the lower index so that the length does not go negative. With the
    // anchor at 10, dragging to 4 gives start 4, length 6 and ksBackwards, which records that the
    // caret is at the start.
    if (index >= FSelAnchor) {
        FSelStart = FSelAnchor;
        FSelLength = Wrap(static_cast<int64_t>(index) - FSelAnchor);
        FState &= static_cast<uint8_t>(~ksBackwards);
    } else {
        FSelStart = index;
        FSelLength = Wrap(static_cast<int64_t>(FSelAnchor) - index);
        FState |= ksBackwards;
    }
    ScrollCaretIntoView();
    Refresh();
}

void TKivColor::WheelStep(WPARAM wParam) {
    const int delta = static_cast<int16_t>(HIWORD(wParam));
    // One notch of the wheel is 120 and moves one line; turning away from the user is positive and
    // moves up. A delta of -240 with lines of 15 pixels adds 30 to the position.
    const int lines = delta / 120;
    int64_t position = static_cast<int64_t>(FVScroll) - static_cast<int64_t>(lines) * FLineHeight;
    if (position < 0) position = 0;
    const int maximum = GetScrollMax(SB_VERT);
    if (position > maximum) position = maximum;
    SetVScroll(static_cast<int>(position));
    Refresh();
}

// Works in a fixed order: the key's own movement or deletion, the Ctrl and Shift commands,
// bringing the caret back into the text, adjusting the selection, and last the scroll ranges and
// the view. The early returns leave when there is nothing to delete or the caret is stopped at
// either end of the text.
void TKivColor::KeyDownAction(int key, int keyData) {
    const TShiftState flags = KeyDataToShiftState(keyData);
    // Taken before anything moves; it becomes the fixed end when a cursor key with Shift begins a
    // selection.
    const TPoint old = Point(FCaretCol, FCaretLine);
    EnsureOneLine();

    // The key's own rule.
    switch (key) {
    case VK_BACK:
        if (FSelLength > 0) {
            SetSelText("");
        } else {
            KeepCaretLineInList();
            if (FCaretCol > 0) {
                --FCaretCol;
                RemoveChar(FCaretLine, FCaretCol);
            } else if (FCaretLine > 0) {
                --FCaretLine;
                // The length is read before the join, while it still marks the seam; afterwards it
                // would be the end of both lines together.
                FCaretCol = LineLength(FCaretLine);
                JoinWithNextLine(FCaretLine);
            } else {
                return;
            }
        }
        break;
    case VK_PRIOR:
        // A page is the number of whole lines in the client height, 20 for 300 pixels and lines of
        // 15. With no measured line height Div gives 0 and the caret stays on its line.
        FCaretLine = Wrap(FCaretLine - Div(ClientHeight(), FLineHeight));
        if (FCaretLine < 0) FCaretLine = 0;
        break;
    case VK_NEXT:
        FCaretLine = Wrap(FCaretLine + Div(ClientHeight(), FLineHeight));
        if (FCaretLine > LineCount() - 1) FCaretLine = LineCount() - 1;
        break;
    case VK_END:
        if (flags & ssCtrl) FCaretLine = LineCount() - 1;
        KeepCaretLineInList();
        FCaretCol = LineLength(FCaretLine);
        break;
    case VK_HOME:
        if (flags & ssCtrl) FCaretLine = 0;
        FCaretCol = 0;
        break;
    // The four arrows may step outside the line or the text, for instance to column -1; the part
    // that brings the caret back below turns that into the neighbouring line.
    case VK_LEFT: FCaretCol = Wrap(static_cast<int64_t>(FCaretCol) - 1); break;
    case VK_UP: FCaretLine = Wrap(static_cast<int64_t>(FCaretLine) - 1); break;
    case VK_RIGHT: FCaretCol = Wrap(static_cast<int64_t>(FCaretCol) + 1); break;
    case VK_DOWN: FCaretLine = Wrap(static_cast<int64_t>(FCaretLine) + 1); break;
    case VK_DELETE:
        if (FSelLength > 0) {
            if (!(flags & ssShift)) SetSelText("");  // with Shift the cut below removes it
        } else {
            KeepCaretLineInList();
            if (LineLength(FCaretLine) > FCaretCol) {
                RemoveChar(FCaretLine, FCaretCol);
            } else if (FCaretLine + 1 < LineCount()) {
                JoinWithNextLine(FCaretLine);
            } else {
                return;
            }
        }
        break;
    default:
        break;
    }

    // Ctrl commands: the Ctrl+Alt characters, then copy, paste and cut.
    auto paste = [this] {
        if (Clipboard()->HasFormat(CF_TEXT)) SetSelText(Clipboard()->AsText());
    };
    auto cut = [this] {
        Clipboard()->SetTextBuf(GetSelText().c_str());
        SetSelText("");
    };
    if (flags & ssCtrl) {
        if (flags & ssAlt) {
            const int ch = CtrlAltChar(key);
            if (ch >= 0) SetSelText(AnsiString(1, static_cast<char>(ch)));
        }
        if (key == 'C')
            Clipboard()->SetTextBuf(GetSelText().c_str());
        else if (key == 'V')
            paste();
        else if (key == 'X')
            cut();
    }
    // Shift commands.
    if (flags & ssShift) {
        if (key == VK_INSERT)
            paste();
        else if (key == VK_DELETE)
            cut();
    }

    // Bring the caret back into the text.
    const int count = LineCount();
    if (FCaretLine > count - 1) FCaretLine = count - 1;
    if (FCaretLine < 0) FCaretLine = 0;
    if (LineLength(FCaretLine) < FCaretCol) {
        // Up and Down onto a shorter line stop at its end. Right from the end of a line instead
        // goes on to the start of the next: in "ab" followed by "cde", column 3 of the first line
        // becomes column 0 of the second.
        if (key == VK_UP || key == VK_DOWN) {
            FCaretCol = LineLength(FCaretLine);
        } else if (FCaretLine + 1 < count) {
            ++FCaretLine;
            FCaretCol = 0;
        } else {
            FCaretCol = LineLength(FCaretLine);
            return;
        }
    }
    if (FCaretCol < 0) {
        if (FCaretLine > 0) {
            // Left from column 0 arrives here with -1 and goes to the end of the line above.
            --FCaretLine;
            FCaretCol = LineLength(FCaretLine);
        } else {
            FCaretLine = 0;
            FCaretCol = 0;
            return;
        }
    }

    // The selection follows the cursor keys.
    if (key >= VK_END && key <= VK_DOWN) {
        const int n = CaretToIndex(FCaretCol, FCaretLine);
        const bool backwards = (FState & ksBackwards) != 0;
        auto setBackwards = [this](bool on) {
            if (on)
                FState |= ksBackwards;
            else
                FState &= static_cast<uint8_t>(~ksBackwards);
        };
        // The start follows the caret; the fixed end stays.
        auto startFollows = [this, n] {
            // The length must be worked out before the start is overwritten. With start 4, length
            // 6 and the caret now at 2, the length becomes 8 and the end stays at 10.
            FSelLength = Wrap(static_cast<int64_t>(FSelLength) + FSelStart - n);
            FSelStart = n;
        };
        if (!(flags & ssShift)) {
            FSelStart = n;
            FSelLength = 0;
            setBackwards(false);
        } else if (FSelLength == 0) {
            // The old position can still be converted now, since the keys that get here move the
            // caret without changing the text.
            const int oldIndex = CaretToIndex(old.X, old.Y);
            switch (key) {
            case VK_END: FSelStart = oldIndex; FSelLength = Wrap(static_cast<int64_t>(n) - oldIndex); setBackwards(false); break;
            case VK_HOME: FSelStart = n; FSelLength = Wrap(static_cast<int64_t>(oldIndex) - n); setBackwards(true); break;
            case VK_LEFT: FSelStart = n; FSelLength = 1; setBackwards(true); break;
            case VK_UP: FSelStart = n; FSelLength = Wrap(static_cast<int64_t>(oldIndex) - n); setBackwards(true); break;
            case VK_RIGHT: FSelStart = Wrap(static_cast<int64_t>(n) - 1); FSelLength = 1; setBackwards(false); break;
            case VK_DOWN: FSelStart = oldIndex; FSelLength = Wrap(static_cast<int64_t>(n) - oldIndex); setBackwards(false); break;
            default: break;
            }
        } else if ((key == VK_HOME || key == VK_END) && !backwards) {
            // The caret at the end: passing the start reverses the selection there.
            const int64_t d = static_cast<int64_t>(n) - FSelStart;
            if (d < 0) {
                // A selection from 10 to 14 with the caret moved to 6 by Home turns into start 6
                // and length 4: the former start, 10, is now the fixed end.
                FSelStart = n;
                FSelLength = Wrap(-d);
                setBackwards(true);
            } else {
                FSelLength = Wrap(d);
            }
        } else if (key == VK_END && GetSelText().find('\r') == AnsiString::npos) {
            // The caret at the start has passed the fixed end on the same line.
            const int fixed = Wrap(static_cast<int64_t>(FSelStart) + FSelLength);
            // With a backwards selection from 4 to 8 and the line ending at 12, End gives start 8
            // and length 4, and the caret is at the end again.
            FSelStart = fixed;
            FSelLength = Wrap(static_cast<int64_t>(n) - fixed);
            setBackwards(false);
        } else if (backwards) {
            startFollows();  // End included when the fixed end lies on a later line
        } else {
            FSelLength = Wrap(static_cast<int64_t>(n) - FSelStart);
        }
    }

    // The ranges come first because ScrollCaretIntoView reads its limits from the bars, and the
    // edit may have changed the number or the width of the lines.
    CaretAction(caUpdateScrollRanges, 0, 0);
    ScrollCaretIntoView();
    Refresh();
}
