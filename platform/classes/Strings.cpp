// String lists: change notification, CR LF text, and the sorted list with its halving search.
#include "platform/classes/Strings.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/classes/ClassInfo.h"

namespace {

// Holds an update bracket open for the scope, so an exception still closes it.
class TUpdateScope {
public:
    explicit TUpdateScope(TStrings& s) : FStrings(s) { FStrings.BeginUpdate(); }
    ~TUpdateScope() { FStrings.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;
private:
    TStrings& FStrings;
};

[[noreturn]] void IndexError(int index) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

[[noreturn]] void SortedError() { throw EListError("Operation not allowed on sorted list"); }

}  // namespace

KIV_IMPLEMENT_CLASS(TStrings, TPersistent)

int TStrings::Add(const AnsiString& s) {
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0, n = Count(); i < n; ++i)
        if (AnsiCompareText(Get(i), s) == 0)
            return i;
    return -1;
}

void TStrings::AddStrings(const TStrings& other) {
    TUpdateScope update(*this);
    // Adding a list to itself works from a copy, because Add changes the list being read: an
    // unsorted a, b becomes a, b, a, b.
    if (&other == this) {
        std::vector<AnsiString> copy;
        for (int i = 0, n = Count(); i < n; ++i)
            copy.push_back(Get(i));
        for (const AnsiString& s : copy)
            Add(s);
        return;
    }
    for (int i = 0, n = other.Count(); i < n; ++i)
        Add(other.Get(i));
}

void TStrings::AddStrings(std::span<const AnsiString> items) {
    TUpdateScope update(*this);
    for (const AnsiString& s : items)
        Add(s);
}

void TStrings::Assign(TPersistent* source) {
    if (auto* strings = dynamic_cast<TStrings*>(source)) {
        // Without this the Clear below would empty the source before it is read.
        if (strings == this)
            return;
        TUpdateScope update(*this);
        Clear();
        AddStrings(*strings);
        return;
    }
    // Reached for a source that is no string list and for a null one, which the base answers with
    // EConvertError.
    TPersistent::Assign(source);
}

// The last line gets its CR LF too: a, b gives "a\r\nb\r\n", and a list of one empty string gives
// "\r\n", which SetText reads back as one empty line.
AnsiString TStrings::Text() const {
    AnsiString text;
    for (int i = 0, n = Count(); i < n; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(std::string_view text) {
    TUpdateScope update(*this);
    Clear();
    ForEachTextLine(text, [this](std::string_view line) { Add(AnsiString(line)); });
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangedWhileUpdating) {
        // Cleared before the notification, so that an update bracket opened by the handler starts
        // with no change pending.
        FChangedWhileUpdating = false;
        Changed();
    }
}

void TStrings::Changed() {
    if (FUpdateCount > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

KIV_IMPLEMENT_CLASS(TStringList, TStrings)

AnsiString TStringList::Get(int index) const { return At(index); }

const AnsiString& TStringList::At(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return FItems[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const AnsiString& s) {
    if (FSorted)
        SortedError();
    if (index < 0 || index >= Count())
        IndexError(index);
    FItems[static_cast<size_t>(index)] = s;
    Changed();
}

int TStringList::Add(const AnsiString& s) {
    int index = Count();
    // Find sets the index even when it finds nothing. With apple, pear sorted, adding "fig" gives
    // 1 and inserts there; adding "FIG" afterwards under dupIgnore returns 1, keeps the old
    // spelling and notifies nobody. An unsorted list skips Find and appends at Count.
    if (FSorted && Find(s, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EListError("String list does not allow duplicates");
    }
    FItems.insert(FItems.begin() + index, s);
    Changed();
    return index;
}

void TStringList::Insert(int index, const AnsiString& s) {
    if (FSorted)
        SortedError();
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        IndexError(index);
    FItems.insert(FItems.begin() + index, s);
    Changed();
}

// Allowed on a sorted list as well, since taking a string out leaves the rest in order.
void TStringList::Delete(int index) {
    if (index < 0 || index >= Count())
        IndexError(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

int TStringList::IndexOf(std::string_view s) const {
    if (FSorted) {
        int index;
        // Among equal strings this gives the first, as the linear search below does.
        return Find(s, index) ? index : -1;
    }
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiCompareText(FItems[i], s) == 0)
            return static_cast<int>(i);
    return -1;
}

void TStringList::SetText(std::string_view text) {
    // A sorted list has to place each line through Add, which also applies the duplicates rule; an
    // unsorted one can swap in the new lines in one step.
    if (FSorted) {
        TStrings::SetText(text);
        return;
    }
    std::vector<AnsiString> items;
    ForEachTextLine(text, [&items](std::string_view line) { items.emplace_back(line); });
    if (items.empty() && FItems.empty())
        return;
    FItems = std::move(items);
    Changed();
}

void TStringList::AddStrings(std::span<const AnsiString> items) {
    if (items.empty())
        return;
    // True when the span starts inside this list's own storage. Inserting a vector's own elements
    // as a range is not allowed, as growing may move them away, so such a span is copied first.
    const bool own = !FItems.empty() && items.data() >= FItems.data() && items.data() < FItems.data() + FItems.size();
    if (own || FSorted) {
        const std::vector<AnsiString> copy(items.begin(), items.end());
        // Named with its class to reach the base version, which calls Add for each string; a plain
        // call would come back here.
        TStrings::AddStrings(copy);
        return;
    }
    FItems.insert(FItems.end(), items.begin(), items.end());
    Changed();
}

void TStringList::SetSorted(bool value) {
    // Sorting comes before the flag is set, because Sort returns at once on a list already marked
    // sorted.
    if (value && !FSorted)
        Sort();
    FSorted = value;
}

// The strings must already be in AnsiCompareText order, or the result means nothing. On equal
// strings the index is that of the first; when all are smaller it is Count.
bool TStringList::Find(std::string_view s, int& index) const {
    auto it = std::lower_bound(FItems.begin(), FItems.end(), s,
                               [](const AnsiString& item, std::string_view key) { return AnsiCompareText(item, key) < 0; });
    index = static_cast<int>(it - FItems.begin());
    return it != FItems.end() && AnsiCompareText(*it, s) == 0;
}

void TStringList::Sort() {
    if (FSorted || FItems.size() < 2)
        return;
    // Stable, so strings that differ only in letter case keep their earlier order.
    std::stable_sort(FItems.begin(), FItems.end(), [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
    Changed();
}
