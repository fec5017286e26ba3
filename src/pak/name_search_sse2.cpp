// The name search sixteen places at a time. A place q is a candidate end of
// the key when the byte there ends the name or is a '.' and the byte k + 1
// before it ends the previous name: the name there is as long as the key up
// to q. A candidate's bytes are compared with the whole key sixteen at a time,
// each key byte tested as the case rule reads it (a letter of its own in
// either case, every other byte exactly); only a name equal to the key up to q
// goes on to the rule of whole names. Where candidates keep being turned down,
// the byte at which one first differed (or the byte before the key) is then
// tested at every place instead of the length, so names alike but for a few
// positions (numbered CG names, copies of one name) are turned down sixteen
// at a time. Measuring the table rides on the same pass: the terminators are
// counted anyway, and a name too long shows as two 64-byte steps in a row
// without one.
#include "pak/name_search.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "pak/name_table.h"
#include "platform/name_case.h"

namespace vesmar {
namespace {

// Keys longer than this many windows cannot match a measured table's names
// (at most 199 bytes); the plain walk answers for them.
constexpr std::size_t kMaxKeyWindows = 13;

VESMAR_SSE2_TARGET inline __m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The key as sixteen-byte tests: bytes b at offset `at` of a name pass window
// w when (b | fold) == value in every lane. A letter of its own has fold 0x20
// and its small form as value; a trail byte and every other byte fold 0. A key
// shorter than 16 bytes fills the lanes past its end with a test every byte
// passes; a longer one ends with a window that overlaps the one before it.
struct KeyWindows {
  alignas(16) unsigned char foldBytes[kMaxKeyWindows * 16];
  alignas(16) unsigned char valueBytes[kMaxKeyWindows * 16];
  __m128i fold[kMaxKeyWindows];
  __m128i value[kMaxKeyWindows];
  std::size_t at[kMaxKeyWindows];
  std::size_t count = 0;
};

VESMAR_SSE2_TARGET void MakeKeyWindows(std::string_view key, KeyWindows& windows) {
  const std::size_t k = key.size();
  const std::size_t padded = k < 16 ? 16 : k;
  unsigned char* const fold = windows.foldBytes;
  unsigned char* const value = windows.valueBytes;
  std::memset(fold, 0xFF, padded);
  std::memset(value, 0xFF, padded);
  // The same walk as the case rule's: a lead byte takes the next byte with it.
  for (std::size_t i = 0; i < k; ++i) {
    const char lower = FoldAsciiLetter(key[i]);
    const bool letter = lower >= 'a' && lower <= 'z';
    fold[i] = letter ? 0x20 : 0;
    value[i] = static_cast<unsigned char>(lower);
    if (IsLeadByte(key[i]) && i + 1 < k) {
      ++i;
      fold[i] = 0;
      value[i] = static_cast<unsigned char>(key[i]);
    }
  }
  windows.count = 0;
  for (std::size_t at = 0; at < padded; at += 16) {
    const std::size_t start = at + 16 <= padded ? at : padded - 16;
    windows.fold[windows.count] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fold + start));
    windows.value[windows.count] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + start));
    windows.at[windows.count] = start;
    ++windows.count;
  }
}

// The first key position at which the bytes from `start` differ from the
// key as the case rule compares, or the key's length when none does.
VESMAR_SSE2_TARGET inline std::size_t FirstDifference(const KeyWindows& windows, std::size_t k,
                                                      const char* start) {
  for (std::size_t w = 0; w < windows.count; ++w) {
    const __m128i bytes = _mm_or_si128(Load(start + windows.at[w]), windows.fold[w]);
    const auto equal =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, windows.value[w])));
    if (equal != 0xFFFF) return windows.at[w] + static_cast<std::size_t>(__builtin_ctz(~equal));
  }
  return k;
}

