// The value list's entries, their text conversions, the commit rule and the row arithmetic: pure
// logic, apart from the control so that it is tested without a window.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/ShortString.h"
#include "platform/classes/Object.h"

KIV_API_BEGIN

/// Kind and role of an entry; member n is bit n of the flag byte. Flags combine freely.
enum TkivValueFlag : uint8_t {
    vfText = 1,       ///< free text, stored as typed
    vfInteger = 2,    ///< signed 32-bit integer, normalised to decimal
    vfChoice = 4,     ///< picked from Options through the "V" button
    vfGroup = 8,      ///< group header with a fold marker
    vfChild = 16,     ///< member of the group Parent, indented
    vfComplex = 32,   ///< edited by the application through the "..." button
    vfBoolean = 64,   ///< "true" or "false"
    vfFloat = 128,    ///< floating-point number, normalised to its general form
};
using TkivValueFlags = uint8_t;

using TkivName = TShortString<50>;
using TkivText = TShortString<100>;
using TkivOption = TShortString<75>;

/// Counts, over every collection, the entries made and the writes of what decides which entries a
/// list shows: a value list keeps its rows (TKivRowLayout) for as long as these counts stand still.
/// Entries made, flags and parents written count in the first; expanded states in the second.
inline std::atomic<uint64_t> KivShapeWrites{0};
inline std::atomic<uint64_t> KivFoldWrites{0};

/// A field of an entry that decides which rows show. It reads and is written as a plain T; every
/// write, and every entry made, is counted (in `Writes`, and in KivShapeWrites when made).
template <class T, std::atomic<uint64_t>& Writes>
class TkivLayoutField {
public:
    TkivLayoutField() noexcept { Count(KivShapeWrites); }
    TkivLayoutField(T value) noexcept : FValue(value) { Count(KivShapeWrites); }   // NOLINT: a plain field
    TkivLayoutField(const TkivLayoutField& other) noexcept : FValue(other.FValue) { Count(KivShapeWrites); }
    TkivLayoutField& operator=(const TkivLayoutField& other) noexcept { return *this = other.FValue; }
    TkivLayoutField& operator=(T value) noexcept {
        FValue = value;
        Count(Writes);
        return *this;
    }
    TkivLayoutField& operator|=(T bits) noexcept { return *this = static_cast<T>(FValue | bits); }
    TkivLayoutField& operator&=(T bits) noexcept { return *this = static_cast<T>(FValue & bits); }
    TkivLayoutField& operator^=(T bits) noexcept { return *this = static_cast<T>(FValue ^ bits); }
    operator T() const noexcept { return FValue; }

private:
    static void Count(std::atomic<uint64_t>& counter) noexcept { counter.fetch_add(1, std::memory_order_relaxed); }
    T FValue{};
};

/// One entry. A zeroed entry has empty texts, no flags, no options, folded, parent 0. Flags,
/// Expanded and Parent are plain fields to read and write; their writes are counted, so that a
/// value list notices them (see TKivRowLayout).
struct TkivValue {
    TkivName Name;
    TkivText Value;
    TkivLayoutField<TkivValueFlags, KivShapeWrites> Flags = 0;
    std::vector<TkivOption> Options;
    TkivLayoutField<bool, KivFoldWrites> Expanded = false;
    TkivLayoutField<uint8_t, KivShapeWrites> Parent = 0;

    bool Has(TkivValueFlag flag) const { return (Flags & flag) != 0; }
};

using TkivValueArray = std::vector<TkivValue>;

/// The entries of a value list, filled by the application through Items. A new collection holds
/// one zeroed entry.
class TKivValues : public TObject {
public:
    TKivValues();
    const char* ClassName() const override { return "TKivValues"; }

    TkivValueArray Items;
};

// ---- Text conversions (none raises; a text that does not convert gives the default) ----

/// "false", "0", "off", "aus", "-" are false, "true", "1", "on", "an", "+" true, without regard
/// to the case of A to Z; any other text, blanks included, gives the default.
bool ValueToBool(std::string_view text, bool defaultValue);
AnsiString BoolToValue(bool value);                 ///< "true" or "false"
/// Blanks, a sign, digits with at most one decimal separator (the locale's), an optional exponent,
/// blanks; read in extended precision. A value beyond the extended range does not convert.
long double ValueToFloat(std::string_view text, long double defaultValue);
/// 15 significant digits, trailing zeros removed; fixed notation for 0.0001 <= |x| < 1E15, else
/// scientific ("1.5E-5", "1E15"). A value that cannot be written (infinite, not a number) gives
/// the default.
AnsiString FloatToValue(long double value, std::string_view defaultValue);
/// Blanks, then a signed decimal number within 32 bits, or (without a sign) $, x, X, 0x or 0X and
/// one to eight hexadecimal digits read as a signed 32-bit pattern; nothing may follow.
bool TryValueToInt(std::string_view text, int32_t& value);
int32_t ValueToInt(std::string_view text, int32_t defaultValue);

// ---- Editing rules ----

/// Stores the editor's text into the entry by the entry's kinds, in the order text, integer,
/// float, Boolean; each step sees the value the step before it wrote. An entry of none of these
/// kinds keeps its value.
void CommitValue(TkivValue& entry, std::string_view editorText);
/// The double-click toggle of a Boolean entry: its stored truth value inverted.
void ToggleBoolean(TkivValue& entry);

// ---- Rows: visible entries numbered from the top ----

constexpr int KivRowHeight = 15;

/// An entry is visible unless it is a child of a folded group; only the direct parent counts. A
/// child whose Parent names no entry is shown, as if it belonged to no group.
bool IsVisibleEntry(const TkivValueArray& items, size_t index);
int VisibleCount(const TkivValueArray& items);
/// The row a target lands on: by index, the number of visible entries before it; by row, the row
/// itself but no more than the number of visible entries.
int RowOfTarget(const TkivValueArray& items, int32_t target, bool byIndex);
/// The index of the visible entry shown in `row`, or -1 when no entry is shown there.
int EntryAtRow(const TkivValueArray& items, int row);
/// The visible entry whose row top lies above y and whose row bottom lies below it (a point on a
/// row's top line hits nothing), rows starting at -scrollPos; -1 when there is none.
int EntryAtY(const TkivValueArray& items, int scrollPos, int y);

/// The rows of a collection as the functions above give them, kept between uses: which entries
/// show, in order, and so on which row each is. Update brings it up to date in constant time while
/// no entry was made and no flags, parent or expanded state written (in any collection) since the
/// last update, and while the array keeps its place and length. Expanded states written alone
/// cost a pass over two bytes per entry; anything else a walk over the entries.
class TKivRowLayout {
public:
    void Update(const TkivValueArray& items);

    int VisibleCount() const { return static_cast<int>(FRows.size()); }
    /// As RowOfTarget, EntryAtRow and EntryAtY over the items of the last update.
    int RowOfTarget(int32_t target, bool byIndex) const;
    int EntryAtRow(int row) const;
    int EntryAtY(int scrollPos, int y) const;

private:
    void ReadFolds(const TkivValueArray& items, std::array<bool, 256>& folds) const;
    void PlaceRows();

    const TkivValue* FData = nullptr;
    size_t FSize = 0;
    uint64_t FShapeWrites = ~uint64_t{0};
    uint64_t FFoldWrites = ~uint64_t{0};
    /// Per entry: -1 when it always shows, else the index of the group whose expanded state decides.
    std::vector<int16_t> FGroupOf;
    std::array<bool, 256> FExpanded{};   ///< the expanded states of the first 256 entries
    std::vector<int32_t> FRows;          ///< the entry shown in each row
};

KIV_API_END
