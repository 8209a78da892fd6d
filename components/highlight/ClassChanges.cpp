// Class changes of a line: two bit masks per 64 bytes (symbol, delimiter), compared with
// themselves shifted by one position.
#include "components/highlight/ClassChanges.h"

#include <algorithm>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KIV_WIDE_CLASS_CHANGES 1
#endif

void TClassTable::Make(const std::array<TCharClass, 256>& classes) {
    Classes = classes;
    SymbolLow = SymbolHigh = DelimiterLow = DelimiterHigh = {};
    for (int c = 0; c < 256; ++c) {
        const TCharClass cls = classes[static_cast<size_t>(c)];
        const auto bit = static_cast<uint8_t>(1u << ((c >> 4) & 7));
        auto& symbol = c < 128 ? SymbolLow : SymbolHigh;
        auto& delimiter = c < 128 ? DelimiterLow : DelimiterHigh;
        for (size_t lane = 0; lane < 64; lane += 16) {
            if (cls != TCharClass::Word) symbol[lane + static_cast<size_t>(c & 15)] |= bit;
            if (cls == TCharClass::Delimiter) delimiter[lane + static_cast<size_t>(c & 15)] |= bit;
        }
    }
}

namespace {

// The change bits of one word from its symbol and delimiter masks. `before` holds, in bits 0 and
// 1, the symbol and delimiter bits of the position before the word.
inline uint64_t ChangesOf(uint64_t symbols, uint64_t delimiters, unsigned before) {
    return (symbols ^ ((symbols << 1) | (before & 1))) | (delimiters ^ ((delimiters << 1) | (before >> 1)));
}

inline unsigned LastOf(uint64_t symbols, uint64_t delimiters) {
    return static_cast<unsigned>(symbols >> 63) | static_cast<unsigned>(delimiters >> 63) << 1;
}

// Both masks of the first `count` bytes (at most 64); bits from `count` on are clear.
inline void MasksByByte(const TClassTable& table, const unsigned char* bytes, int count, uint64_t& symbols,
                        uint64_t& delimiters) {
    symbols = delimiters = 0;
    for (int i = 0; i < count; ++i) {
        const TCharClass cls = table.Classes[bytes[i]];
        symbols |= static_cast<uint64_t>(cls != TCharClass::Word) << i;
        delimiters |= static_cast<uint64_t>(cls == TCharClass::Delimiter) << i;
    }
}

// Runs the pass over the words of the map; `masks` classifies the `count` (1 to 64) bytes of one
// word, leaving the bits from `count` on clear.
template <class Masks>
[[gnu::always_inline]] inline void MarkWith(Masks masks, const unsigned char* bytes, int n, uint64_t* changes) {
    const int words = n / 64 + 1;
    unsigned before = 0;
    for (int w = 0; w < words; ++w) {
        uint64_t symbols = 0, delimiters = 0;
        const int count = std::min(64, n - 64 * w);
        if (count > 0) masks(bytes + 64 * w, count, symbols, delimiters);
        if (w == 0) before = static_cast<unsigned>(symbols & 1) | static_cast<unsigned>(delimiters & 1) << 1;
        changes[w] = ChangesOf(symbols, delimiters, before);
        before = LastOf(symbols, delimiters);
    }
}

#if defined(KIV_WIDE_CLASS_CHANGES)

// Set membership of 32 bytes: the row entry chosen by the low nibble (from the Low or the High
// row by the byte's top bit), tested against the bit the high nibble chooses.
[[gnu::target("avx2")]] inline uint32_t Members(__m256i bytes, __m256i low, __m256i bit, __m256i lowRow,
                                                 __m256i highRow) {
    const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(lowRow, low), _mm256_shuffle_epi8(highRow, low), bytes);
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
}

// Bit h & 7 for each high nibble h, as a row of the table.
constexpr TClassTable::TRow BitOfHigh = [] {
    TClassTable::TRow row{};
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(1u << (i & 7));
    return row;
}();

