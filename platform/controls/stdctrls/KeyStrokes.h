// The editor control's keystroke table: commands, their key bindings, and their text form.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

KIV_API_BEGIN

// Editor commands. Selecting variants (ecSel...) extend the selection as they move the caret.
enum TmwEditorCommand : int {
    ecNone = 0,
    ecLeft, ecSelLeft, ecRight, ecSelRight, ecUp, ecSelUp, ecDown, ecSelDown,
    ecWordLeft, ecSelWordLeft, ecWordRight, ecSelWordRight,
    ecLineStart, ecSelLineStart, ecLineEnd, ecSelLineEnd,
    ecPageUp, ecSelPageUp, ecPageDown, ecSelPageDown,
    ecPageTop, ecSelPageTop, ecPageBottom, ecSelPageBottom,
    ecEditorTop, ecSelEditorTop, ecEditorBottom, ecSelEditorBottom,
    ecScrollUp, ecScrollDown,
    ecDeleteLastChar, ecDeleteChar, ecDeleteWord, ecDeleteLastWord, ecDeleteLine, ecDeleteEOL,
    ecLineBreak, ecInsertLine, ecTab, ecShiftTab, ecBlockIndent, ecBlockUnindent, ecToggleMode,
    ecUndo, ecRedo, ecCopy, ecCut, ecPaste, ecSelectAll, ecSelWord, ecMatchBracket, ecContextHelp,
    ecGotoMarker0, ecGotoMarker1, ecGotoMarker2, ecGotoMarker3, ecGotoMarker4,
    ecGotoMarker5, ecGotoMarker6, ecGotoMarker7, ecGotoMarker8, ecGotoMarker9,
    ecSetMarker0, ecSetMarker1, ecSetMarker2, ecSetMarker3, ecSetMarker4,
    ecSetMarker5, ecSetMarker6, ecSetMarker7, ecSetMarker8, ecSetMarker9,
    ecCommandCount
};

struct TmwKeyStroke {
    int Command = ecNone;
    WORD Key = 0;
    TShiftState Shift = 0;     // ssShift, ssCtrl, ssAlt only
    friend bool operator==(const TmwKeyStroke&, const TmwKeyStroke&) = default;
};

// "ecUp"; nullptr for a number that is no command.
const char* EditorCommandName(int command);
bool EditorCommandFromName(std::string_view name, int& command);   // ignores letter case

// "Shift+Ctrl+Left", "Alt+Backspace", "F1", "$BA" for a key without a name.
AnsiString ShortCutText(WORD key, TShiftState shift);
bool TextToShortCut(std::string_view text, WORD& key, TShiftState& shift);  // ignores case and blanks

// "ecSelUp=Shift+Up"
AnsiString KeyStrokeText(const TmwKeyStroke& stroke);
bool ParseKeyStroke(std::string_view text, TmwKeyStroke& stroke);

// The table a new editor starts with: 79 bindings.
const std::vector<TmwKeyStroke>& DefaultKeyStrokes();

// The keystroke table, seen as a list of "command=shortcut" strings so that a form description
// stores it as a string list. Adding or putting a string that does not parse, or a shortcut that
// is bound already, raises EConvertError.
class TmwKeyStrokes : public TStrings {
    KIV_DECLARE_CLASS(TmwKeyStrokes)
public:
    TmwKeyStrokes();                             // the default table
    int Count() const override { return static_cast<int>(FItems.size()); }
    AnsiString Get(int index) const override;
    void Put(int index, const AnsiString& s) override;
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;

    const TmwKeyStroke& Item(int index) const;
    const std::vector<TmwKeyStroke>& Items() const { return FItems; }
    void SetItems(const std::vector<TmwKeyStroke>& items);   // raises EConvertError on a repeated shortcut
    void ResetDefaults() { SetItems(DefaultKeyStrokes()); }
    int FindKey(WORD key, TShiftState shift) const;          // index, or -1
    int FindCommand(int command) const;                      // first binding, or -1

private:
    TmwKeyStroke Parse(const AnsiString& s, int ignoreIndex) const;
    void CheckIndex(int index, bool allowEnd) const;
    std::vector<TmwKeyStroke> FItems;
};

KIV_API_END
