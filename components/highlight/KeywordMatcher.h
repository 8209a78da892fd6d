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
    // Whether the followed list's search finds `word`. Most words are told apart by their length,
    // first byte and last byte alone: one slot of a table without collisions, chosen by those three,
    // holds the one word that may match.
    bool Contains(std::string_view word) const {
        if (FLiteral) return LiteralContains(word);
        if (word.empty()) return FEmpty;
        const auto* w = reinterpret_cast<const unsigned char*>(word.data());
        const size_t n = word.size();
        if (FPerfect) {
            const uint32_t first = FFirst[w[0]], last = FLast[w[n - 1]];
            const TSlot& slot = FTable[(first ^ last ^ static_cast<uint32_t>(n)) & FMask];
            const uint32_t tag = (first & 0x00FF0000u) | (last & 0xFF000000u) | static_cast<uint32_t>(n < 0xFFFF ? n : 0xFFFF);
            return slot.Tag == tag && SameBetween(slot, w, n);
        }
        return (FStarts[FClass[w[0]]] & LengthBit(n)) != 0 && Probe(word);
    }

    // Whether the scanner's wide passes may test every word of 1 to 16 bytes 16 bytes at once.
    bool Wide() const { return FWide; }

private:
    // The scanner's test of a word read 16 bytes at once (WideKeywordsInternal.h).
    friend struct TWideKeywordTest;
    // A slot of the table: the length, first and last comparison class of its word (0 for an
    // empty slot, as no word in the table is empty), and the word.
    struct TSlot {
        uint32_t Tag = 0;
        uint32_t Key = 0;   // index into FKeys
    };
    static uint32_t Tag(size_t n, uint8_t first, uint8_t last) {
        return static_cast<uint32_t>(n < 0xFFFF ? n : 0xFFFF) | uint32_t{first} << 16 | uint32_t{last} << 24;
    }
    // Whether the bytes between the first and the last of a word of `n` bytes compare equal to the slot's.
    bool SameBetween(const TSlot& slot, const unsigned char* w, size_t n) const {
        const char* key = FKeys[slot.Key].data();
        for (size_t i = 1; i + 1 < n; ++i)
            if (FClass[w[i]] != static_cast<uint8_t>(key[i])) return false;
        return true;
    }
    void Build();
    bool BuildTable();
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
    // The table without collisions, when one was found: each byte's hash value (the same for bytes
    // of one comparison class) as a word's first and as its last byte, mixed with the length, in
    // the low 16 bits; above them, the byte's comparison class where a tag holds it for a first
    // (bits 16 to 23) or a last byte (bits 24 to 31). The mask keeps the slot within 16 bits.
    bool FPerfect = false;
    std::vector<TSlot> FTable;
    uint32_t FMask = 0;
    uint32_t FFirst[256] = {}, FLast[256] = {};
    const uint8_t* FClass;            // each byte's comparison class
    // The table again for words compared 16 bytes at once, where every word has at most 16 bytes and
    // each of its bytes compares equal to itself alone or to one other byte that differs from it in
    // one bit: a byte of a word in the slot matches when it equals Key with the bit Fold set. The
    // slot's length is 0 where it holds no word.
    struct TWideSlot {
        uint8_t Key[16];
        uint8_t Fold[16];
    };
    bool FWide = false;
    std::vector<TWideSlot> FWideSlots;
    std::vector<uint8_t> FWideLengths;
    void BuildWide();
};

KIV_API_END
