// TKivColorMemo: the standard memo with its text painted over in the highlighting control's styles;
// the memo itself keeps text, caret, selection, scrolling and undo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/highlight/HighlightPainter.h"
#include "components/highlight/HighlightScanner.h"
#include "platform/base/Api.h"
#include "platform/classes/Strings.h"
#include "platform/controls/stdctrls/StdCtrls.h"

KIV_API_BEGIN

/// Repaint modes of TKivColorMemo::PaintHighlighted.
enum : int {
    hpWhole = 0,   ///< every visible line
    hpBand = 1,    ///< the caret's row and two rows on either side of it, where they are on screen
};

class TKivColorMemo : public TMemo {
    KIV_DECLARE_CLASS(TKivColorMemo)
public:
    explicit TKivColorMemo(TComponent* AOwner);
    ~TKivColorMemo() override;

    void WndProc(TMessage& msg) override;
    /// Paints the text highlighted over what the memo painted (modes above): every character where
    /// the memo lays it out, wrapped rows and tab stops included. Nothing happens while a paint is
    /// running or before the memo has a window. The picture is kept, and a paint draws again only
    /// the rows where something changed; the picture is the one drawing everything gives.
    void PaintHighlighted(int mode);
    /// Rebuilds FDelimiters: FSymbols less the quote character and every character of the markers.
    void UpdateDelimiters();

    /// Keywords: searched from the first entry, ignoring case; duplicates are kept.
    TStringList* KeyWords() const { return FKeyWords.get(); }
    void SetKeyWords(TStrings* value);           ///< copies the lines; nil is ignored
    TFont* KommentarFont() const { return FKommentarFont.get(); }
    TFont* StandardFont() const { return FStandardFont.get(); }
    TFont* KeywordFont() const { return FKeywordFont.get(); }
    TFont* StringFont() const { return FStringFont.get(); }
    TFont* INtegerFont() const { return FINtegerFont.get(); }
    TFont* SymboFont() const { return FSymboFont.get(); }
    /// Each copies the given font's attributes; nothing is repainted.
    void SetKommentarFont(TFont* value) { FKommentarFont->Assign(value); }
    void SetStandardFont(TFont* value) { FStandardFont->Assign(value); }
    void SetKeywordFont(TFont* value) { FKeywordFont->Assign(value); }
    void SetStringFont(TFont* value) { FStringFont->Assign(value); }
    void SetINtegerFont(TFont* value) { FINtegerFont->Assign(value); }
    void SetSymboFont(TFont* value) { FSymboFont->Assign(value); }
    bool Highlighing() const { return FHighlighing; }
    void SetHighlighing(bool value);             ///< repaints at once

    const TCharSet& Symbols() const { return FSymbols; }
    const TCharSet& Delimiters() const { return FDelimiters; }
    bool Painting() const { return FPainting; }
    /// The scanner's view of the character sets, markers and keyword list.
    THighlightSyntax Syntax() const;
    /// The scan state at the start of `line` with every line above it not drawn, as the literal
    /// walk StateBeforeLine gives it; the block flags after the lines are kept from paint to paint
    /// and dropped from the first line a change of the text touches.
    TScanState StateBeforeLine(const THighlightSyntax& syntax, int line) const;
    /// For differential tests: every paint composed afresh, after the memo's own, as the plain
    /// algorithm has it, rather than drawing again only what changed over the kept picture.
    void SetLiteralPainting(bool literal);

protected:
    void Loaded() override;
    void Paint() override;
    void DoTextChanged(const TTextChange& change) override;

private:
    std::unique_ptr<TStringList> FKeyWords;
    mutable TKeywordMatcher FKeywordMatcher;
    TCharSet FSymbols;
    TCharSet FDelimiters;
    bool FPainting = false;
    bool FHighlighing = true;
    AnsiString FLineComment;
    AnsiString FBlockOpen1;
    AnsiString FBlockClose1;
    AnsiString FBlockOpen2;
    AnsiString FBlockClose2;
    char FQuoteChar = '\'';
    std::unique_ptr<TFont> FKommentarFont;
    std::unique_ptr<TFont> FStandardFont;
    std::unique_ptr<TFont> FKeywordFont;
    std::unique_ptr<TFont> FStringFont;
    std::unique_ptr<TFont> FINtegerFont;
    std::unique_ptr<TFont> FSymboFont;
    /// What the picture's lines depend on besides the painting itself: keywords, font, wrapping.
    std::string PictureKey();
    /// The off-screen picture with what its lines were drawn from, kept from paint to paint.
    THighlightPicture FPicture;
    /// Scan states kept inside long lines about a kilobyte apart: a line drawn again is scanned
    /// from near the view.
    static constexpr int kCheckpointSpacing = 1024;
    TScanCheckpoints FCheckpoints;
    bool FLiteralPainting = false;
    /// A paint message is being handled whose highlighted picture will cover the memo's own.
    bool FOverlayCovers = false;
    /// The block flag after each line, valid for lines [0, FBlockValid); a bit a line.
    mutable std::vector<bool> FBlockAfter;
    mutable int FBlockValid = 0;
};

/// The memo's default symbol set: the highlighting control's without code 180.
TCharSet DefaultKivMemoSymbols();

KIV_API_END
