// The value list's entries, conversions, commit rule and row arithmetic.
#include "components/valuelist/kivvalues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "platform/base/FormatSettings.h"
#include "platform/base/NumberText.h"

// Turns entry text into booleans, floats and integers and back, commits the editor's text by an
// entry's kind flags, and works out which entry sits on which row. Converters report failure by
// returning the caller's default, which lets the commit step chain them so that bad input falls
// back to the stored value. Row questions are answered twice: free functions walk the entries each
// time, while the row layout keeps a sorted list of shown entries and must give the same answers.
// The layout's queries read only what its last update stored, so the update has to run first.
TKivValues::TKivValues() : Items(1) {}

// ---- Text conversions ----

bool ValueToBool(std::string_view text, bool defaultValue) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    bool result = defaultValue;
    for (const char* no : {"false", "0", "off", "aus", "-"})
        if (lowered == no) result = false;
    for (const char* yes : {"true", "1", "on", "an", "+"})
        if (lowered == yes) result = true;
    return result;
}

AnsiString BoolToValue(bool value) { return value ? "true" : "false"; }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The C locale, for reading numbers that were brought into its form.
locale_t CLocale() {
    // Created on the first call and kept for the life of the process. Parsing with it keeps the
    // result independent of the locale the user runs under.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

long double ValueToFloat(std::string_view text, long double defaultValue) {
    const char separator = DecimalSeparator();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    // The number in the form strtold reads in the C locale: sign, digits, '.', digits, 'e', exponent.
    std::string number;
    if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
    std::string whole, fraction;
    bool seenSeparator = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i]))
            (seenSeparator ? fraction : whole) += text[i];
        else if (text[i] == separator && !seenSeparator)
            seenSeparator = true;
        else
            break;
    }
    // A lone separator passes this test and reads as zero, whereas an empty text or a bare sign
    // gives the default.
    if (whole.empty() && fraction.empty() && !seenSeparator) return defaultValue;
    number += whole.empty() ? "0" : whole;
    // The locale's separator is replaced by a point here, since that is what the C locale expects:
    // with a comma as separator, "3,5" becomes "3.5".
    if (!fraction.empty()) number += "." + fraction;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        number += 'e';
        if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
        const size_t digits = i;
        while (i < n && IsDigit(text[i])) number += text[i++];
        // An exponent letter needs at least one digit after it, so "1e" and "1e+" give the default
        // instead of being read as 1.
        if (i == digits) return defaultValue;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return defaultValue;
    char* end = nullptr;
    const long double value = strtold_l(number.c_str(), &end, CLocale());
    // Overflow shows up as infinity and is refused. A value too small to represent is not tested
    // for, so it comes back as zero or close to it.
    if (end != number.c_str() + number.size() || std::isinf(value)) return defaultValue;
    return value;
}

AnsiString FloatToValue(long double value, std::string_view defaultValue) {
    if (!std::isfinite(value)) return AnsiString(defaultValue);
    // Negative zero compares equal too, so it is written without a sign.
    if (value == 0) return "0";
    // d.dddddddddddddde±x: the value rounded to 15 significant digits.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (written.ec != std::errc()) return AnsiString(defaultValue);
    const std::string_view sci(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t e = sci.find('e');
    if (e == std::string_view::npos) return AnsiString(defaultValue);
    const bool negative = sci[0] == '-';
    std::string digits;
    for (char c : sci.substr(0, e))
        if (IsDigit(c)) digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;   // of the form 0.d1d2... x 10^exponent
    // from_chars accepts a minus but no plus, so the plus that to_chars writes is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    // Moves the point in front of the first digit. 1234.5 arrives as digits 12345 with exponent 3,
    // which becomes 4.
    ++exponent;

    const char separator = DecimalSeparator();
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // The notation is chosen from the already rounded digits, so 999999999999999.9 rounds up and
    // comes out as "1E15". In fixed form 0.00015 (digits 15, exponent -3) gets three zeros after
    // the separator, 150 (digits 15, exponent 3) gets one zero appended, and 1234.5 is split after
    // its fourth digit.
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0)
            out += "0" + std::string(1, separator) + std::string(static_cast<size_t>(-exponent), '0') + digits;
        else if (exponent >= count)
            out += digits + std::string(static_cast<size_t>(exponent - count), '0');
        else
            out += digits.substr(0, static_cast<size_t>(exponent)) + separator + digits.substr(static_cast<size_t>(exponent));
    } else {
        out += digits[0];
        if (count > 1) out += separator + digits.substr(1);
        out += "E" + std::to_string(exponent - 1);
    }
    return out;
}

