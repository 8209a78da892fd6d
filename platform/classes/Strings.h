// TStrings and TStringList: ordered byte strings, optionally sorted with duplicates ignored.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"

KIV_API_BEGIN

// Calls `line` for each line of `text`: lines end at a CR LF pair, a lone CR or a lone LF; a last
// line without an end counts, a break at the very end starts no further line, and an empty text
// has no lines. The one split rule of string lists and of every text joined with CR LF.
template <class F>
void ForEachTextLine(std::string_view text, F line) {
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        line(text.substr(start, end - start));
        if (end < n && text[end] == '\r') ++end;
        if (end < n && text[end] == '\n') ++end;
        start = end;
    }
}

class TStrings : public TPersistent {
    KIV_DECLARE_CLASS(TStrings)
public:
    virtual int Count() const = 0;
    virtual AnsiString Get(int index) const = 0;    // raises EListError outside 0..Count-1
    virtual void Put(int index, const AnsiString& s) = 0;
    virtual int Add(const AnsiString& s);            // index of the new (or, sorted, existing) string
    virtual void Insert(int index, const AnsiString& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int IndexOf(std::string_view s) const;   // case-insensitive; -1 when absent
    void AddStrings(const TStrings& other);
    // Adds the strings in order: what Add of each inside one update bracket does, in one step
    // where the list can do better (a memo puts them into its text at once).
    virtual void AddStrings(std::span<const AnsiString> items);
    void Assign(TPersistent* source) override;       // copies the lines of another TStrings

    // Lines joined with CR LF after each line; setting splits at CR LF, CR or LF.
    AnsiString Text() const;
    virtual void SetText(std::string_view text);

    // Groups many changes into one change notification.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    AnsiString operator[](int index) const { return Get(index); }

    // Raised after every change (add, insert, put, delete, clear, text) outside BeginUpdate/EndUpdate.
    TNotifyEvent OnChange;

protected:
    virtual void Changed();
private:
    int FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
    KIV_DECLARE_CLASS(TStringList)
public:
    TStringList() = default;
    int Count() const override { return static_cast<int>(FItems.size()); }
    AnsiString Get(int index) const override;
    const AnsiString& At(int index) const;           // no copy; raises EListError outside the list
    void Put(int index, const AnsiString& s) override; // EListError on a sorted list
    int Add(const AnsiString& s) override;
    void Insert(int index, const AnsiString& s) override; // EListError on a sorted list
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(std::string_view s) const override;
    void SetText(std::string_view text) override;
    using TStrings::AddStrings;
    void AddStrings(std::span<const AnsiString> items) override;   // `items` may be Items() itself

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);                      // sorts at once when switched on
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    // Halving search of a sorted list with AnsiCompareText; index of the match or the insertion point.
    bool Find(std::string_view s, int& index) const;
    void Sort();

    const std::vector<AnsiString>& Items() const { return FItems; }

private:
    std::vector<AnsiString> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

KIV_API_END
