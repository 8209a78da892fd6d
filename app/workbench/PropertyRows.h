// The property list's rows: an element's fields (or the document's facts) as value list entries,
// and a row's committed value applied back to the element.
#pragma once

#include <string>
#include <vector>

#include "components/designer/kivcontrols.h"
#include "components/valuelist/kivvalues.h"

enum class TPropertyRow { Kind, X, Y, Width, Height, Index, Text, Enabled, Min, Max, File, Elements, Saved };

struct TPropertyRows {
    std::vector<TPropertyRow> Rows;   // what each entry of Items shows
    TkivValueArray Items;
};

// "Kind" (read only), "X:", "Y:", "B:", "H:", "Nr:" (read only), "Text:", "Enabled", and for a
// spin edit "Min:" and "Max:".
TPropertyRows ElementRows(const TKivControl& element);
// With nothing selected: "File", "Elements" and "Saved" (whether the file holds the design as it
// stands), all read only.
TPropertyRows DocumentRows(const std::string& fileName, int elementCount, bool saved);

// What the row shows of the element. A text longer than an entry holds shows its first 100
// characters.
AnsiString RowValue(const TKivControl& element, TPropertyRow row);
// Applies a row's committed value. A value equal to what the row shows changes nothing, so a
// text longer than the row merely passing through it stays whole; any other value is the
// element's new field. Answers whether the element changed.
bool ApplyRow(TKivControl& element, TPropertyRow row, const AnsiString& value);
