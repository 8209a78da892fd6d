// The symbol and delimiter masks of up to 64 bytes of a line, for the passes that look at many
// bytes at once. Internal to the scanner's sources: it brings in the processor's intrinsics.
#pragma once

#include <cstdint>
#include <cstring>

#include "components/highlight/ClassChanges.h"
#include "components/highlight/HighlightScanner.h"
#include "platform/base/Api.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

KIV_API_BEGIN
#define KIV_WIDE_CLASS_CHANGES 1
#endif

// Bit i of Symbols is set when byte i is a symbol, of Delimiters when it is a delimiter; the bits
// of positions past the bytes are clear, as for the word character appended to a line.
struct TClassMasks {
    uint64_t Symbols = 0;
    uint64_t Delimiters = 0;
};

// The change bits of 64 positions from their masks. `before` holds, in bits 0 and 1, the symbol and
// delimiter bits of the position before the first.
inline uint64_t ChangesOf(const TClassMasks& m, unsigned before) {
    return (m.Symbols ^ ((m.Symbols << 1) | (before & 1))) | (m.Delimiters ^ ((m.Delimiters << 1) | (before >> 1)));
}

// The symbol and delimiter bits of position `bit` (0 to 63) as `before` holds them.
inline unsigned BitsAt(const TClassMasks& m, int bit) {
    return static_cast<unsigned>((m.Symbols >> bit) & 1) | static_cast<unsigned>((m.Delimiters >> bit) & 1) << 1;
}

// One table lookup per byte: for any processor, and for the shortest pieces of the wide passes.
// `Wide` says whether a pass's processor has the instructions the scan's wide word test needs.
struct TMasksByByte {
    static constexpr bool Wide = false;
    // Whether the pass's processor reads the bytes of a word alone with a masked read, so that the
    // wide word test works in lines shorter than 16 bytes.
    static constexpr bool Masked = false;
    const TClassTable& Table;

    TClassMasks operator()(const unsigned char* p, int count) const {
        TClassMasks m;
        for (int i = 0; i < count; ++i) {
            const TCharClass cls = Table.Classes[p[i]];
            m.Symbols |= static_cast<uint64_t>(cls != TCharClass::Word) << i;
            m.Delimiters |= static_cast<uint64_t>(cls == TCharClass::Delimiter) << i;
        }
        return m;
    }
};

#if defined(KIV_WIDE_CLASS_CHANGES)

namespace class_masks {

// Whether either pair of character sets differs, in two wide compares.
[[gnu::target("avx2")]] inline bool SetsDiffer(const TCharSet& a, const TCharSet& b, const TCharSet& c, const TCharSet& d) {
    static_assert(sizeof(TCharSet) == 32);
    // Read through pointers the compiler cannot follow, so that it keeps no set in a register for
    // later (which would cost the scan an aligned stack frame to save it in).
    const TCharSet *pa = &a, *pb = &b, *pc = &c, *pd = &d;
    asm("" : "+r"(pa), "+r"(pb), "+r"(pc), "+r"(pd));
    const __m256i differ =
        _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb))),
                        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pc)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pd))));
    return !_mm256_testz_si256(differ, differ);
}

// Bit h & 7 for each high nibble h, as a row of the table.
inline constexpr TClassTable::TRow BitOfHigh = [] {
    TClassTable::TRow row{};
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(1u << (i & 7));
    return row;
}();

[[gnu::target("avx2")]] inline __m256i Row32(const TClassTable::TRow& row) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.data()));
}

// Set membership of 32 bytes: the row entry chosen by the low nibble (from the Low or the High
// row by the byte's top bit), tested against the bit the high nibble chooses.
[[gnu::target("avx2")]] inline uint32_t Members(__m256i bytes, __m256i low, __m256i bit, __m256i lowRow, __m256i highRow) {
    const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(lowRow, low), _mm256_shuffle_epi8(highRow, low), bytes);
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
}

