// The editor control's keystroke table: commands, their key bindings, and their text form.
#include "platform/controls/stdctrls/KeyStrokes.h"

#include <cstdio>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/base/Excerpt.h"
#include "platform/classes/ClassInfo.h"

// Turns editor key bindings into "command=shortcut" text and back, and keeps an editable list of
// them. Two constant tables serve both directions: writing looks up the name for a number, parsing
// searches for the name to get the number. ParseKeyStroke splits the text at '=' and hands the
// halves to EditorCommandFromName and TextToShortCut, which store a result only on success. The
// list adds the rule that a shortcut is bound once; Put, Insert and SetItems check it before they
// touch FItems and call Changed() after.
KIV_IMPLEMENT_CLASS(TmwKeyStrokes, TStrings)

namespace {

// Indexed by command number, so the order must match TmwEditorCommand exactly. One name too many
// fails to compile, but one too few leaves a null pointer in the last slot.
const char* const CommandNames[ecCommandCount] = {
    "ecNone",
    "ecLeft", "ecSelLeft", "ecRight", "ecSelRight", "ecUp", "ecSelUp", "ecDown", "ecSelDown",
    "ecWordLeft", "ecSelWordLeft", "ecWordRight", "ecSelWordRight",
    "ecLineStart", "ecSelLineStart", "ecLineEnd", "ecSelLineEnd",
    "ecPageUp", "ecSelPageUp", "ecPageDown", "ecSelPageDown",
    "ecPageTop", "ecSelPageTop", "ecPageBottom", "ecSelPageBottom",
    "ecEditorTop", "ecSelEditorTop", "ecEditorBottom", "ecSelEditorBottom",
    "ecScrollUp", "ecScrollDown",
    "ecDeleteLastChar", "ecDeleteChar", "ecDeleteWord", "ecDeleteLastWord", "ecDeleteLine", "ecDeleteEOL",
    "ecLineBreak", "ecInsertLine", "ecTab", "ecShiftTab", "ecBlockIndent", "ecBlockUnindent", "ecToggleMode",
    "ecUndo", "ecRedo", "ecCopy", "ecCut", "ecPaste", "ecSelectAll", "ecSelWord", "ecMatchBracket", "ecContextHelp",
    "ecGotoMarker0", "ecGotoMarker1", "ecGotoMarker2", "ecGotoMarker3", "ecGotoMarker4",
    "ecGotoMarker5", "ecGotoMarker6", "ecGotoMarker7", "ecGotoMarker8", "ecGotoMarker9",
    "ecSetMarker0", "ecSetMarker1", "ecSetMarker2", "ecSetMarker3", "ecSetMarker4",
    "ecSetMarker5", "ecSetMarker6", "ecSetMarker7", "ecSetMarker8", "ecSetMarker9",
};

struct TKeyName {
    WORD Key;
    const char* Name;
};
// Letters and digits are missing here because their virtual key codes equal their ASCII
// characters; ShortCutText and KeyFromName handle them before they search this table.
const TKeyName KeyNames[] = {
    {VK_BACK, "Backspace"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PageUp"}, {VK_NEXT, "PageDown"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"},
    {VK_F1, "F1"}, {VK_F2, "F2"}, {VK_F3, "F3"}, {VK_F4, "F4"}, {VK_F5, "F5"}, {VK_F6, "F6"},
    {VK_F7, "F7"}, {VK_F8, "F8"}, {VK_F9, "F9"}, {VK_F10, "F10"}, {VK_F11, "F11"}, {VK_F12, "F12"},
};

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Tries a single letter or digit, then the name table, then a '$' code. `key` is left alone when
// nothing matches.
bool KeyFromName(std::string_view name, WORD& key) {
    if (name.size() == 1) {
        const unsigned char c = AnsiUpperChar(static_cast<unsigned char>(name[0]));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            key = c;
            return true;
        }
    }
    for (const TKeyName& k : KeyNames)
        if (SameText(name, k.Name)) {
            key = k.Key;
            return true;
        }
    // Reads back the form ShortCutText writes for a key without a name: "$BA" gives 11 * 16 + 10 =
    // 186. With two digits at most the value stays within 255, so the cast to WORD loses nothing.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == '$') {
        unsigned value = 0;
        for (char c : name.substr(1)) {
            const unsigned char u = AnsiUpperChar(static_cast<unsigned char>(c));
            if (u >= '0' && u <= '9')
                value = value * 16 + (u - '0');
            else if (u >= 'A' && u <= 'F')
                value = value * 16 + (u - 'A' + 10);
            else
                return false;
        }
        // Zero is the Key of an unset TmwKeyStroke, so "$0" and "$00" are refused.
        if (value == 0)
            return false;
        key = static_cast<WORD>(value);
        return true;
    }
    return false;
}