bool TryValueToInt(std::string_view text, int32_t& value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    const std::string_view rest = text.substr(i);
    size_t prefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;
    if (prefix) {
        const std::string_view hex = rest.substr(prefix);
        // Eight digits fill the 32 bits exactly, so "$FFFFFFFF" reads as -1 and a ninth digit is
        // refused even when it is a leading zero.
        if (hex.empty() || hex.size() > 8) return false;
        uint32_t bits = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            bits = (bits << 4) | static_cast<uint32_t>(d);
        }
        value = static_cast<int32_t>(bits);
        return true;
    }
    size_t j = 0;
    const bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) j = 1;
    if (j == rest.size()) return false;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (; j < rest.size(); ++j) {
        if (!IsDigit(rest[j])) return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(rest[j] - '0');
        // Testing after every digit keeps the magnitude far below the 64-bit limit, however long
        // the text is.
        if (magnitude > limit) return false;
    }
    // The negation is done unsigned because 2147483648 has no positive int32_t; it yields
    // -2147483648 without signed overflow.
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

int32_t ValueToInt(std::string_view text, int32_t defaultValue) {
    int32_t value = 0;
    return TryValueToInt(text, value) ? value : defaultValue;
}

// ---- Editing rules ----

void CommitValue(TkivValue& entry, std::string_view editorText) {
    // The order matters when flags combine. With only the integer flag, "abc" over a stored "7"
    // keeps "7"; with the text flag as well, "abc" is stored first, no longer converts, and the
    // result is "0".
    if (entry.Has(vfText)) entry.Value = editorText;
    if (entry.Has(vfInteger)) entry.Value = IntToStr(ValueToInt(editorText, ValueToInt(entry.Value, 0)));
    if (entry.Has(vfFloat)) entry.Value = FloatToValue(ValueToFloat(editorText, ValueToFloat(entry.Value, 0)), "0");
    if (entry.Has(vfBoolean)) entry.Value = BoolToValue(ValueToBool(editorText, ValueToBool(entry.Value, false)));
}

// A stored text that is not a known truth word counts as false, so the first toggle makes it
// "true".
void ToggleBoolean(TkivValue& entry) { entry.Value = BoolToValue(!ValueToBool(entry.Value, false)); }

// ---- Rows ----

bool IsVisibleEntry(const TkivValueArray& items, size_t index) {
    const TkivValue& entry = items[index];
    if (!entry.Has(vfChild) || entry.Parent >= items.size()) return true;
    // Folding does not reach down two levels: a child of an expanded group stays visible even when
    // that group is itself hidden in a folded one.
    return items[entry.Parent].Expanded;
}

int VisibleCount(const TkivValueArray& items) {
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (IsVisibleEntry(items, i)) ++count;
    return count;
}

int RowOfTarget(const TkivValueArray& items, int32_t target, bool byIndex) {
    int row = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Compared before the entry is counted, so a hidden entry yields the row of the next
        // visible one. With entry 0 a folded group, 1 its child and 2 plain, indexes 1 and 2 both
        // give row 1. A negative target matches nothing and ends at the row count.
        if (byIndex ? target == static_cast<int32_t>(i) : target == row) return row;
        if (IsVisibleEntry(items, i)) ++row;
    }
    return row;
}

int EntryAtRow(const TkivValueArray& items, int row) {
    if (row < 0) return -1;
    int r = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsVisibleEntry(items, i)) continue;
        if (r == row) return static_cast<int>(i);
        ++r;
    }
    return -1;
}

int EntryAtY(const TkivValueArray& items, int scrollPos, int y) {
    int64_t bottom = -static_cast<int64_t>(scrollPos);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsVisibleEntry(items, i)) continue;
        bottom += KivRowHeight;
        // With no scrolling, y = 20 meets bottoms 15 and 30, and only 30 lies between 20 and 35,
        // so the second visible entry is hit.
        if (y < bottom && bottom < static_cast<int64_t>(y) + KivRowHeight) return static_cast<int>(i);
    }
    return -1;
}