// `k` bytes from `p`, for k = 4 or 8, into the low lanes of a vector.
[[gnu::target("avx2")]] inline __m128i Load(const unsigned char* p, int k) {
    if (k == 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return _mm_cvtsi64_si128(static_cast<long long>(v));
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

[[gnu::target("avx2")]] inline __m128i Load16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace class_masks

// 32 bytes at a time. A piece shorter than 64 bytes is read as its first k bytes and its last k
// bytes, k the largest of 32, 16, 8 and 4 that fits, so that no byte past it is read; the two
// halves' masks overlap where the piece is shorter than 2 k.
struct TMasks32 {
    static constexpr bool Wide = true;
    static constexpr bool Masked = false;
    const TClassTable& Table;

    [[gnu::target("avx2")]] uint64_t Classify(__m256i x, uint32_t& delimiters) const {
        using namespace class_masks;
        const __m256i nibble = _mm256_set1_epi8(15);
        const __m256i low = _mm256_and_si256(x, nibble);
        const __m256i bit = _mm256_shuffle_epi8(Row32(BitOfHigh), _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
        delimiters = Members(x, low, bit, Row32(Table.DelimiterLow), Row32(Table.DelimiterHigh));
        return Members(x, low, bit, Row32(Table.SymbolLow), Row32(Table.SymbolHigh));
    }

    [[gnu::target("avx2")]] TClassMasks operator()(const unsigned char* p, int count) const {
        using namespace class_masks;
        TClassMasks m;
        if (count >= 32) {
            uint32_t d0, d1;
            const uint64_t s0 = Classify(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), d0);
            const uint64_t s1 = Classify(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + count - 32)), d1);
            m.Symbols = s0 | s1 << (count - 32);
            m.Delimiters = d0 | uint64_t{d1} << (count - 32);
            return m;
        }
        if (count < 4) return TMasksByByte{Table}(p, count);
        int k;
        __m256i x;
        if (count >= 16) {
            k = 16;
            x = _mm256_set_m128i(Load16(p + count - 16), Load16(p));
        } else {
            k = count >= 8 ? 8 : 4;
            // The last k bytes go to lanes k to 2 k - 1; the lanes above are cleared from the masks.
            const __m128i pair = k == 8 ? _mm_unpacklo_epi64(Load(p, 8), Load(p + count - 8, 8))
                                        : _mm_unpacklo_epi32(Load(p, 4), Load(p + count - 4, 4));
            x = _mm256_zextsi128_si256(pair);
        }
        uint32_t d;
        const uint32_t s = static_cast<uint32_t>(Classify(x, d));
        const uint32_t half = (uint32_t{1} << k) - 1;
        m.Symbols = (s & half) | uint64_t{(s >> k) & half} << (count - k);
        m.Delimiters = (d & half) | uint64_t{(d >> k) & half} << (count - k);
        return m;
    }
};

// 64 bytes at a time; the masked load of a shorter piece leaves the bytes past it unread.
struct TMasks64 {
    static constexpr bool Wide = true;
    static constexpr bool Masked = true;
    const TClassTable& Table;

    [[gnu::target("avx512bw")]] static __m512i Row64(const TClassTable::TRow& row) { return _mm512_loadu_si512(row.data()); }

    // As the 32-byte Members, for 64 bytes of which the `valid` ones count.
    [[gnu::target("avx512bw")]] static uint64_t Members(__mmask64 valid, __mmask64 high, __m512i low, __m512i bit,
                                                        const TClassTable::TRow& lowRow, const TClassTable::TRow& highRow) {
        const __m512i row = _mm512_mask_blend_epi8(high, _mm512_shuffle_epi8(Row64(lowRow), low),
                                                   _mm512_shuffle_epi8(Row64(highRow), low));
        return _mm512_mask_test_epi8_mask(valid, row, bit);
    }

    [[gnu::target("avx512bw")]] TClassMasks operator()(const unsigned char* p, int count) const {
        const __mmask64 valid = count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(valid, p);
        const __m512i nibble = _mm512_set1_epi8(15);
        const __m512i low = _mm512_and_si512(x, nibble);
        // The rows are read here for each piece, not kept in registers across the scan's calls:
        // nearly every line is one piece, and rows kept would be saved and restored around them.
        const TClassTable* table = &Table;
        const TClassTable::TRow* bitOfHigh = &class_masks::BitOfHigh;
        asm("" : "+r"(table), "+r"(bitOfHigh));
        const __m512i bit = _mm512_shuffle_epi8(Row64(*bitOfHigh), _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble));
        const __mmask64 high = _mm512_movepi8_mask(x);
        return {Members(valid, high, low, bit, table->SymbolLow, table->SymbolHigh),
                Members(valid, high, low, bit, table->DelimiterLow, table->DelimiterHigh)};
    }
};

#endif

KIV_API_END
