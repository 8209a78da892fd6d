// The system colour table with its classic defaults, and the names of colours.
#include "platform/base/SysColors.h"

#include <array>

#include "platform/base/CodePage.h"

namespace {

// Keeps a changeable table of system colours and translates between colours and their identifiers.
// Reads, writes and resets go through one table shared by the whole process, which starts as a
// copy of the constant defaults. A TColor is either a plain colour or a reference into that table;
// ColorToRGB resolves the reference at the time of the call, so a later SetSysColor shows only
// when the colour is resolved again. The name functions search a separate fixed list and never
// consult the table.
constexpr std::array<COLORREF, COLOR_COUNT> kDefaults = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
};

// The table is created on first use, so code that runs during static initialisation elsewhere can
// already call in here. The reference returned is to the live table, which is how the setters
// change it.
std::array<COLORREF, COLOR_COUNT>& Table() {
    static std::array<COLORREF, COLOR_COUNT> table = kDefaults;
    return table;
}

struct TColorName {
    TColor Value;
    const char* Name;
};

// Both lookups scan this from the top and stop at the first match, so if two entries had equal
// values, ColorToIdent would give the name listed first.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
};

}  // namespace

COLORREF GetSysColor(int index) {
    // An index outside the table yields 0, which is also the value of black, so a caller cannot
    // tell the two apart.
    if (index < 0 || index >= COLOR_COUNT)
        return 0;
    return Table()[static_cast<size_t>(index)];
}

void SetSysColor(int index, COLORREF rgb) {
    // The mask keeps the three colour bytes and clears the top one, so an entry is always a plain
    // RGB value. An index out of range is ignored.
    if (index >= 0 && index < COLOR_COUNT)
        Table()[static_cast<size_t>(index)] = rgb & 0xFFFFFF;
}

void ResetSysColors() { Table() = kDefaults; }

COLORREF ColorToRGB(TColor color) {
    // The low byte of a reference is the table index; one past the table's end resolves to 0
    // through GetSysColor. Other values come back unchanged.
    if (IsSysColorRef(color))
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}

// ASCII case does not matter, so "CLBTNFACE" finds clBtnFace. When no name matches, `color` keeps
// its previous value.
bool IdentToColor(std::string_view ident, TColor& color) {
    for (const TColorName& c : kColorNames)
        if (SameText(ident, c.Name)) {
            color = c.Value;
            return true;
        }
    return false;
}

// Compares the value as given, without resolving references, so clBtnFace gives its own name
// whatever colour the table holds for it. A colour without a name gives nullptr, which callers
// must check; other results point to string literals and need no freeing.
const char* ColorToIdent(TColor color) {
    for (const TColorName& c : kColorNames)
        if (c.Value == color)
            return c.Name;
    return nullptr;
}