TmwKeyStroke Stroke(int command, WORD key, TShiftState shift = 0) { return {command, key, shift}; }

}  // namespace

const char* EditorCommandName(int command) {
    if (command < 0 || command >= ecCommandCount)
        return nullptr;
    return CommandNames[command];
}

bool EditorCommandFromName(std::string_view name, int& command) {
    name = Trim(name);
    // Starts at 1, so "ecNone" is refused and no parsed text can bind a key to it.
    for (int i = 1; i < ecCommandCount; ++i)
        if (SameText(name, CommandNames[i])) {
            command = i;
            return true;
        }
    return false;
}

// The modifiers come out in the fixed order Shift, Ctrl, Alt, whatever order the text was typed
// in; other bits of `shift` are ignored.
AnsiString ShortCutText(WORD key, TShiftState shift) {
    AnsiString s;
    if (shift & ssShift)
        s += "Shift+";
    if (shift & ssCtrl)
        s += "Ctrl+";
    if (shift & ssAlt)
        s += "Alt+";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        s += static_cast<char>(key);
        return s;
    }
    for (const TKeyName& k : KeyNames)
        if (k.Key == key)
            return s + k.Name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "$%02X", static_cast<unsigned>(key & 0xFF));
    return s + hex;
}

// Peels modifiers off the front at each '+' until the key name is left, so they may come in any
// order: "ctrl + Shift+Left" takes ssCtrl, then ssShift, and passes "Left" to KeyFromName.
bool TextToShortCut(std::string_view text, WORD& key, TShiftState& shift) {
    text = Trim(text);
    TShiftState modifiers = 0;
    for (;;) {
        const size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size())
            break;   // a lone "+" at the end would be the key itself; we name no such key
        const std::string_view part = Trim(text.substr(0, plus));
        TShiftState flag = 0;
        if (SameText(part, "Shift"))
            flag = ssShift;
        else if (SameText(part, "Ctrl"))
            flag = ssCtrl;
        else if (SameText(part, "Alt"))
            flag = ssAlt;
        // Refuses an unknown or empty part and a repeated modifier, so "+A" and "Ctrl+Ctrl+A" both
        // fail.
        if (flag == 0 || (modifiers & flag))
            return false;
        modifiers |= flag;
        text = Trim(text.substr(plus + 1));
    }
    WORD k = 0;
    if (!KeyFromName(text, k))
        return false;
    // Both outputs are set together at the end, so a failed parse leaves the caller's values as
    // they were.
    key = k;
    shift = modifiers;
    return true;
}

AnsiString KeyStrokeText(const TmwKeyStroke& stroke) {
    const char* name = EditorCommandName(stroke.Command);
    // A number outside the command table is written in decimal, so 500 on the Up key gives
    // "500=Up".
    AnsiString s = name ? name : std::to_string(stroke.Command);
    s += '=';
    s += ShortCutText(stroke.Key, stroke.Shift);
    return s;
}

bool ParseKeyStroke(std::string_view text, TmwKeyStroke& stroke) {
    // Blanks around the '=' do no harm, since both halves are trimmed by the functions that read
    // them.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return false;
    int command = ecNone;
    WORD key = 0;
    TShiftState shift = 0;
    if (!EditorCommandFromName(text.substr(0, eq), command) || !TextToShortCut(text.substr(eq + 1), key, shift))
        return false;
    stroke = {command, key, shift};
    return true;
}