// Key bytes tested at every place of a block, learnt from names turned down:
// test t holds at q when (byte at q - back[t]) | fold[t] == value[t].
constexpr int kMaxByteTests = 4;
// The "position" of the byte before the key: zero when the name starts there.
constexpr std::size_t kBeforeKey = ~std::size_t{0};
struct ByteTests {
  __m128i fold[kMaxByteTests];
  __m128i value[kMaxByteTests];
  std::size_t back[kMaxByteTests];
  int count = 0;
};

// A test is learnt once kLearnAfter candidates have been turned down, one
// every kLearnEvery blocks or more often, since the tally last started
// afresh: then it costs less than the candidates it spares.
constexpr unsigned kLearnEvery = 16;
constexpr unsigned kLearnAfter = 32;
constexpr unsigned kLearnPhase = 1024;  // blocks after which the tally starts afresh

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

struct Search {
  const char* table;
  const char* stop;      // candidates end before it: the names' end, or while measuring the bytes'
  const char* bytesEnd;  // the bytes a name may be read up to
  std::uint32_t count;   // names in the table
  std::string_view key;
  KeyWindows windows;
  ByteTests tests;
};

// Where a scan stands: the next block and the terminators before it; while
// measuring, also whether the 64 bytes before `at` held no terminator, and
// the start of the last run begun with fewer than `count` terminators before
// it, where the count may take over.
struct ScanPoint {
  const char* at;
  std::uint32_t passed;  // terminators before `at`
  bool previousEmpty = false;
  const char* runAt = nullptr;
  std::uint32_t runPassed = 0;  // terminators before `runAt`
};

// Found, NotFound, Learnt as they say; while measuring the scan also stops
// at two 64-byte steps in a row without a terminator (Suspect: a name there
// may be too long), once `count` terminators are passed (CountReached), or
// where whole steps run out (Tail).
enum class ScanEnd { Found, NotFound, Learnt, Suspect, CountReached, Tail };

// What the candidates of some blocks came to.
struct Candidates {
  const char* match = nullptr;  // the first name that matches
  unsigned turnedDown = 0;
  std::size_t difference = 0;  // where the last one turned down first differed
};

// Candidate ends at `at` + each bit of `bits`, in order.
VESMAR_SSE2_TARGET Candidates CheckCandidates(const Search& search, const char* at,
                                              std::uint64_t bits) {
  const std::size_t k = search.key.size();
  Candidates result;
  for (; bits != 0; bits &= bits - 1) {
    const char* start = at + __builtin_ctzll(bits) - k;
    const std::size_t difference = FirstDifference(search.windows, k, start);
    // Once bytes are tested, the byte before the key is not: a candidate may
    // be the end of a longer name, turned down by the test of that byte when
    // its own bytes are the key's.
    const bool startsName = start[-1] == 0;
    if (difference != k || !startsName) {
      ++result.turnedDown;
      result.difference = difference != k ? difference : kBeforeKey;
      continue;
    }
    // While measuring, a "name" past the table's last may run to its end.
    const auto room = static_cast<std::size_t>(search.bytesEnd - start);
    if (StoredNameMatches(std::string_view(start, strnlen(start, room)), search.key)) {
      result.match = start;
      return result;
    }
  }
  return result;
}

// The candidate ends among the 16 places from `at`; `terminators` gets the
// block's name ends. Until a byte test is learnt the byte k + 1 before must
// end the previous name; after, the tests alone sort candidates out.
template <int Tests>
VESMAR_SSE2_TARGET inline __m128i BlockHitLanes(const char* at, std::size_t k,
                                                const ByteTests& tests, __m128i& terminators) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ends = Load(at);
  terminators = _mm_cmpeq_epi8(ends, zero);
  __m128i hits = _mm_or_si128(terminators, _mm_cmpeq_epi8(ends, _mm_set1_epi8('.')));
  if constexpr (Tests == 0) hits = _mm_and_si128(hits, _mm_cmpeq_epi8(Load(at - k - 1), zero));
  for (int t = 0; t < Tests; ++t) {
    const __m128i bytes = _mm_or_si128(Load(at - tests.back[t]), tests.fold[t]);
    hits = _mm_and_si128(hits, _mm_cmpeq_epi8(bytes, tests.value[t]));
  }
  return hits;
}

