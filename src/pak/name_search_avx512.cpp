// The name search sixty-four places at a time (pak/name_search_scan.h): a
// 64-byte step is one block, tested into mask registers, its terminators
// counted in byte lanes under their mask. Built for x86-64 outside Windows only and
// chosen at run time where the processor has AVX-512BW.
#include "pak/name_search.h"

#if VESMAR_WIDE_VECTOR_CODE
#include <immintrin.h>

#define VESMAR_SCAN_TARGET VESMAR_AVX512_TARGET
#include "pak/name_search_scan.h"

namespace vesmar {
namespace {

struct Avx512Steps {
  using Vector = __m512i;
  // The terminators met, per byte lane: one a step at most.
  struct Tally {
    __m512i lanes;
  };
  using Step = std::uint64_t;  // the candidate ends, a bit each
  static constexpr std::size_t kStepsBetweenSums = 63;
  static constexpr unsigned kLearnEvery = 64;

  VESMAR_AVX512_TARGET static Vector Repeat(unsigned char byte) {
    return _mm512_set1_epi8(static_cast<char>(byte));
  }
  VESMAR_AVX512_TARGET static Tally NewTally() { return {_mm512_setzero_si512()}; }
  VESMAR_AVX512_TARGET static std::uint32_t Sum(const Tally& tally) {
    // Once every run of steps: through memory, as the wide extracts of this
    // compiler's headers read a register they leave undefined.
    alignas(64) std::uint64_t sums[8];
    _mm512_store_si512(sums, _mm512_sad_epu8(tally.lanes, _mm512_setzero_si512()));
    std::uint64_t sum = 0;
    for (const std::uint64_t part : sums) sum += part;
    return static_cast<std::uint32_t>(sum);
  }

  template <int Tests, bool Measuring>
  VESMAR_AVX512_TARGET static Step TakeStep(const char* at, std::size_t k,
                                            const ByteTests<Avx512Steps>& tests, Tally& tally,
                                            bool& ends) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i bytes = _mm512_loadu_si512(at);
    const __mmask64 zeros = _mm512_cmpeq_epi8_mask(bytes, zero);
    __mmask64 hits = zeros | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('.'));
    if constexpr (Tests == 0) {
      hits = _mm512_mask_cmpeq_epi8_mask(hits, _mm512_loadu_si512(at - k - 1), zero);
    }
    for (int t = 0; t < Tests; ++t) {
      const __m512i tested = _mm512_or_si512(_mm512_loadu_si512(at - tests.back[t]), tests.fold[t]);
      hits = _mm512_mask_cmpeq_epi8_mask(hits, tested, tests.value[t]);
    }
    tally.lanes = _mm512_mask_add_epi8(tally.lanes, zeros, tally.lanes, _mm512_set1_epi8(1));
    if constexpr (Measuring) ends = zeros != 0;
    return hits;
  }
  VESMAR_AVX512_TARGET static bool Any(Step step) { return step != 0; }
  VESMAR_AVX512_TARGET static std::uint64_t Bits(Step step) { return step; }
};

}  // namespace

VESMAR_AVX512_TARGET std::uint32_t FindStoredNameAvx512(const char* table, std::size_t length,
                                                        std::uint32_t count, std::string_view key) {
  return FindStoredNameWith<Avx512Steps>(table, length, count, key);
}

VESMAR_AVX512_TARGET bool MeasureAndFindNameAvx512(const char* table, std::size_t available,
                                                   std::uint32_t count, std::uint32_t limit,
                                                   std::string_view key, std::size_t& length,
                                                   std::uint32_t& found) {
  return MeasureAndFindNameWith<Avx512Steps>(table, available, count, limit, key, length, found);
}

VESMAR_AVX512_TARGET void SearchArrivedNamesAvx512(const char* table, std::size_t got,
                                                   std::uint32_t count, std::uint32_t limit,
                                                   std::string_view key,
                                                   NameSearchProgress& progress) {
  SearchArrivedNamesWith<Avx512Steps>(table, got, count, limit, key, progress);
}

VESMAR_AVX512_TARGET bool FinishNameSearchAvx512(const char* table, std::size_t available,
                                                 std::uint32_t count, std::uint32_t limit,
                                                 std::string_view key, NameSearchProgress& progress,
                                                 std::size_t& length, std::uint32_t& found) {
  return FinishNameSearchWith<Avx512Steps>(table, available, count, limit, key, progress, length,
                                           found);
}

}  // namespace vesmar
#endif