// ---- Kept rows ----

void TKivRowLayout::ReadFolds(const TkivValueArray& items, std::array<bool, 256>& folds) const {
    // States past the end of a short collection must be false, because the whole array is compared
    // to detect a change.
    folds.fill(false);
    const size_t groups = std::min<size_t>(items.size(), folds.size());
    for (size_t i = 0; i < groups; ++i) folds[i] = items[i].Expanded;
}

void TKivRowLayout::PlaceRows() {
    FRows.clear();
    for (size_t i = 0; i < FGroupOf.size(); ++i) {
        const int16_t group = FGroupOf[i];
        // Entries are added in ascending index order, which the binary search in RowOfTarget
        // depends on. A group index comes from an 8-bit parent, so it stays within the 256 kept
        // states.
        if (group < 0 || FExpanded[static_cast<size_t>(group)]) FRows.push_back(static_cast<int32_t>(i));
    }
}

void TKivRowLayout::Update(const TkivValueArray& items) {
    // The counts are read first: a write while the walk runs makes the next update walk again.
    const uint64_t shapeWrites = KivShapeWrites.load(std::memory_order_relaxed);
    const uint64_t foldWrites = KivFoldWrites.load(std::memory_order_relaxed);
    // Address and length are checked besides the count because removing the last entry writes no
    // field, and another collection may be passed in. The initial all-ones counts force a walk on
    // first use, even for an empty array.
    if (items.data() == FData && items.size() == FSize && shapeWrites == FShapeWrites) {
        if (foldWrites == FFoldWrites) return;
        FFoldWrites = foldWrites;
        std::array<bool, 256> folds;
        ReadFolds(items, folds);
        // The counters are shared by all collections, so a fold written in another list ends here
        // with the rows untouched.
        if (folds == FExpanded) return;
        FExpanded = folds;
        PlaceRows();
        return;
    }
    FData = items.data();
    FSize = items.size();
    FShapeWrites = shapeWrites;
    FFoldWrites = foldWrites;
    // The visibility rule, with each entry's deciding group noted once.
    FGroupOf.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const TkivValue& entry = items[i];
        FGroupOf[i] = entry.Has(vfChild) && entry.Parent < items.size() ? static_cast<int16_t>(entry.Parent) : int16_t{-1};
    }
    ReadFolds(items, FExpanded);
    PlaceRows();
}

int TKivRowLayout::RowOfTarget(int32_t target, bool byIndex) const {
    const int count = VisibleCount();
    if (byIndex) {
        // An index outside the entries gives the row count, matching the free function's walk when
        // it finds no match.
        if (target < 0 || static_cast<size_t>(target) >= FSize) return count;
        // For a hidden entry the search stops at the next visible one, whose position equals the
        // number of visible entries before the target.
        return static_cast<int>(std::lower_bound(FRows.begin(), FRows.end(), target) - FRows.begin());
    }
    // The walk reaches every row number from 0 to the row count before the entries run out.
    return target >= 0 && target <= count ? target : count;
}

int TKivRowLayout::EntryAtRow(int row) const { return row >= 0 && row < VisibleCount() ? FRows[static_cast<size_t>(row)] : -1; }

int TKivRowLayout::EntryAtY(int scrollPos, int y) const {
    // Row r spans (15 r - scrollPos, 15 (r + 1) - scrollPos): its bottom lies strictly between y
    // and y + 15, so a point on a row's top line (t a multiple of 15) hits nothing.
    const int64_t t = static_cast<int64_t>(y) + scrollPos;
    if (t % KivRowHeight == 0) return -1;
    // Negative offsets are rounded down, since plain division would turn t = -1 into row 0; here
    // it gives -1 and hits nothing. With scrollPos 10 and y 12, t is 22 and the row is 1.
    const int64_t row = t >= 0 ? t / KivRowHeight : -((-t + KivRowHeight - 1) / KivRowHeight);
    return row >= 0 && row < VisibleCount() ? FRows[static_cast<size_t>(row)] : -1;
}
