// Colour schemes applied to the fonts of TKivColor and TKivColorMemo.
#include "components/highlight/ColorScheme.h"

#include "components/highlight/KivColor.h"
#include "components/highlight/KivColorMemo.h"

namespace {

// Changes the font in place and overwrites its whole style set: a bold font given a style of 0
// ends up plain, not still bold.
void Apply(TFont* font, const TKivTextStyle& style) {
    font->SetColor(style.Color);
    font->SetStyle(style.Style);
}

}  // namespace

TKivColorScheme DefaultKivColorScheme() {
    TKivColorScheme scheme;
    // Each pair is colour first, then style flags, in the member order of TKivTextStyle.
    scheme.Comment = {clGray, fsItalic};
    scheme.Standard = {clBlack, 0};
    scheme.Keyword = {clNavy, fsBold};
    scheme.String = {clMaroon, 0};
    scheme.Integer = {clBlue, 0};
    scheme.Symbol = {clBlack, 0};
    return scheme;
}

// The pairing of font and field is written out here and again in the memo's overload, so a new
// kind of text needs a line in both.
void ApplyColorScheme(TKivColor& control, const TKivColorScheme& scheme) {
    Apply(control.CommentFont(), scheme.Comment);
    Apply(control.StandardFont(), scheme.Standard);
    Apply(control.KeywordFont(), scheme.Keyword);
    Apply(control.StringFont(), scheme.String);
    Apply(control.IntegerFont(), scheme.Integer);
    Apply(control.SymbolFont(), scheme.Symbol);
    control.Invalidate();
}

void ApplyColorScheme(TKivColorMemo& memo, const TKivColorScheme& scheme) {
    // The memo spells some font accessors differently from the control, so the two overloads
    // cannot share one body as they stand.
    Apply(memo.KommentarFont(), scheme.Comment);
    Apply(memo.StandardFont(), scheme.Standard);
    Apply(memo.KeywordFont(), scheme.Keyword);
    Apply(memo.StringFont(), scheme.String);
    Apply(memo.INtegerFont(), scheme.Integer);
    Apply(memo.SymboFont(), scheme.Symbol);
    memo.Invalidate();
}