VESMAR_SSE2_TARGET inline std::uint32_t Bits(__m128i lanes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
}

// Scans with `Tests` byte tests from `point` on, four blocks a step. Stops at
// the first match (`found` its index), at the table's end, or, while fewer
// than kMaxByteTests are tested, once candidates turned down come often
// enough (`learnt` the position of the last one's first difference). While
// `Measuring`, only whole steps are taken and the ends of ScanEnd are kept.
template <int Tests, bool Measuring>
VESMAR_SSE2_TARGET ScanEnd ScanBlocks(const Search& search, ScanPoint& point, std::uint32_t& found,
                                      std::size_t& learnt) {
  const std::size_t k = search.key.size();
  const ByteTests tests = search.tests;
  const char* const stop = search.stop;
  const __m128i zero = _mm_setzero_si128();
  constexpr bool kMayLearn = Tests < kMaxByteTests;
  const char* at = point.at;
  const char* phase = at;  // where the tally of candidates turned down began
  unsigned turnedDown = 0;
  std::uint32_t passed = point.passed;
  bool previousEmpty = point.previousEmpty;
  const char* runAt = point.runAt;
  std::uint32_t runPassed = point.runPassed;
  auto keep = [&](const char* next, std::uint32_t before) {
    point = {next, before, previousEmpty, runAt, runPassed};
  };
  // Each byte lane counts at most one terminator a block: summed every 255
  // blocks at the latest, it never wraps.
  constexpr std::size_t kStepsBetweenSums = 63;
  while (at < stop) {
    __m128i lanes = zero;
    const std::size_t left = static_cast<std::size_t>(stop - at);
    const std::size_t steps = std::min(left / 64, kStepsBetweenSums);
    if constexpr (Measuring) {
      if (passed >= search.count) {
        keep(at, passed);
        return ScanEnd::CountReached;
      }
      if (steps == 0) break;
      runAt = at;
      runPassed = passed;
    }
    const char* const runEnd = at + steps * 64;
    // Blocks whose step would end past the table are taken one at a time.
    const std::size_t single = steps == 0 ? (left + 15) / 16 : 0;
    for (; at < runEnd; at += 64) {
      __m128i t0, t1, t2, t3;
      const __m128i h0 = BlockHitLanes<Tests>(at, k, tests, t0);
      const __m128i h1 = BlockHitLanes<Tests>(at + 16, k, tests, t1);
      const __m128i h2 = BlockHitLanes<Tests>(at + 32, k, tests, t2);
      const __m128i h3 = BlockHitLanes<Tests>(at + 48, k, tests, t3);
      lanes = _mm_sub_epi8(_mm_sub_epi8(lanes, t0), t1);
      lanes = _mm_sub_epi8(_mm_sub_epi8(lanes, t2), t3);
      // One branch for the step: a candidate anywhere in it, or (measuring) no terminator.
      const std::uint32_t any = Bits(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3)));
      std::uint32_t ends = 1;
      if constexpr (Measuring) {
        ends = Bits(_mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(t2, t3)));
      }
      if (any == 0 && ends != 0) {
        previousEmpty = false;
        continue;
      }
      if constexpr (Measuring) {
        if (ends == 0 && previousEmpty) return ScanEnd::Suspect;
        previousEmpty = ends == 0;
      }
      if (any == 0) continue;
      const std::uint32_t low = Bits(h0) | Bits(h1) << 16;
      const std::uint32_t high = Bits(h2) | Bits(h3) << 16;
      const Candidates seen = CheckCandidates(search, at, std::uint64_t{high} << 32 | low);
      if (seen.match != nullptr) {
        // The terminators before `at`: this step's are in `lanes` already.
        const std::uint32_t before = passed + SumLanes(lanes) - ZerosIn(at, at + 64);
        const char* start = seen.match;
        found = start < at ? before - ZerosIn(start, at) : before + ZerosIn(at, start);
        keep(at, before);
        return ScanEnd::Found;
      }
      if (kMayLearn && seen.turnedDown != 0) {
        const auto blocks = static_cast<std::size_t>(at - phase) / 16;
        if (blocks >= kLearnPhase) {
          phase = at;
          turnedDown = 0;
        }
        turnedDown += seen.turnedDown;
        if (turnedDown >= kLearnAfter && turnedDown * kLearnEvery >= blocks) {
          keep(at + 64, passed + SumLanes(lanes));
          learnt = seen.difference;
          return ScanEnd::Learnt;
        }
      }
    }
    for (std::size_t b = 0; b < single; ++b, at += 16) {
      __m128i terminators;
      std::uint32_t bits = Bits(BlockHitLanes<Tests>(at, k, tests, terminators));
      if (stop - at < 16) bits &= (1u << (stop - at)) - 1;
      if (bits != 0) {
        const Candidates seen = CheckCandidates(search, at, bits);
        if (seen.match != nullptr) {
          const std::uint32_t before = passed + SumLanes(lanes);
          const char* start = seen.match;
          found = start < at ? before - ZerosIn(start, at) : before + ZerosIn(at, start);
          return ScanEnd::Found;
        }
      }
      lanes = _mm_sub_epi8(lanes, terminators);
    }
    passed += SumLanes(lanes);
  }
  if constexpr (Measuring) {
    keep(at, passed);
    return passed >= search.count ? ScanEnd::CountReached : ScanEnd::Tail;
  }
  return ScanEnd::NotFound;
}

