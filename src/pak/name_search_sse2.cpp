// The name search sixteen places at a time (pak/name_search_scan.h): a
// 64-byte step is four blocks, their terminators counted in byte lanes and
// summed every 63 steps (252 blocks; 256 would wrap a lane when names are
// 16 bytes apart), one movemask of all four blocks' hits for the branch.
#include "pak/name_search.h"

#if VESMAR_SSE2_CODE
#define VESMAR_SCAN_TARGET VESMAR_SSE2_TARGET
#include "pak/name_search_scan.h"

namespace vesmar {
namespace {

// Holds only static operations and no state: the three functions at the end pass this type to the
// shared search templates, which keep the Tally themselves and call back here.
struct Sse2Steps {
  using Vector = __m128i;
  // The terminators met, per byte lane.
  struct Tally {
    __m128i lanes;
  };
  // Each byte lane is 0xFF where a candidate name end was found and 0 elsewhere; h0 covers the
  // lowest 16 addresses, h3 the highest.
  struct Step {
    __m128i h0, h1, h2, h3;
  };
  static constexpr std::size_t kStepsBetweenSums = 63;
  static constexpr unsigned kLearnEvery = 16;

  VESMAR_SSE2_TARGET static Vector Repeat(unsigned char byte) {
    return _mm_set1_epi8(static_cast<char>(byte));
  }
  VESMAR_SSE2_TARGET static Tally NewTally() { return {_mm_setzero_si128()}; }
  VESMAR_SSE2_TARGET static std::uint32_t Sum(const Tally& tally) {
    // Against zero, the SAD instruction adds the eight unsigned bytes of each half. A half reaches
    // at most 8 * 255 = 2040, so reading its low 32 bits loses nothing.
    const __m128i sums = _mm_sad_epu8(tally.lanes, _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                      _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }

  // One block's candidate ends; `terminators` its name ends.
  template <int Tests>
  VESMAR_SSE2_TARGET static __m128i Block(const char* at, std::size_t k,
                                          const ByteTests<Sse2Steps>& tests, __m128i& terminators) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ends = Load(at);
    terminators = _mm_cmpeq_epi8(ends, zero);
    // A dot counts as an end too, so the part of a name before a dot can also match.
    __m128i hits = _mm_or_si128(terminators, _mm_cmpeq_epi8(ends, _mm_set1_epi8('.')));
    // The byte before the k-byte candidate must be a terminator. With k = 3 and an end at offset
    // 10, the name is bytes 7 to 9 and byte 6 must be zero. This reads k + 1 bytes before `at`,
    // which must be readable.
    if constexpr (Tests == 0) hits = _mm_and_si128(hits, _mm_cmpeq_epi8(Load(at - k - 1), zero));
    for (int t = 0; t < Tests; ++t) {
      // Lane i now holds the byte back[t] places before the end at at + i. Bits set in the fold
      // mask are forced on, so they match only if the value has them set as well.
      const __m128i bytes = _mm_or_si128(Load(at - tests.back[t]), tests.fold[t]);
      hits = _mm_and_si128(hits, _mm_cmpeq_epi8(bytes, tests.value[t]));
    }
    return hits;
  }

  template <int Tests, bool Measuring>
  VESMAR_SSE2_TARGET static Step TakeStep(const char* at, std::size_t k,
                                          const ByteTests<Sse2Steps>& tests, Tally& tally,
                                          bool& ends) {
    __m128i t0, t1, t2, t3;
    Step step;
    step.h0 = Block<Tests>(at, k, tests, t0);
    step.h1 = Block<Tests>(at + 16, k, tests, t1);
    step.h2 = Block<Tests>(at + 32, k, tests, t2);
    step.h3 = Block<Tests>(at + 48, k, tests, t3);
    // A met terminator is 0xFF, which is minus one, so subtracting it adds one to its lane.
    tally.lanes = _mm_sub_epi8(_mm_sub_epi8(tally.lanes, t0), t1);
    tally.lanes = _mm_sub_epi8(_mm_sub_epi8(tally.lanes, t2), t3);
    // Without Measuring, `ends` is left untouched and the caller must not rely on it. Dots do not
    // count here, only terminators.
    if constexpr (Measuring) {
      ends = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(t2, t3))) != 0;
    }
    return step;
  }
  VESMAR_SSE2_TARGET static bool Any(const Step& step) {
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(step.h0, step.h1), _mm_or_si128(step.h2, step.h3))) != 0;
  }
  VESMAR_SSE2_TARGET static std::uint64_t Bits(const Step& step) {
    // Bit i stands for the byte at + i: lane 5 of h1 becomes bit 21. Going through uint32_t
    // matters because a hit in lane 15 of h1 sets the int's sign bit, which would otherwise spread
    // over the high half when widened.
    const auto low =
        static_cast<std::uint32_t>(_mm_movemask_epi8(step.h0) | _mm_movemask_epi8(step.h1) << 16);
    const auto high =
        static_cast<std::uint32_t>(_mm_movemask_epi8(step.h2) | _mm_movemask_epi8(step.h3) << 16);
    return std::uint64_t{high} << 32 | low;
  }
};

}  // namespace

// Nothing here checks the processor, so callers must know that it has SSE2; the same holds for the
// two functions below.
VESMAR_SSE2_TARGET std::uint32_t FindStoredNameSse2(const char* table, std::size_t length,
                                                    std::uint32_t count, std::string_view key) {
  return FindStoredNameWith<Sse2Steps>(table, length, count, key);
}

VESMAR_SSE2_TARGET void SearchArrivedNamesSse2(const char* table, std::size_t got,
                                               std::uint32_t count, std::uint32_t limit,
                                               std::string_view key, NameSearchProgress& progress) {
  SearchArrivedNamesWith<Sse2Steps>(table, got, count, limit, key, progress);
}

VESMAR_SSE2_TARGET bool FinishNameSearchSse2(const char* table, std::size_t available,
                                             std::uint32_t count, std::uint32_t limit,
                                             std::string_view key, NameSearchProgress& progress,
                                             std::size_t& length, std::uint32_t& found) {
  return FinishNameSearchWith<Sse2Steps>(table, available, count, limit, key, progress, length,
                                         found);
}

}  // namespace vesmar
#endif
