// The keyword matcher's test of a word read 16 bytes at once, for the scanner's wide passes, which
// keep the bytes of a piece of a line with room after them. Internal to the scanner's sources: it
// brings in the processor's intrinsics.
#pragma once

#include <cstdint>

#include "components/highlight/KeywordMatcher.h"

#if defined(__SSE2__)
#include <emmintrin.h>

inline bool TKeywordMatcher::ContainsPadded(const unsigned char* w, size_t n) const {
    // The slot's length first: most words end here, without reading the word again.
    const uint32_t index = (FFirst[w[0]] ^ FLast[w[n - 1]] ^ static_cast<uint32_t>(n)) & FMask;
    if (FPaddedLengths[index] != n) return false;
    const TPaddedSlot& slot = FPaddedSlots[index];
    const __m128i word = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Fold)));
    const unsigned same =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.Key)))));
    const unsigned need = (1u << n) - 1;
    return (same & need) == need;
}
#endif
