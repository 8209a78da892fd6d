// Where a line's character class changes, found 64 bytes at a time: the first pass of the scanner.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Api.h"

KIV_API_BEGIN

// Character classes: word (not a symbol), delimiter (a symbol that ends a word and is drawn as
// one) and marker (a symbol that may belong to a quote or a comment marker).
enum class TCharClass : uint8_t { Word, Delimiter, Marker };

// A class for each byte, with the same table cut into nibble rows, so that many bytes can be
// classified at once: bit h & 7 of a row's entry l says whether byte 16 h + l is a symbol, or a
// delimiter (h 0 to 7 in the Low row, 8 to 15 in the High row). A row holds its 16 entries four
// times, as the wide instructions look them up.
struct TClassTable {
    using TRow = std::array<uint8_t, 64>;
    std::array<TCharClass, 256> Classes{};
    TRow SymbolLow{}, SymbolHigh{}, DelimiterLow{}, DelimiterHigh{};

    void Make(const std::array<TCharClass, 256>& classes);
};

// Marks where the class of the n bytes changes: bit i of the map (64 positions to a word, n / 64 + 1
// words) is set when position i (1 <= i <= n; position n stands for an appended word character)
// has another class than position i - 1. Position 0 never counts as a change.
void MarkClassChanges(const TClassTable& table, const unsigned char* bytes, int n, uint64_t* changes);

// The passes this processor can run, each giving exactly what the others give: the widest, the
// one MarkClassChanges uses, first, and one byte at a time last.
using TClassChangePass = void (*)(const TClassTable& table, const unsigned char* bytes, int n, uint64_t* changes);
std::vector<TClassChangePass> ClassChangePasses();

KIV_API_END
