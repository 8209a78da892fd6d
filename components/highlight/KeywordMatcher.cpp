// Keyword lookup: every byte is replaced by the smallest byte the case-insensitive comparison
// finds equal to it, so two words compare equal exactly when their replaced bytes are the same.
#include "components/highlight/KeywordMatcher.h"

#include <algorithm>
#include <array>

#include "platform/base/CodePage.h"
#include "platform/classes/Strings.h"

namespace {

// For each byte, the smallest byte that compares equal to it on its own. The comparison of two
// words of one length is equal exactly when it is equal byte by byte, so this class decides it.
// Two single bytes compare equal exactly when their lower cases are the same byte (the code page
// tests hold this against the comparison), so one pass finds the classes.
const std::array<uint8_t, 256>& ComparisonClass() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        std::array<int, 256> first;
        first.fill(-1);
        for (int c = 0; c < 256; ++c) {
            int& smallest = first[AnsiLowerChar(static_cast<unsigned char>(c))];
            if (smallest < 0) smallest = c;
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(smallest);
        }
        return t;
    }();
    return table;
}

uint64_t Hash(std::string_view word, const std::array<uint8_t, 256>& cls) {
    uint64_t h = 14695981039346656037u ^ word.size();
    for (char c : word) h = (h ^ cls[static_cast<unsigned char>(c)]) * 1099511628211u;
    return h;
}

}  // namespace

TKeywordMatcher::TKeywordMatcher() : FClass(ComparisonClass().data()) {}

void TKeywordMatcher::Follow(const TStringList& words, TKeywordSearch search) {
    if (FBuilt && FList == &words && FSearch == search && FSorted == words.Sorted() && FWords == words.Items()) return;
    FList = &words;
    FSearch = search;
    FSorted = words.Sorted();
    FWords = words.Items();
    Build();
}

void TKeywordMatcher::Build() {
    FBuilt = true;
    const bool halving = FSearch == TKeywordSearch::Find || FSorted;
    FLiteral = false;
    if (halving)
        for (size_t i = 1; i < FWords.size() && !FLiteral; ++i) FLiteral = AnsiCompareText(FWords[i - 1], FWords[i]) > 0;
    const auto& cls = ComparisonClass();
    FKeys.clear();
    for (uint64_t& f : FStarts) f = 0;
    FEmpty = false;
    size_t size = 16;
    while (size < 2 * FWords.size()) size *= 2;
    FSlots.assign(size, -1);
    for (const AnsiString& word : FWords) {
        AnsiString key = word;
        for (char& c : key) c = static_cast<char>(cls[static_cast<unsigned char>(c)]);
        if (key.empty())
            FEmpty = true;
        else
            FStarts[static_cast<unsigned char>(key[0])] |= LengthBit(key.size());
        size_t slot = Hash(word, cls) & (size - 1);
        bool present = false;
        while (FSlots[slot] >= 0) {
            if (FKeys[static_cast<size_t>(FSlots[slot])] == key) present = true;
            slot = (slot + 1) & (size - 1);
        }
        if (present) continue;
        FSlots[slot] = static_cast<int32_t>(FKeys.size());
        FKeys.push_back(std::move(key));
    }
    FPerfect = BuildTable();
    BuildWide();
}

void TKeywordMatcher::BuildWide() {
    FWide = false;
    FWideSlots.clear();
    FWideLengths.clear();
    // Kept to tables of at most 32 KiB.
    if (FLiteral || !FPerfect || FTable.size() > 1024) return;
    // The bytes of each comparison class.
    const auto& cls = ComparisonClass();
    std::array<std::vector<uint8_t>, 256> members;
    for (int c = 0; c < 256; ++c) members[cls[static_cast<size_t>(c)]].push_back(static_cast<uint8_t>(c));
    std::vector<TWideSlot> slots(FTable.size(), TWideSlot{});
    std::vector<uint8_t> lengths(FTable.size(), 0);
    for (size_t i = 0; i < FTable.size(); ++i) {
        if (FTable[i].Tag == 0) continue;
        const AnsiString& key = FKeys[FTable[i].Key];
        if (key.size() > 16) return;
        for (size_t at = 0; at < key.size(); ++at) {
            const std::vector<uint8_t>& same = members[static_cast<unsigned char>(key[at])];
            const uint8_t fold = same.size() == 2 ? static_cast<uint8_t>(same[0] ^ same[1]) : 0;
            if (same.size() > 2 || (same.size() == 2 && (fold & (fold - 1)) != 0)) return;
            slots[i].Key[at] = static_cast<uint8_t>(same[0] | fold);
            slots[i].Fold[at] = fold;
        }
        lengths[i] = static_cast<uint8_t>(key.size());
    }
    FWideSlots = std::move(slots);
    FWideLengths = std::move(lengths);
    FWide = true;
}