// Built once, on the first call, and then shared. A shortcut may appear only once here, or
// ResetDefaults would raise in SetItems. A command may have several; the one listed first is what
// FindCommand finds, so ecUndo reports Ctrl+Z before Alt+Backspace.
const std::vector<TmwKeyStroke>& DefaultKeyStrokes() {
    static const std::vector<TmwKeyStroke> table = [] {
        const TShiftState S = ssShift, C = ssCtrl, A = ssAlt;
        std::vector<TmwKeyStroke> t = {
            // Moving the caret; with Shift the same move extends the selection.
            Stroke(ecLeft, VK_LEFT), Stroke(ecSelLeft, VK_LEFT, S),
            Stroke(ecRight, VK_RIGHT), Stroke(ecSelRight, VK_RIGHT, S),
            Stroke(ecUp, VK_UP), Stroke(ecSelUp, VK_UP, S),
            Stroke(ecDown, VK_DOWN), Stroke(ecSelDown, VK_DOWN, S),
            Stroke(ecWordLeft, VK_LEFT, C), Stroke(ecSelWordLeft, VK_LEFT, S | C),
            Stroke(ecWordRight, VK_RIGHT, C), Stroke(ecSelWordRight, VK_RIGHT, S | C),
            Stroke(ecLineStart, VK_HOME), Stroke(ecSelLineStart, VK_HOME, S),
            Stroke(ecLineEnd, VK_END), Stroke(ecSelLineEnd, VK_END, S),
            Stroke(ecPageUp, VK_PRIOR), Stroke(ecSelPageUp, VK_PRIOR, S),
            Stroke(ecPageDown, VK_NEXT), Stroke(ecSelPageDown, VK_NEXT, S),
            Stroke(ecPageTop, VK_PRIOR, C), Stroke(ecSelPageTop, VK_PRIOR, S | C),
            Stroke(ecPageBottom, VK_NEXT, C), Stroke(ecSelPageBottom, VK_NEXT, S | C),
            Stroke(ecEditorTop, VK_HOME, C), Stroke(ecSelEditorTop, VK_HOME, S | C),
            Stroke(ecEditorBottom, VK_END, C), Stroke(ecSelEditorBottom, VK_END, S | C),
            Stroke(ecScrollUp, VK_UP, C), Stroke(ecScrollDown, VK_DOWN, C),
            // Deleting.
            Stroke(ecDeleteLastChar, VK_BACK), Stroke(ecDeleteLastChar, VK_BACK, S),
            Stroke(ecDeleteChar, VK_DELETE), Stroke(ecDeleteWord, VK_DELETE, C),
            Stroke(ecDeleteLastWord, VK_BACK, C), Stroke(ecDeleteLine, 'Y', C), Stroke(ecDeleteEOL, 'Y', S | C),
            // Lines, indents, modes.
            Stroke(ecLineBreak, VK_RETURN), Stroke(ecLineBreak, VK_RETURN, S), Stroke(ecInsertLine, 'N', C),
            Stroke(ecTab, VK_TAB), Stroke(ecShiftTab, VK_TAB, S),
            Stroke(ecBlockIndent, 'I', S | C), Stroke(ecBlockUnindent, 'U', S | C), Stroke(ecToggleMode, VK_INSERT),
            // Undo and the clipboard.
            Stroke(ecUndo, 'Z', C), Stroke(ecUndo, VK_BACK, A), Stroke(ecRedo, 'Z', S | C), Stroke(ecRedo, VK_BACK, S | A),
            Stroke(ecCopy, 'C', C), Stroke(ecCopy, VK_INSERT, C), Stroke(ecCut, 'X', C), Stroke(ecCut, VK_DELETE, S),
            Stroke(ecPaste, 'V', C), Stroke(ecPaste, VK_INSERT, S),
            Stroke(ecSelectAll, 'A', C), Stroke(ecSelWord, 'W', S | C), Stroke(ecMatchBracket, 'B', S | C),
            Stroke(ecContextHelp, VK_F1),
        };
        // Bookmarks: Ctrl+digit jumps, Shift+Ctrl+digit sets.
        for (int i = 0; i < 10; ++i)
            t.push_back(Stroke(ecGotoMarker0 + i, static_cast<WORD>('0' + i), C));
        // Adding `i` works only while the ten marker commands stay consecutive in
        // TmwEditorCommand: i = 3 binds ecSetMarker3 to '3'.
        for (int i = 0; i < 10; ++i)
            t.push_back(Stroke(ecSetMarker0 + i, static_cast<WORD>('0' + i), S | C));
        return t;
    }();
    return table;
}