// Adds the test of key byte `position`, folded as in the key's windows, or of
// the byte before the key.
VESMAR_SSE2_TARGET void LearnByteTest(Search& search, std::size_t position) {
  ByteTests& tests = search.tests;
  if (position == kBeforeKey) {  // it must end the previous name
    tests.fold[tests.count] = _mm_setzero_si128();
    tests.value[tests.count] = _mm_setzero_si128();
    tests.back[tests.count] = search.key.size() + 1;
    ++tests.count;
    return;
  }
  tests.fold[tests.count] = _mm_set1_epi8(static_cast<char>(search.windows.foldBytes[position]));
  tests.value[tests.count] = _mm_set1_epi8(static_cast<char>(search.windows.valueBytes[position]));
  tests.back[tests.count] = search.key.size() - position;
  ++tests.count;
}

// Scans from `point` until something other than learning a test ends it.
template <bool Measuring>
VESMAR_SSE2_TARGET ScanEnd Scan(Search& search, ScanPoint& point, std::uint32_t& found) {
  for (;;) {
    std::size_t learnt = search.key.size();
    ScanEnd end = ScanEnd::NotFound;
    switch (search.tests.count) {
      case 0:
        end = ScanBlocks<0, Measuring>(search, point, found, learnt);
        break;
      case 1:
        end = ScanBlocks<1, Measuring>(search, point, found, learnt);
        break;
      case 2:
        end = ScanBlocks<2, Measuring>(search, point, found, learnt);
        break;
      case 3:
        end = ScanBlocks<3, Measuring>(search, point, found, learnt);
        break;
      default:
        end = ScanBlocks<kMaxByteTests, Measuring>(search, point, found, learnt);
        break;
    }
    if (end != ScanEnd::Learnt) return end;
    LearnByteTest(search, learnt);
  }
}

// Whether the name at the table's start and every one after it that starts
// before `end` ends within `limit` bytes and within the table: the 64-byte
// steps of a measuring scan begin at `end` and vouch only for names after it.
bool NamesBeforeInTime(const char* table, std::size_t end, std::size_t available,
                       std::uint32_t limit) {
  for (std::size_t start = 0; start < end;) {
    if (start >= available) return false;
    const std::size_t room = std::min<std::size_t>(limit, available - start);
    const std::size_t length = strnlen(table + start, room);
    if (length == room) return false;
    start += length + 1;
  }
  return true;
}