bool TKeywordMatcher::BuildTable() {
    // Words that share their length, first and last class cannot be told apart by the table: then
    // the probe answers. So it does for words too long for a slot's tag, and for lists so long that
    // a table without collisions would be big. The empty word is answered on its own.
    if (FKeys.size() > 1024) return false;
    std::vector<uint32_t> keys, tags;
    for (size_t k = 0; k < FKeys.size(); ++k) {
        const AnsiString& key = FKeys[k];
        if (key.empty()) continue;
        if (key.size() >= 0xFFFF) return false;
        keys.push_back(static_cast<uint32_t>(k));
        tags.push_back(Tag(key.size(), static_cast<uint8_t>(key.front()), static_cast<uint8_t>(key.back())));
    }
    std::vector<uint32_t> sorted = tags;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    // Random hash values per comparison class, tried until no two words share a slot; a bigger
    // table is tried when a few dozen tries fail.
    const auto& cls = ComparisonClass();
    uint64_t seed = 0x9E3779B97F4A7C15u;
    auto random = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<uint16_t>(seed >> 16);
    };
    size_t size = 16;
    while (size < 4 * keys.size()) size *= 2;
    std::vector<uint8_t> used;
    // Only the classes that begin or end a key decide where the keys go: the others keep 0, and
    // a word of theirs lands on some slot whose tag turns it away.
    std::vector<uint8_t> firsts, lasts;
    {
        bool seenFirst[256] = {}, seenLast[256] = {};
        for (uint32_t k : keys) {
            const auto f = static_cast<uint8_t>(FKeys[k].front()), l = static_cast<uint8_t>(FKeys[k].back());
            if (!seenFirst[f]) firsts.push_back(f);
            if (!seenLast[l]) lasts.push_back(l);
            seenFirst[f] = seenLast[l] = true;
        }
    }
    uint16_t first[256] = {}, last[256] = {};
    for (; size <= 1u << 16; size *= 2) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            for (uint8_t c : firsts) first[c] = random();
            for (uint8_t c : lasts) last[c] = random();
            auto slotOf = [&](size_t n, uint8_t f, uint8_t l) { return (first[f] ^ last[l] ^ static_cast<uint32_t>(n)) & (size - 1); };
            used.assign(size, 0);
            bool clash = false;
            for (size_t k = 0; k < keys.size() && !clash; ++k) {
                const AnsiString& key = FKeys[keys[k]];
                uint8_t& u = used[slotOf(key.size(), static_cast<uint8_t>(key.front()), static_cast<uint8_t>(key.back()))];
                clash = u != 0;
                u = 1;
            }
            if (clash) continue;
            FMask = static_cast<uint32_t>(size - 1);
            FTable.assign(size, TSlot{});
            for (size_t k = 0; k < keys.size(); ++k) {
                const AnsiString& key = FKeys[keys[k]];
                TSlot& slot = FTable[slotOf(key.size(), static_cast<uint8_t>(key.front()), static_cast<uint8_t>(key.back()))];
                slot.Tag = tags[k];
                slot.Key = keys[k];
            }
            // Indexed by the byte itself: the values of its class.
            for (int c = 0; c < 256; ++c) {
                const uint32_t k = cls[static_cast<size_t>(c)];
                FFirst[c] = first[k] | k << 16;
                FLast[c] = last[k] | k << 24;
            }
            return true;
        }
    }
    return false;
}

bool TKeywordMatcher::Probe(std::string_view word) const {
    const auto& cls = ComparisonClass();
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = Hash(word, cls) & mask; FSlots[slot] >= 0; slot = (slot + 1) & mask) {
        const AnsiString& key = FKeys[static_cast<size_t>(FSlots[slot])];
        if (key.size() != word.size()) continue;
        size_t i = 0;
        while (i < key.size() && static_cast<char>(cls[static_cast<unsigned char>(word[i])]) == key[i]) ++i;
        if (i == key.size()) return true;
    }
    return false;
}

bool TKeywordMatcher::LiteralContains(std::string_view word) const {
    int index = 0;
    return FSearch == TKeywordSearch::Find ? FList->Find(word, index) : FList->IndexOf(word) >= 0;
}
