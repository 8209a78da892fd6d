// Keyword lookup for the scanner: the answer a string list's case-insensitive search gives, found
// with one hash probe per word instead of a search of the list.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

class TStringList;

// Which of the list's own searches the lookup answers for.
enum class TKeywordSearch {
    Find,      // the halving search (TStringList::Find)
    IndexOf,   // TStringList::IndexOf: halving on a sorted list, from the first entry otherwise
};

class TKeywordMatcher {
public:
    TKeywordMatcher();
    // Follows `words`: rebuilt whenever the list no longer holds the words it was built from. The
    // list must outlive the matcher's use.
    void Follow(const TStringList& words, TKeywordSearch search);
    // Whether the followed list's search finds `word`. Most words are told apart by their first
    // byte and length alone.
    bool Contains(std::string_view word) const {
        if (FLiteral) return LiteralContains(word);
        const bool possible = word.empty() ? FEmpty
                                           : (FStarts[FClass[static_cast<unsigned char>(word[0])]] & LengthBit(word.size())) != 0;
        return possible && Probe(word);
    }

private:
    void Build();
    bool Probe(std::string_view word) const;
    bool LiteralContains(std::string_view word) const;
    static uint64_t LengthBit(size_t n) { return uint64_t{1} << (n < 63 ? n : 63); }

    const TStringList* FList = nullptr;
    TKeywordSearch FSearch = TKeywordSearch::Find;
    bool FBuilt = false;
    bool FSorted = false;             // the list's flag when built
    std::vector<AnsiString> FWords;   // the list's words when built
    // A halving search over words out of order can miss a word that is there: then the list's
    // own search answers.
    bool FLiteral = false;
    std::vector<AnsiString> FKeys;    // the words with each byte replaced by its comparison class
    std::vector<int32_t> FSlots;      // open addressing into FKeys; -1 empty
    // Per comparison class of a first byte, bit n: some word of n bytes begins so (bit 63: longer).
    uint64_t FStarts[256] = {};
    bool FEmpty = false;              // the empty word is in the list
    const uint8_t* FClass;            // each byte's comparison class
};

KIV_API_END