// Copies the shared default table, so editing this list leaves the defaults intact.
TmwKeyStrokes::TmwKeyStrokes() : FItems(DefaultKeyStrokes()) {}

// `allowEnd` admits index == Count(), which is a valid place to insert but not an item to read.
void TmwKeyStrokes::CheckIndex(int index, bool allowEnd) const {
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// `ignoreIndex` is the item about to be replaced: Put may keep its shortcut and change just the
// command. Insert passes -1, which matches no found index, so any existing binding counts as a
// clash.
TmwKeyStroke TmwKeyStrokes::Parse(const AnsiString& s, int ignoreIndex) const {
    TmwKeyStroke stroke;
    if (!ParseKeyStroke(s, stroke))
        throw EConvertError("'" + Excerpt(s) + "' is not a keystroke (expected command=shortcut, e.g. ecUp=Up)");
    // Looking at one match is enough, because the list holds a shortcut once.
    const int existing = FindKey(stroke.Key, stroke.Shift);
    if (existing >= 0 && existing != ignoreIndex)
        throw EConvertError("Shortcut " + ShortCutText(stroke.Key, stroke.Shift) + " is bound already");
    return stroke;
}

AnsiString TmwKeyStrokes::Get(int index) const { return KeyStrokeText(Item(index)); }

// The reference points into FItems and may dangle after the list changes.
const TmwKeyStroke& TmwKeyStrokes::Item(int index) const {
    CheckIndex(index, false);
    return FItems[static_cast<size_t>(index)];
}

void TmwKeyStrokes::Put(int index, const AnsiString& s) {
    CheckIndex(index, false);
    // If Parse raises, the item keeps its old binding and Changed() is not reached.
    FItems[static_cast<size_t>(index)] = Parse(s, index);
    Changed();
}

void TmwKeyStrokes::Insert(int index, const AnsiString& s) {
    CheckIndex(index, true);
    const TmwKeyStroke stroke = Parse(s, -1);
    FItems.insert(FItems.begin() + index, stroke);
    Changed();
}

void TmwKeyStrokes::Delete(int index) {
    CheckIndex(index, false);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TmwKeyStrokes::Clear() {
    FItems.clear();
    Changed();
}

// Compares each pair before assigning, so a repeated shortcut leaves the old table whole. The cost
// is quadratic but small: the 79 defaults take 79 * 78 / 2 = 3081 comparisons.
void TmwKeyStrokes::SetItems(const std::vector<TmwKeyStroke>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (items[i].Key == items[j].Key && items[i].Shift == items[j].Shift)
                throw EConvertError("Shortcut " + ShortCutText(items[i].Key, items[i].Shift) + " is bound already");
    FItems = items;
    Changed();
}

int TmwKeyStrokes::FindKey(WORD key, TShiftState shift) const {
    // Drops state bits such as ssDouble, which would otherwise keep a bound key from matching.
    shift &= ssShift | ssCtrl | ssAlt;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Key == key && FItems[i].Shift == shift)
            return static_cast<int>(i);
    return -1;
}

int TmwKeyStrokes::FindCommand(int command) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Command == command)
            return static_cast<int>(i);
    return -1;
}
