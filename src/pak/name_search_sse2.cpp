// The name search sixteen places at a time. A place q is a candidate end of
// the key when the byte there ends the name or is a '.', the two bytes before
// it equal the key's last two bytes (each folded as if it stood alone) and
// the byte k + 1 before it ends the previous name; only candidates are
// compared in full, by the rule of whole names.
#include "pak/name_search.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

#include <cstring>

#include "platform/name_case.h"

namespace vesmar {
namespace {

// A key byte as a test on bytes: (byte | fold) == value holds exactly for the
// byte and, when it is a letter, its other case. Whether the letter is a
// trail byte, which must be equal, is left to the full comparison.
VESMAR_SSE2_TARGET void FoldedTest(char c, __m128i& fold, __m128i& value) {
  const char lower = FoldAsciiLetter(c);
  const bool letter = lower >= 'a' && lower <= 'z';
  fold = _mm_set1_epi8(letter ? 0x20 : 0);
  value = _mm_set1_epi8(lower);
}

VESMAR_SSE2_TARGET inline __m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

std::uint32_t ZerosIn(const char* from, const char* to) {
  std::uint32_t zeros = 0;
  for (; from < to; ++from) zeros += *from == 0 ? 1u : 0u;
  return zeros;
}

VESMAR_SSE2_TARGET std::uint32_t SumLanes(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                    _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

}  // namespace

VESMAR_SSE2_TARGET std::uint32_t FindStoredNameSse2(const char* table, std::size_t length,
                                                    std::uint32_t count, std::string_view key) {
  const std::size_t k = key.size();
  // A key longer than the whole table matches nothing; the scan below would
  // start past the table's end.
  if (k + 1 > length) return FindStoredNamePlain(table, length, count, key);
  if (k < 2) return FindStoredNamePlain(table, length, count, key);
  // The first name has no terminator before it.
  if (StoredNameMatches(std::string_view(table), key)) return 0;

  const __m128i zero = _mm_setzero_si128();
  const __m128i dot = _mm_set1_epi8('.');
  __m128i lastFold, lastValue, beforeFold, beforeValue;
  FoldedTest(key[k - 1], lastFold, lastValue);
  FoldedTest(key[k - 2], beforeFold, beforeValue);
  // Loads reach 15 bytes past `length`: whatever follows the names there
  // (padding, or bytes of the index region) is masked off. The terminators
  // passed are counted on the way, so a match's index needs no second pass.
  const char* const first = table + k + 1;
  const char* const stop = table + length;
  std::uint32_t passed = ZerosIn(table, first);  // terminators before `at`, but for `lanes`
  __m128i lanes = zero;                          // per byte lane, terminators not yet in `passed`
  int rounds = 0;                                // since `lanes` was summed: at most 255
  for (const char* at = first; at < stop; at += 16) {
    const __m128i ends = Load(at);
    const __m128i terminators = _mm_cmpeq_epi8(ends, zero);
    __m128i hits = _mm_or_si128(terminators, _mm_cmpeq_epi8(ends, dot));
    hits = _mm_and_si128(hits, _mm_cmpeq_epi8(_mm_or_si128(Load(at - 1), lastFold), lastValue));
    hits = _mm_and_si128(hits, _mm_cmpeq_epi8(_mm_or_si128(Load(at - 2), beforeFold), beforeValue));
    hits = _mm_and_si128(hits, _mm_cmpeq_epi8(Load(at - k - 1), zero));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (bits != 0) {
      if (stop - at < 16) bits &= (1u << (stop - at)) - 1;
      for (; bits != 0; bits &= bits - 1) {
        const char* start = at + __builtin_ctz(bits) - k;
        // Names are measured: every one ends within the table.
        if (!StoredNameMatches(std::string_view(start), key)) continue;
        const std::uint32_t before = passed + SumLanes(lanes);  // terminators before `at`
        return start < at ? before - ZerosIn(start, at) : before + ZerosIn(at, start);
      }
    }
    lanes = _mm_sub_epi8(lanes, terminators);
    if (++rounds == 255) {
      passed += SumLanes(lanes);
      lanes = zero;
      rounds = 0;
    }
  }
  return count;
}

}  // namespace vesmar
#endif