// Finishes measuring from the last run a scan began before the count was
// reached: every name ending before it is known to end in time, so the
// count and the split name by name take over there with the same result as
// from the table's start.
bool MeasureFrom(const char* table, std::size_t available, std::uint32_t count, std::uint32_t limit,
                 const ScanPoint& point, std::size_t& length) {
  const auto run = static_cast<std::size_t>(point.runAt - table);
  NameCount progress;
  progress.at = run / kNameCountedBlock * kNameCountedBlock;
  progress.found = point.runPassed - ZerosIn(table + progress.at, point.runAt);
  progress.previousEmpty =
      progress.at >= kNameCountedStretch &&
      ZerosIn(table + progress.at - kNameCountedStretch, table + progress.at) == 0;
  CountNameBlocks(table, available, count, limit, progress);
  return FinishNameMeasure(table, available, count, limit, progress, length);
}

}  // namespace

VESMAR_SSE2_TARGET std::uint32_t FindStoredNameSse2(const char* table, std::size_t length,
                                                    std::uint32_t count, std::string_view key) {
  const std::size_t k = key.size();
  // A key longer than the whole table matches nothing; the scan below would
  // start past the table's end. An empty key has no bytes to test.
  if (k == 0 || k + 1 > length || k > kMaxKeyWindows * 16) {
    return FindStoredNamePlain(table, length, count, key);
  }
  // The first name has no terminator before it.
  if (StoredNameMatches(std::string_view(table), key)) return 0;

  Search search{table, table + length, table + length, count, key, {}, {}};
  MakeKeyWindows(key, search.windows);
  // Loads reach 15 bytes past `length`: whatever follows the names there
  // (padding, or bytes of the index region) is masked off, or, for a
  // candidate's windows, lies past the candidate's end and passes any test.
  // The terminators passed are counted on the way, so a match's index needs
  // no second pass.
  const char* const first = table + k + 1;
  ScanPoint point{first, ZerosIn(table, first)};
  std::uint32_t found = count;
  return Scan<false>(search, point, found) == ScanEnd::Found ? found : count;
}

VESMAR_SSE2_TARGET bool MeasureAndFindNameSse2(const char* table, std::size_t available,
                                               std::uint32_t count, std::uint32_t limit,
                                               std::string_view key, std::size_t& length,
                                               std::uint32_t& found) {
  found = count;
  auto apart = [&] {
    if (!MeasureNameTable(table, available, count, limit, length)) return false;
    found = FindStoredNameSse2(table, length, count, key);
    return true;
  };
  const std::size_t k = key.size();
  // A run of 191 bytes without a terminator covers two whole 64-byte steps
  // wherever it starts, so a name too long for a limit of that or more is
  // seen as two empty steps in a row.
  if (k == 0 || k > kMaxKeyWindows * 16 || k + 1 > available || count == 0 ||
      limit < 3 * kNameCountedStretch - 1) {
    return apart();
  }
  if (StoredNameMatches(std::string_view(table, strnlen(table, available)), key)) {
    if (!MeasureNameTable(table, available, count, limit, length)) return false;
    found = 0;
    return true;
  }
  const char* const first = table + k + 1;
  const std::uint32_t before = ZerosIn(table, first);
  if (before >= count || !NamesBeforeInTime(table, k + 1, available, limit)) return apart();

  // Candidates may end anywhere in the bytes: a match past the last name has
  // an index of `count` or more.
  Search search{table, table + available, table + available, count, key, {}, {}};
  MakeKeyWindows(key, search.windows);
  ScanPoint point{first, before, false, first, before};
  std::uint32_t match = count;
  const ScanEnd end = Scan<true>(search, point, match);
  if (end == ScanEnd::Suspect) return apart();
  if (end != ScanEnd::Found || match >= count) match = count;
  if (!MeasureFrom(table, available, count, limit, point, length)) return false;
  if (end == ScanEnd::Tail) {
    // The names left are searched as FindStoredNameSse2 searches them.
    search.stop = table + length;
    search.bytesEnd = table + length;
    if (Scan<false>(search, point, match) != ScanEnd::Found) match = count;
  }
  found = match;
  return true;
}

}  // namespace vesmar
#endif
