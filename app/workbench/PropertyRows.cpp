// The property list's rows for an element or the document, and edits applied back.
#include "app/workbench/PropertyRows.h"

#include <type_traits>

#include "platform/base/NumberText.h"

namespace {

// Shows an element's fields, or facts about the document, as value list entries, and writes a
// committed entry back to its field. ElementRows walks kElementRows and asks RowValue for each
// text; ApplyRow goes the other way and compares with RowValue first. Both directions find integer
// fields through IntegerField, so a row is read from and written to the same place. Nothing is
// kept between calls.
TkivValue Entry(const char* name, TkivValueFlags flags, const AnsiString& value) {
    TkivValue v;
    v.Name = name;
    v.Flags = flags;
    v.Value = value;
    return v;
}

struct TRowInfo {
    TPropertyRow Row;
    const char* Name;
    TkivValueFlags Flags;   // 0: read only
};

// The order here is the order shown. ApplyRow does not look at the flags; it refuses the rows with
// 0 because they have neither a case there nor an integer field.
constexpr TRowInfo kElementRows[] = {
    {TPropertyRow::Kind, "Kind", 0},           {TPropertyRow::X, "X:", vfInteger},
    {TPropertyRow::Y, "Y:", vfInteger},        {TPropertyRow::Width, "B:", vfInteger},
    {TPropertyRow::Height, "H:", vfInteger},   {TPropertyRow::Index, "Nr:", 0},
    {TPropertyRow::Text, "Text:", vfText},     {TPropertyRow::Enabled, "Enabled", vfBoolean},
    {TPropertyRow::Min, "Min:", vfInteger},    {TPropertyRow::Max, "Max:", vfInteger},
};

// The integer field a row edits, or nullptr; const for a const element.
template <class E>
auto IntegerField(E& e, TPropertyRow row) -> decltype(&e.FLeft) {
    // Null unless the element is a spin edit, so Min and Max have no field on other kinds.
    auto* spin = dynamic_cast<std::conditional_t<std::is_const_v<E>, const TKivSpinEdit, TKivSpinEdit>*>(&e);
    switch (row) {
    case TPropertyRow::X: return &e.FLeft;
    case TPropertyRow::Y: return &e.FTop;
    case TPropertyRow::Width: return &e.FWidth;
    case TPropertyRow::Height: return &e.FHeight;
    case TPropertyRow::Min: return spin ? &spin->FMin : nullptr;
    case TPropertyRow::Max: return spin ? &spin->FMax : nullptr;
    default: return nullptr;
    }
}

}  // namespace

TPropertyRows ElementRows(const TKivControl& element) {
    const bool spin = dynamic_cast<const TKivSpinEdit*>(&element) != nullptr;
    TPropertyRows rows;
    for (const TRowInfo& info : kElementRows) {
        if (!spin && (info.Row == TPropertyRow::Min || info.Row == TPropertyRow::Max))
            continue;
        // Pushed in pairs, because the form finds the row for a list index through Rows.
        rows.Rows.push_back(info.Row);
        rows.Items.push_back(Entry(info.Name, info.Flags, RowValue(element, info.Row)));
    }
    return rows;
}

TPropertyRows DocumentRows(const std::string& fileName, int elementCount, bool saved) {
    TPropertyRows rows;
    rows.Rows = {TPropertyRow::File, TPropertyRow::Elements, TPropertyRow::Saved};
    rows.Items = {Entry("File", 0, fileName), Entry("Elements", 0, IntToStr(elementCount)),
                  Entry("Saved", 0, saved ? "yes" : "no: Ctrl+S saves")};
    return rows;
}

AnsiString RowValue(const TKivControl& element, TPropertyRow row) {
    switch (row) {
    case TPropertyRow::Kind: return element.ClassName();
    case TPropertyRow::Index: return IntToStr(element.FIndex);
    case TPropertyRow::Text: return element.FText.substr(0, TkivText::Capacity);
    case TPropertyRow::Enabled: return BoolToValue(element.FEnabled);
    default:
        if (const int32_t* field = IntegerField(element, row))
            return IntToStr(*field);
        return "";
    }
}

bool ApplyRow(TKivControl& element, TPropertyRow row, const AnsiString& value) {
    // Has to come before the Text case, which would assign the shown part alone: with 150
    // characters stored and the first 100 shown, leaving the row untouched keeps the other 50.
    if (value == RowValue(element, row))
        return false;
    switch (row) {
    case TPropertyRow::Text:
        element.FText = value;
        return true;
    case TPropertyRow::Enabled:
        element.FEnabled = ValueToBool(value, element.FEnabled);
        return true;
    default:
        if (int32_t* field = IntegerField(element, row)) {
            int32_t v = 0;
            // Text that does not read as an integer leaves the field alone, and so does another
            // spelling of the same number.
            if (!TryValueToInt(value, v) || v == *field)
                return false;
            *field = v;
            return true;
        }
        return false;   // read-only rows
    }
}
