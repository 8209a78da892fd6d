// TKivColor: a self-drawn, editable text control that keeps its own lines and paints them with six
// fonts (comments, strings, numbers, keywords, symbols, plain words); and its drawing helpers.
#pragma once

#include <memory>
#include <string_view>

#include "components/highlight/HighlightPainter.h"
#include "components/highlight/HighlightScanner.h"
#include "components/highlight/LineStore.h"
#include "platform/base/Api.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

KIV_API_BEGIN

/// Codes of TKivColor::CaretAction; the others (0, 4, 6, ...) do nothing.
enum TCaretActionCode : int {
    caHideCaret = 1,
    caShowCaret = 2,
    caMeasureLineHeight = 3,
    caKeyDown = 5,
    caMouseDown = 7,
    caUpdateScrollRanges = 8,
};

/// Bits of TKivColor's FState.
enum : uint8_t {
    ksPainting = 1 << 0,   ///< PaintLines is running
    ksKeyHeld = 1 << 2,    ///< a key is down (auto-repeat): the caret is moved, not created anew
    ksBackwards = 1 << 3,  ///< the caret sits at the selection's start, the fixed end is its end
};

class TKivColor : public TCustomControl {
    KIV_DECLARE_CLASS(TKivColor)
public:
    explicit TKivColor(TComponent* AOwner);
    ~TKivColor() override;

    void WndProc(TMessage& msg) override;
    void Dispatch(TMessage& msg) override;

    /// The action dispatcher (codes above).
    void CaretAction(int code, int param, int keyData);
    /// Rebuilds FDelimiters: FSymbols less the quote character and every character of the markers.
    void UpdateDelimiters();

    void PaintLines();

    /// Scrolling.
    void SetScrollRange(int bar, int maximum);
    int GetScrollMax(int bar);
    void ScrollCaretIntoView();
    int VScroll() const { return FVScroll; }
    int HScroll() const { return FHScroll; }
    void SetVScroll(int position);
    void SetHScroll(int position);

    /// Text positions and the selection.
    void IndexToCaret(int index, TPoint& caret) const;
    int CaretToIndex(int column, int line) const;
    AnsiString GetSelText() const;
    void SetSelText(const AnsiString& value);

    /// The lines and keywords themselves, for whoever replaces their contents. Lines hold no CR or
    /// LF; the list holds at least one line (an emptied list counts as one empty line).
    TLineStore* Lines() const { return FLines.get(); }
    TStringList* KeyWords() const { return FKeyWords.get(); }
    /// Replaces every line by a copy of `source`'s (one empty line if it has none) and brings the
    /// caret line into the new text; the column is kept. Nothing is repainted.
    void AssignLines(const TStrings& source);
    /// Replaces the keywords by `source`'s lines (kept sorted, duplicates ignoring case dropped).
    void AssignKeyWords(const TStrings& source);

    /// The state a person sees: caret, selection and flags.
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    int SelAnchor() const { return FSelAnchor; }
    void SetSelection(int start, int length) { FSelStart = start; FSelLength = length; }
    int CaretCol() const { return FCaretCol; }
    int CaretLine() const { return FCaretLine; }
    void SetCaret(int column, int line) { FCaretCol = column; FCaretLine = line; }
    int LineHeight() const { return FLineHeight; }
    uint8_t State() const { return FState; }

    /// Character sets and markers; changing them rebuilds the delimiters.
    const TCharSet& Symbols() const { return FSymbols; }
    const TCharSet& Delimiters() const { return FDelimiters; }
    void SetSymbols(const TCharSet& symbols);
    const AnsiString& LineComment() const { return FLineComment; }
    void SetLineComment(const AnsiString& marker);
    void SetBlockMarkers1(const AnsiString& open, const AnsiString& close);
    void SetBlockMarkers2(const AnsiString& open, const AnsiString& close);
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char quote);
    /// The scanner's view of the character sets, markers and keyword list.
    THighlightSyntax Syntax() const;

    TFont* CommentFont() const { return FCommentFont.get(); }
    TFont* StandardFont() const { return FStandardFont.get(); }
    TFont* KeywordFont() const { return FKeywordFont.get(); }
    TFont* StringFont() const { return FStringFont.get(); }
    TFont* IntegerFont() const { return FIntegerFont.get(); }
    TFont* SymbolFont() const { return FSymbolFont.get(); }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void WMScroll(TMessage& msg, int bar);
    void KeyDownAction(int key, int keyData);
    void MouseDownAction(int param);
    void DragStep(LPARAM lParam);
    void WheelStep(WPARAM wParam);
    /// The line store's own operations: every read and change of the lines goes through these.
    int LineCount() const { return FLines->Count(); }
    int LineLength(int line) const { return FLines->LineLength(line); }
    void EnsureOneLine();
    /// Removes the character at `column` of `line`; nothing when the column lies outside the line.
    void RemoveChar(int line, int column);
    void JoinWithNextLine(int line);
    /// Replaces the joined text's bytes [from, to), clipped to the text, and splits the result into
    /// lines again.
    void ReplaceRange(int64_t from, int64_t to, std::string_view text);
    /// Canvas width of the widest line. Each byte's advance in the canvas font is measured once per
    /// font; a line's width is the sum of its bytes' advances, as the canvas measures it.
    int WidestLineWidth();
    /// A caret line outside the list is brought into the text: below the last line it goes to the
    /// end of the text, above the first line onto the first line.
    void KeepCaretLineInList();
    /// The scan state at the start of `line` with every line above it not drawn.
    TScanState StateBeforeLine(const THighlightSyntax& syntax, int line) const;
    int CellWidth();   ///< width of "W" in the canvas font
    int StepWidth();   ///< width of "M" in the canvas font
    bool WindowExists() const;
    /// The position of a scroll bar alone (the field is the caller's), redrawn; nothing without a window.
    void SetBarPosition(int bar, int position);

    int FSelStart = 0;
    int FSelLength = 0;
    int FSelAnchor = 0;
    std::unique_ptr<TStringList> FKeyWords;
    mutable TKeywordMatcher FKeywordMatcher;
    std::unique_ptr<TLineStore> FLines;
    TCharSet FSymbols;
    TCharSet FDelimiters;
    int FCaretCol = 0;
    int FCaretLine = 0;
    int FLineHeight = 0;
    AnsiString FLineComment;
    AnsiString FBlockOpen1;
    AnsiString FBlockClose1;
    AnsiString FBlockOpen2;
    AnsiString FBlockClose2;
    char FQuoteChar = '\'';
    uint8_t FState = 0;
    std::unique_ptr<TFont> FCommentFont;
    std::unique_ptr<TFont> FStandardFont;
    std::unique_ptr<TFont> FKeywordFont;
    std::unique_ptr<TFont> FStringFont;
    std::unique_ptr<TFont> FIntegerFont;
    std::unique_ptr<TFont> FSymbolFont;
    int FVScroll = 0;
    int FHScroll = 0;

    /// The canvas font the advances were measured in, its advances, and the stamp under which the
    /// line store remembers widths measured with them.
    AnsiString FAdvancesName;
    int FAdvancesHeight = 0;
    TFontStyles FAdvancesStyle = 0;
    bool FAdvancesMeasured = false;
    TFontAdvances FAdvances;
    THighlightBuffer FBuffer;   ///< the painter's off-screen picture
    uint64_t FWidthStamp = 0;
    /// The stamp under which the line store remembers what lines above the view do to the block
    /// flag; renewed whenever the markers may have changed.
    uint64_t FEffectStamp = 0;
};

/// The default symbol set: the characters that end a word.
TCharSet DefaultKivSymbols();

KIV_API_END
