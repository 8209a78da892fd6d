// The keyword matcher's test of a word read 16 bytes at once from its line, for the scanner's
// wide passes. Internal to the scanner's sources: it brings in the processor's intrinsics.
#pragma once

#include <algorithm>
#include <cstdint>

#include "components/highlight/KeywordMatcher.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

struct TWideKeywordTest {
    // As `matcher.Contains`, for a matcher whose Wide() holds, and the word of `n` bytes (1 to 16)
    // at `start` in a line of `size` bytes, at least 16. The 16 bytes of the line that end at its
    // end or at the word's sixteenth byte, whichever comes first, are read at once and turned so
    // that the word's first byte comes first: no byte outside the line is read.
    [[gnu::target("ssse3")]] static bool Contains(const TKeywordMatcher& matcher, const unsigned char* line, size_t size,
                                                  size_t start, size_t n);
    // The same for the word of `n` bytes (1 to 16) at `w` in a line of any length: a masked read
    // takes the word's bytes alone.
    [[gnu::target("avx512bw,avx512vl")]] static bool ContainsMasked(const TKeywordMatcher& matcher, const unsigned char* w,
                                                                   size_t n);
};

[[gnu::target("ssse3")]] inline bool TWideKeywordTest::Contains(const TKeywordMatcher& matcher, const unsigned char* line,
                                                                size_t size, size_t start, size_t n) {
    const unsigned char* w = line + start;
    // The slot's length first: most words end here, without reading the word again.
    const uint32_t index =
        (matcher.FFirst[w[0]] ^ matcher.FLast[w[n - 1]] ^ static_cast<uint32_t>(n)) & matcher.FMask;
    if (matcher.FWideLengths[index] != n) return false;
    const size_t from = std::min(start, size - 16);
    const __m128i turn = _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                      _mm_set1_epi8(static_cast<char>(start - from)));
    const __m128i bytes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + from)), turn);
    const TKeywordMatcher::TWideSlot& slot = matcher.FWideSlots[index];
    const __m128i word = _mm_or_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Fold)));
    const unsigned same =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Key)))));
    const unsigned need = (1u << n) - 1;
    return (same & need) == need;
}

[[gnu::target("avx512bw,avx512vl")]] inline bool TWideKeywordTest::ContainsMasked(const TKeywordMatcher& matcher,
                                                                                 const unsigned char* w, size_t n) {
    const uint32_t index = (matcher.FFirst[w[0]] ^ matcher.FLast[w[n - 1]] ^ static_cast<uint32_t>(n)) & matcher.FMask;
    if (matcher.FWideLengths[index] != n) return false;
    const __mmask16 need = static_cast<__mmask16>((1u << n) - 1);
    const __m128i bytes = _mm_maskz_loadu_epi8(need, w);
    const TKeywordMatcher::TWideSlot& slot = matcher.FWideSlots[index];
    const __m128i word = _mm_or_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Fold)));
    return _mm_mask_cmpeq_epi8_mask(need, word, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Key))) == need;
}
#endif
