// The name search thirty-two places at a time (pak/name_search_scan.h): a
// 64-byte step is two blocks, their terminators counted in byte lanes (two a
// step, so 126 at most between sums). Built for x86-64 outside Windows only
// and chosen at run time.
#include "pak/name_search.h"

#if VESMAR_WIDE_VECTOR_CODE
#include <immintrin.h>

// The header stops the build unless this is defined first, and it compiles the scan's templates
// with the same target as the steps they call.
#define VESMAR_SCAN_TARGET VESMAR_AVX2_TARGET
#include "pak/name_search_scan.h"

namespace vesmar {
namespace {

struct Avx2Steps {
  using Vector = __m256i;
  // The terminators met, per byte lane.
  struct Tally {
    __m256i lanes;
  };
  struct Step {
    __m256i h0, h1;
  };
  // A fresh tally starts after each run of at most this many steps: a byte lane wraps past 255,
  // and a third subtraction a step would still fit, a fifth would not.
  static constexpr std::size_t kStepsBetweenSums = 63;
  // With 32 candidates turned down the product is 32 * 32 = 1024 blocks, the whole of kLearnPhase.
  static constexpr unsigned kLearnEvery = 32;

  VESMAR_AVX2_TARGET static __m256i Load32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  VESMAR_AVX2_TARGET static Vector Repeat(unsigned char byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
  }
  VESMAR_AVX2_TARGET static Tally NewTally() { return {_mm256_setzero_si256()}; }
  VESMAR_AVX2_TARGET static std::uint32_t Sum(const Tally& tally) {
    // The sums against zero widen the byte lanes to four 64-bit parts, so adding them cannot wrap:
    // lanes all at 126 give 1008 a part and 4032 in all.
    const __m256i sums = _mm256_sad_epu8(tally.lanes, _mm256_setzero_si256());
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves) +
                                      _mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
  }

  // One block's candidate ends; `terminators` its name ends.
  template <int Tests>
  VESMAR_AVX2_TARGET static __m256i Block(const char* at, std::size_t k,
                                          const ByteTests<Avx2Steps>& tests, __m256i& terminators) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ends = Load32(at);
    terminators = _mm256_cmpeq_epi8(ends, zero);
    __m256i hits = _mm256_or_si256(terminators, _mm256_cmpeq_epi8(ends, _mm256_set1_epi8('.')));
    if constexpr (Tests == 0) {
      // For a key of 5 bytes, an end at place 9 needs a zero at place 3, the name being places 4
      // to 8. The scan starts k + 1 bytes in, so this load stays inside the table.
      hits = _mm256_and_si256(hits, _mm256_cmpeq_epi8(Load32(at - k - 1), zero));
    }
    for (int t = 0; t < Tests; ++t) {
      const __m256i bytes = _mm256_or_si256(Load32(at - tests.back[t]), tests.fold[t]);
      hits = _mm256_and_si256(hits, _mm256_cmpeq_epi8(bytes, tests.value[t]));
    }
    return hits;
  }

  template <int Tests, bool Measuring>
  VESMAR_AVX2_TARGET static Step TakeStep(const char* at, std::size_t k,
                                          const ByteTests<Avx2Steps>& tests, Tally& tally,
                                          bool& ends) {
    __m256i t0, t1;
    Step step;
    step.h0 = Block<Tests>(at, k, tests, t0);
    step.h1 = Block<Tests>(at + 32, k, tests, t1);
    // A matching lane is all ones, that is -1, so subtracting the mask adds one to its count.
    tally.lanes = _mm256_sub_epi8(_mm256_sub_epi8(tally.lanes, t0), t1);
    // Left alone when not measuring: the caller's true then lets a step without candidates pass.
    if constexpr (Measuring) ends = _mm256_movemask_epi8(_mm256_or_si256(t0, t1)) != 0;
    return step;
  }
  VESMAR_AVX2_TARGET static bool Any(const Step& step) {
    return _mm256_movemask_epi8(_mm256_or_si256(step.h0, step.h1)) != 0;
  }
  VESMAR_AVX2_TARGET static std::uint64_t Bits(const Step& step) {
    // Unsigned before widening, or a hit in lane 31 would spread its sign over the high half.
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(step.h0));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(step.h1));
    return std::uint64_t{high} << 32 | low;
  }
};

}  // namespace

// Gives `count` when the scan finds no match. The tail is read in 16-byte blocks, so up to 15
// bytes past `length` must be readable.
VESMAR_AVX2_TARGET std::uint32_t FindStoredNameAvx2(const char* table, std::size_t length,
                                                    std::uint32_t count, std::string_view key) {
  return FindStoredNameWith<Avx2Steps>(table, length, count, key);
}

// Called again as `got` grows, with the same key, count and limit; `progress` keeps offsets, not
// pointers, between calls.
VESMAR_AVX2_TARGET void SearchArrivedNamesAvx2(const char* table, std::size_t got,
                                               std::uint32_t count, std::uint32_t limit,
                                               std::string_view key, NameSearchProgress& progress) {
  SearchArrivedNamesWith<Avx2Steps>(table, got, count, limit, key, progress);
}

// Goes on from the stage `progress` reached, or searches from the start if scanning had not begun.
// False means the measure refused the table, whatever matched.
VESMAR_AVX2_TARGET bool FinishNameSearchAvx2(const char* table, std::size_t available,
                                             std::uint32_t count, std::uint32_t limit,
                                             std::string_view key, NameSearchProgress& progress,
                                             std::size_t& length, std::uint32_t& found) {
  return FinishNameSearchWith<Avx2Steps>(table, available, count, limit, key, progress, length,
                                         found);
}

}  // namespace vesmar
#endif