[[gnu::target("avx2")]] inline __m256i Row32(const TClassTable::TRow& row) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.data()));
}

// 32 bytes at a time; a last word shorter than 64 bytes byte by byte, as the line may end there.
struct TMasks32 {
    const TClassTable& Table;

    [[gnu::target("avx2")]] void operator()(const unsigned char* p, int count, uint64_t& symbols,
                                            uint64_t& delimiters) const {
        if (count < 64) return MasksByByte(Table, p, count, symbols, delimiters);
        const __m256i symbolLow = Row32(Table.SymbolLow), symbolHigh = Row32(Table.SymbolHigh);
        const __m256i delimiterLow = Row32(Table.DelimiterLow), delimiterHigh = Row32(Table.DelimiterHigh);
        const __m256i bitOfHigh = Row32(BitOfHigh);
        const __m256i nibble = _mm256_set1_epi8(15);
        uint64_t s[2], d[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            const __m256i low = _mm256_and_si256(x, nibble);
            const __m256i bit = _mm256_shuffle_epi8(bitOfHigh, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
            s[half] = Members(x, low, bit, symbolLow, symbolHigh);
            d[half] = Members(x, low, bit, delimiterLow, delimiterHigh);
        }
        symbols = s[0] | s[1] << 32;
        delimiters = d[0] | d[1] << 32;
    }
};

[[gnu::target("avx512bw")]] inline __m512i Row64(const TClassTable::TRow& row) { return _mm512_loadu_si512(row.data()); }

// As the 32-byte Members, for 64 bytes of which the `valid` ones count.
[[gnu::target("avx512bw")]] inline uint64_t Members(__mmask64 valid, __mmask64 high, __m512i low, __m512i bit,
                                                     const TClassTable::TRow& lowRow, const TClassTable::TRow& highRow) {
    const __m512i row = _mm512_mask_blend_epi8(high, _mm512_shuffle_epi8(Row64(lowRow), low),
                                               _mm512_shuffle_epi8(Row64(highRow), low));
    return _mm512_mask_test_epi8_mask(valid, row, bit);
}

// 64 bytes at a time; the load of a last, shorter word leaves the bytes past the line unread.
struct TMasks64 {
    const TClassTable& Table;

    [[gnu::target("avx512bw")]] void operator()(const unsigned char* p, int count, uint64_t& symbols,
                                                uint64_t& delimiters) const {
        const __mmask64 valid = count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(valid, p);
        const __m512i nibble = _mm512_set1_epi8(15);
        const __m512i low = _mm512_and_si512(x, nibble);
        const __m512i bit = _mm512_shuffle_epi8(Row64(BitOfHigh), _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble));
        const __mmask64 high = _mm512_movepi8_mask(x);
        symbols = Members(valid, high, low, bit, Table.SymbolLow, Table.SymbolHigh);
        delimiters = Members(valid, high, low, bit, Table.DelimiterLow, Table.DelimiterHigh);
    }
};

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
    MarkWith([&](const unsigned char* p, int count, uint64_t& symbols,
                 uint64_t& delimiters) { MasksByByte(table, p, count, symbols, delimiters); },
             bytes, n, changes);
}

}  // namespace

std::vector<TClassChangePass> ClassChangePasses() {
    std::vector<TClassChangePass> passes;
#if defined(KIV_WIDE_CLASS_CHANGES)
    if (__builtin_cpu_supports("avx512bw")) passes.push_back(MarkClassChanges64);
    if (__builtin_cpu_supports("avx2")) passes.push_back(MarkClassChanges32);
#endif
    passes.push_back(MarkClassChangesByByte);
    return passes;
}

void MarkClassChanges(const TClassTable& table, const unsigned char* bytes, int n, uint64_t* changes) {
    static const TClassChangePass widest = ClassChangePasses().front();
    widest(table, bytes, n, changes);
}
