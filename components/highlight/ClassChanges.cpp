// Class changes of a line: two bit masks per 64 bytes (symbol, delimiter), compared with
// themselves shifted by one position.
#include "components/highlight/ClassChanges.h"

#include <algorithm>

#include "components/highlight/ClassMasks.h"

// Turns a class per byte value into lookup tables, then uses them to mark, one bit per byte, where
// the class changes along a line. Make must fill a table before a pass reads it. The passes share
// MarkWith and differ only in how they classify a block; MarkClassChanges runs the widest one the
// processor supports.
void TClassTable::Make(const std::array<TCharClass, 256>& classes) {
    Classes = classes;
    // The loop only sets bits, so old ones must go first.
    SymbolLow = SymbolHigh = DelimiterLow = DelimiterHigh = {};
    for (int c = 0; c < 256; ++c) {
        const TCharClass cls = classes[static_cast<size_t>(c)];
        // The low four bits of a byte pick the entry and the next three the bit: 0x2B uses entry
        // 11, bit 2.
        const auto bit = static_cast<uint8_t>(1u << ((c >> 4) & 7));
        auto& symbol = c < 128 ? SymbolLow : SymbolHigh;
        auto& delimiter = c < 128 ? DelimiterLow : DelimiterHigh;
        // The 16 entries are repeated in all four lanes.
        for (size_t lane = 0; lane < 64; lane += 16) {
            if (cls != TCharClass::Word) symbol[lane + static_cast<size_t>(c & 15)] |= bit;
            if (cls == TCharClass::Delimiter) delimiter[lane + static_cast<size_t>(c & 15)] |= bit;
        }
    }
}

namespace {

// Runs the pass over the words of the map; `masks` classifies the `count` (0 to 64) bytes of one
// word.
template <class Masks>
[[gnu::always_inline]] inline void MarkWith(Masks masks, const unsigned char* bytes, int n, uint64_t* changes) {
    // Always one word more than n / 64, so `changes` needs that room: 64 bytes take two words, the
    // second with a count of 0.
    const int words = n / 64 + 1;
    unsigned before = 0;
    for (int w = 0; w < words; ++w) {
        const TClassMasks m = masks(bytes + 64 * w, std::min(64, n - 64 * w));
        if (w == 0) before = BitsAt(m, 0);
        changes[w] = ChangesOf(m, before);
        // Carries the class of byte 63 over, so a change at a word boundary is seen.
        before = BitsAt(m, 63);
    }
}

#if defined(KIV_WIDE_CLASS_CHANGES)

[[gnu::target("avx2")]] void MarkClassChanges32(const TClassTable& table, const unsigned char* bytes, int n,
                                                uint64_t* changes) {
    MarkWith(TMasks32{table}, bytes, n, changes);
}

[[gnu::target("avx512bw")]] void MarkClassChanges64(const TClassTable& table, const unsigned char* bytes, int n,
                                                    uint64_t* changes) {
    MarkWith(TMasks64{table}, bytes, n, changes);
}

#endif

void MarkClassChangesByByte(const TClassTable& table, const unsigned char* bytes, int n, uint64_t* changes) {
    MarkWith(TMasksByByte{table}, bytes, n, changes);
}

}  // namespace

std::vector<TClassChangePass> ClassChangePasses() {
    std::vector<TClassChangePass> passes;
#if defined(KIV_WIDE_CLASS_CHANGES)
    if (__builtin_cpu_supports("avx512bw")) passes.push_back(MarkClassChanges64);
    if (__builtin_cpu_supports("avx2")) passes.push_back(MarkClassChanges32);
#endif
    // Added last and unconditionally, so the list runs widest first and is never empty.
    passes.push_back(MarkClassChangesByByte);
    return passes;
}

void MarkClassChanges(const TClassTable& table, const unsigned char* bytes, int n, uint64_t* changes) {
    // Chosen once, on the first call.
    static const TClassChangePass widest = ClassChangePasses().front();
    widest(table, bytes, n, changes);
}
