// Colour schemes for the six fonts of the highlighting controls, and a default one to start from.
#pragma once

#include "platform/base/Api.h"
#include "platform/base/Types.h"
#include "platform/controls/Graphics.h"

KIV_API_BEGIN

class TKivColor;
class TKivColorMemo;

/// How one kind of text looks in a scheme: a colour and font styles (fsBold, fsItalic, ...).
/// The face and the size stay the control's own.
struct TKivTextStyle {
    TColor Color = clBlack;  ///< An RGB colour or a system colour such as clWindowText.
    TFontStyles Style = 0;   ///< A combination of TFontStyle flags.
};

/// The looks of the six kinds of text the highlighting controls tell apart.
struct TKivColorScheme {
    TKivTextStyle Comment;   ///< Line and block comments.
    TKivTextStyle Standard;  ///< Words that are no keyword.
    TKivTextStyle Keyword;   ///< Words of the keyword list.
    TKivTextStyle String;    ///< Quoted strings.
    TKivTextStyle Integer;   ///< Numbers.
    TKivTextStyle Symbol;    ///< Characters of the symbol set.
};

/// A scheme to start from: keywords bold navy, comments grey italic, strings maroon, numbers
/// blue, symbols and other words black. The controls do not use it unless it is applied.
TKivColorScheme DefaultKivColorScheme();

/// Sets the colour and style of each of the control's six fonts from the scheme and repaints
/// the control when it is next painted. Face and size are kept.
void ApplyColorScheme(TKivColor& control, const TKivColorScheme& scheme = DefaultKivColorScheme());
/// Sets the colour and style of each of the memo's six fonts from the scheme and repaints the
/// memo when it is next painted. Face and size are kept.
void ApplyColorScheme(TKivColorMemo& memo, const TKivColorScheme& scheme = DefaultKivColorScheme());

KIV_API_END
