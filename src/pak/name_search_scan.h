// The vector name search written once over the width of its vectors, for the
// files of each instruction set to compile with their own target (they define
// VESMAR_SCAN_TARGET and include this once; it gives them internal copies).
// An operations record V says how a 64-byte step is tested; the rest is here.
//
// A place q is a candidate end of the key when the byte there ends the name
// or is a '.' and the byte k + 1 before it ends the previous name: the name
// there is as long as the key up to q. A candidate's bytes are compared with
// the whole key sixteen at a time, each key byte tested as the case rule reads
// it (a letter of its own in either case, every other byte exactly); only a
// name equal to the key up to q goes on to the rule of whole names. Where
// candidates keep being turned down, the byte at which one first differed (or
// the byte before the key) is then tested at every place instead of the
// length, so names alike but for a few positions (numbered CG names, copies of
// one name) are turned down a step at a time. Measuring the table rides on the
// same pass: the terminators are counted anyway, and a name too long shows as
// two 64-byte steps in a row without one.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "pak/name_search.h"
#include "pak/name_table.h"
#include "platform/name_case.h"

#ifndef VESMAR_SCAN_TARGET
#error "define VESMAR_SCAN_TARGET before including pak/name_search_scan.h"
#endif

namespace vesmar {
namespace {

// Keys longer than this many windows cannot match a measured table's names
// (at most 199 bytes); the plain walk answers for them.
constexpr std::size_t kMaxKeyWindows = 13;

VESMAR_SCAN_TARGET inline __m128i Load(const char* at) {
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

VESMAR_SCAN_TARGET void MakeKeyWindows(std::string_view key, KeyWindows& windows) {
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
VESMAR_SCAN_TARGET inline std::size_t FirstDifference(const KeyWindows& windows, std::size_t k,
                                                      const char* start) {
  for (std::size_t w = 0; w < windows.count; ++w) {
    const __m128i bytes = _mm_or_si128(Load(start + windows.at[w]), windows.fold[w]);
    const auto equal =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, windows.value[w])));
    if (equal != 0xFFFF) return windows.at[w] + static_cast<std::size_t>(std::countr_one(equal));
  }
  return k;
}

// Key bytes tested at every place of a step, learnt from names turned down:
// test t holds at q when (byte at q - back[t]) | fold[t] == value[t], each
// byte repeated across a vector of V's width.
constexpr int kMaxByteTests = 4;
// The "position" of the byte before the key: zero when the name starts there.
constexpr std::size_t kBeforeKey = ~std::size_t{0};
template <typename V>
struct ByteTests {
  typename V::Vector fold[kMaxByteTests];
  typename V::Vector value[kMaxByteTests];
  std::size_t back[kMaxByteTests];
  std::size_t position[kMaxByteTests];  // the key byte tested, or kBeforeKey
  unsigned char foldByte[kMaxByteTests];
  unsigned char valueByte[kMaxByteTests];
  int count = 0;
};

// A test is learnt once kLearnAfter candidates have been turned down, one
// every V::kLearnEvery blocks of 16 bytes or more often, since the tally last
// started afresh: then it costs less than the candidates it spares (the
// wider the vectors, the less a test costs a block).
constexpr unsigned kLearnAfter = 32;
constexpr unsigned kLearnPhase = 1024;  // blocks after which the tally starts afresh

inline std::uint32_t ZerosIn(const char* from, const char* to) {
  std::uint32_t zeros = 0;
  for (; from < to; ++from) zeros += *from == 0 ? 1u : 0u;
  return zeros;
}

template <typename V>
struct Search {
  const char* table;
  const char* stop;      // candidates end before it: the names' end, or while measuring the bytes'
  const char* bytesEnd;  // the bytes a name may be read up to
  std::uint32_t count;   // names in the table
  std::string_view key;
  KeyWindows windows;
  ByteTests<V> tests;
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
template <typename V>
VESMAR_SCAN_TARGET Candidates CheckCandidates(const Search<V>& search, const char* at,
                                              std::uint64_t bits) {
  const std::size_t k = search.key.size();
  Candidates result;
  for (; bits != 0; bits &= bits - 1) {
    const char* start = at + std::countr_zero(bits) - k;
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

// The candidate ends among the 16 places from `at`, and in `terminators` the
// block's name ends: the tail of a table, shorter than a step, in any width.
template <int Tests, typename V>
VESMAR_SCAN_TARGET inline std::uint32_t BlockHits(const char* at, std::size_t k,
                                                  const ByteTests<V>& tests,
                                                  std::uint32_t& terminators) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ends = Load(at);
  const __m128i zeros = _mm_cmpeq_epi8(ends, zero);
  __m128i hits = _mm_or_si128(zeros, _mm_cmpeq_epi8(ends, _mm_set1_epi8('.')));
  if constexpr (Tests == 0) hits = _mm_and_si128(hits, _mm_cmpeq_epi8(Load(at - k - 1), zero));
  for (int t = 0; t < Tests; ++t) {
    const __m128i bytes =
        _mm_or_si128(Load(at - tests.back[t]), _mm_set1_epi8(static_cast<char>(tests.foldByte[t])));
    hits = _mm_and_si128(
        hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(tests.valueByte[t]))));
  }
  terminators = static_cast<std::uint32_t>(_mm_movemask_epi8(zeros));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}

// Scans with `Tests` byte tests from `point` on, a 64-byte step at a time.
// Stops at the first match (`found` its index), at the table's end, or,
// while fewer than kMaxByteTests are tested, once candidates turned down come
// often enough (`learnt` the position of the last one's first difference).
// While `Measuring`, only whole steps are taken and the ends of ScanEnd are
// kept. V's step gives the candidates (V::Any, V::Bits) and, while measuring,
// whether the step holds a terminator; it adds its terminators to a tally
// that V::Sum reads, at least every V::kStepsBetweenSums steps.
template <int Tests, bool Measuring, typename V>
VESMAR_SCAN_TARGET ScanEnd ScanBlocks(const Search<V>& search, ScanPoint& point,
                                      std::uint32_t& found, std::size_t& learnt) {
  const std::size_t k = search.key.size();
  const ByteTests<V> tests = search.tests;
  const char* const stop = search.stop;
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
  while (at < stop) {
    typename V::Tally tally = V::NewTally();
    const std::size_t left = static_cast<std::size_t>(stop - at);
    const std::size_t steps = std::min(left / 64, V::kStepsBetweenSums);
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
      bool ends = true;
      const typename V::Step step =
          V::template TakeStep<Tests, Measuring>(at, k, tests, tally, ends);
      // One branch for the step: a candidate anywhere in it, or (measuring) no terminator.
      const bool any = V::Any(step);
      if (!any && ends) {
        previousEmpty = false;
        continue;
      }
      if constexpr (Measuring) {
        if (!ends && previousEmpty) return ScanEnd::Suspect;
        previousEmpty = !ends;
      }
      if (!any) continue;
      const Candidates seen = CheckCandidates(search, at, V::Bits(step));
      if (seen.match != nullptr) {
        // The terminators before `at`: this step's are in the tally already.
        const std::uint32_t before = passed + V::Sum(tally) - ZerosIn(at, at + 64);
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
        if (turnedDown >= kLearnAfter && turnedDown * V::kLearnEvery >= blocks) {
          keep(at + 64, passed + V::Sum(tally));
          learnt = seen.difference;
          return ScanEnd::Learnt;
        }
      }
    }
    passed += V::Sum(tally);
    for (std::size_t b = 0; b < single; ++b, at += 16) {
      std::uint32_t terminators = 0;
      std::uint32_t bits = BlockHits<Tests>(at, k, tests, terminators);
      if (stop - at < 16) bits &= (1u << (stop - at)) - 1;
      if (bits != 0) {
        const Candidates seen = CheckCandidates(search, at, bits);
        if (seen.match != nullptr) {
          const char* start = seen.match;
          found = start < at ? passed - ZerosIn(start, at) : passed + ZerosIn(at, start);
          return ScanEnd::Found;
        }
      }
      passed += static_cast<std::uint32_t>(std::popcount(terminators));
    }
  }
  if constexpr (Measuring) {
    keep(at, passed);
    return passed >= search.count ? ScanEnd::CountReached : ScanEnd::Tail;
  }
  return ScanEnd::NotFound;
}

// Adds the test of key byte `position`, folded as in the key's windows, or of
// the byte before the key.
template <typename V>
VESMAR_SCAN_TARGET void LearnByteTest(Search<V>& search, std::size_t position) {
  ByteTests<V>& tests = search.tests;
  const int t = tests.count;
  tests.position[t] = position;
  if (position == kBeforeKey) {  // it must end the previous name
    tests.foldByte[t] = 0;
    tests.valueByte[t] = 0;
    tests.back[t] = search.key.size() + 1;
  } else {
    tests.foldByte[t] = search.windows.foldBytes[position];
    tests.valueByte[t] = search.windows.valueBytes[position];
    tests.back[t] = search.key.size() - position;
  }
  tests.fold[t] = V::Repeat(tests.foldByte[t]);
  tests.value[t] = V::Repeat(tests.valueByte[t]);
  ++tests.count;
}

// Scans from `point` until something other than learning a test ends it.
template <bool Measuring, typename V>
VESMAR_SCAN_TARGET ScanEnd Scan(Search<V>& search, ScanPoint& point, std::uint32_t& found) {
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
inline bool NamesBeforeInTime(const char* table, std::size_t end, std::size_t available,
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

// The count taking over from the last run a scan began before the count was
// reached: every name ending before it is known to end in time, so the
// count and the split name by name go on from there with the same result as
// from the table's start.
inline NameCount CountFromRun(const char* table, const ScanPoint& point) {
  const auto run = static_cast<std::size_t>(point.runAt - table);
  NameCount progress;
  progress.at = run / kNameCountedBlock * kNameCountedBlock;
  progress.found = point.runPassed - ZerosIn(table + progress.at, point.runAt);
  progress.previousEmpty =
      progress.at >= kNameCountedStretch &&
      ZerosIn(table + progress.at - kNameCountedStretch, table + progress.at) == 0;
  return progress;
}

template <typename V>
VESMAR_SCAN_TARGET std::uint32_t FindStoredNameWith(const char* table, std::size_t length,
                                                    std::uint32_t count, std::string_view key) {
  const std::size_t k = key.size();
  // A key longer than the whole table matches nothing; the scan below would
  // start past the table's end. An empty key has no bytes to test.
  if (k == 0 || k + 1 > length || k > kMaxKeyWindows * 16) {
    return FindStoredNamePlain(table, length, count, key);
  }
  // The first name has no terminator before it.
  if (StoredNameMatches(std::string_view(table), key)) return 0;

  Search<V> search{table, table + length, table + length, count, key, {}, {}};
  MakeKeyWindows(key, search.windows);
  // Loads reach 15 bytes past `length`: whatever follows the names there (padding, or bytes of the
  // index region) is masked off, or, for a candidate's windows, lies past the candidate's end and
  // passes any test. The terminators passed are counted on the way, so a match's index needs no
  // second pass.
  const char* const first = table + k + 1;
  ScanPoint point{first, ZerosIn(table, first)};
  std::uint32_t found = count;
  return Scan<false>(search, point, found) == ScanEnd::Found ? found : count;
}

// Measuring, then searching, as two passes: for what the one pass leaves.
template <typename V>
VESMAR_SCAN_TARGET bool MeasureThenFind(const char* table, std::size_t available,
                                        std::uint32_t count, std::uint32_t limit,
                                        std::string_view key, std::size_t& length,
                                        std::uint32_t& found) {
  if (!MeasureNameTable(table, available, count, limit, length)) return false;
  found = FindStoredNameWith<V>(table, length, count, key);
  return true;
}

// Whether the one pass may begin at the key's length past the table's start
// (`available` bytes there): a key it can test, and the names before that
// point ending in time. Otherwise the two passes answer.
template <typename V>
VESMAR_SCAN_TARGET bool OnePassMayBegin(const char* table, std::size_t available,
                                        std::uint32_t count, std::uint32_t limit,
                                        std::string_view key, std::uint32_t& before) {
  const std::size_t k = key.size();
  // A run of 191 bytes without a terminator covers two whole 64-byte steps
  // wherever it starts, so a name too long for a limit of that or more is
  // seen as two empty steps in a row.
  if (k == 0 || k > kMaxKeyWindows * 16 || k + 1 > available || count == 0 ||
      limit < 3 * kNameCountedStretch - 1) {
    return false;
  }
  before = ZerosIn(table, table + k + 1);
  return before < count && NamesBeforeInTime(table, k + 1, available, limit);
}

// The one pass from `point` to the end of the `available` bytes, and the
// measure and the search finished from where it stops.
template <typename V>
VESMAR_SCAN_TARGET bool FinishOnePass(const char* table, std::size_t available, std::uint32_t count,
                                      std::uint32_t limit, Search<V>& search, ScanPoint& point,
                                      std::size_t& length, std::uint32_t& found) {
  // Candidates may end anywhere in the bytes: a match past the last name has
  // an index of `count` or more.
  search.stop = table + available;
  search.bytesEnd = table + available;
  std::uint32_t match = count;
  const ScanEnd end = Scan<true>(search, point, match);
  if (end == ScanEnd::Suspect) {
    return MeasureThenFind<V>(table, available, count, limit, search.key, length, found);
  }
  if (end != ScanEnd::Found || match >= count) match = count;
  NameCount progress = CountFromRun(table, point);
  CountNameBlocks(table, available, count, limit, progress);
  if (!FinishNameMeasure(table, available, count, limit, progress, length)) return false;
  if (end == ScanEnd::Tail) {
    // The names left are searched as FindStoredNameWith searches them.
    search.stop = table + length;
    search.bytesEnd = table + length;
    if (Scan<false>(search, point, match) != ScanEnd::Found) match = count;
  }
  found = match;
  return true;
}

template <typename V>
VESMAR_SCAN_TARGET bool MeasureAndFindNameWith(const char* table, std::size_t available,
                                               std::uint32_t count, std::uint32_t limit,
                                               std::string_view key, std::size_t& length,
                                               std::uint32_t& found) {
  found = count;
  length = 0;
  if (available > 0 && StoredNameMatches(std::string_view(table, strnlen(table, available)), key)) {
    if (!MeasureNameTable(table, available, count, limit, length)) return false;
    found = 0;
    return true;
  }
  std::uint32_t before = 0;
  if (!OnePassMayBegin<V>(table, available, count, limit, key, before)) {
    return MeasureThenFind<V>(table, available, count, limit, key, length, found);
  }
  Search<V> search{table, table + available, table + available, count, key, {}, {}};
  MakeKeyWindows(key, search.windows);
  const char* const first = table + key.size() + 1;
  ScanPoint point{first, before, false, first, before};
  return FinishOnePass(table, available, count, limit, search, point, length, found);
}

// Names arriving in pieces. A piece is scanned up to this many bytes past the
// limit before its end: a candidate's name there either ends before the end
// or is too long, and then the measure refuses the table whatever was found.
constexpr std::size_t kArrivedMargin = 64;

template <typename V>
VESMAR_SCAN_TARGET void RestoreSearch(Search<V>& search, const NameSearchProgress& progress) {
  static_assert(sizeof progress.learntPositions / sizeof progress.learntPositions[0] ==
                kMaxByteTests);
  MakeKeyWindows(search.key, search.windows);
  for (int t = 0; t < progress.learnt; ++t) LearnByteTest(search, progress.learntPositions[t]);
}

inline ScanPoint PointOf(const char* table, const NameSearchProgress& progress) {
  return {table + progress.at, progress.passed, progress.previousEmpty, table + progress.runAt,
          progress.runPassed};
}

template <typename V>
VESMAR_SCAN_TARGET void KeepSearch(const char* table, const Search<V>& search,
                                   const ScanPoint& point, NameSearchProgress& progress) {
  progress.at = static_cast<std::size_t>(point.at - table);
  progress.passed = point.passed;
  progress.previousEmpty = point.previousEmpty;
  progress.runAt = static_cast<std::size_t>(point.runAt - table);
  progress.runPassed = point.runPassed;
  progress.learnt = search.tests.count;
  for (int t = 0; t < search.tests.count; ++t) {
    progress.learntPositions[t] = search.tests.position[t];
  }
}

inline void KeepCount(const NameCount& count, NameSearchProgress& progress) {
  progress.countedAt = count.at;
  progress.countedFound = count.found;
  progress.countedPreviousEmpty = count.previousEmpty;
  progress.countedStopped = count.stopped;
}

inline NameCount CountOf(const NameSearchProgress& progress) {
  NameCount count;
  count.at = progress.countedAt;
  count.found = progress.countedFound;
  count.previousEmpty = progress.countedPreviousEmpty;
  count.stopped = progress.countedStopped;
  return count;
}

template <typename V>
VESMAR_SCAN_TARGET void SearchArrivedNamesWith(const char* table, std::size_t got,
                                               std::uint32_t count, std::uint32_t limit,
                                               std::string_view key, NameSearchProgress& progress) {
  using Stage = NameSearchProgress::Stage;
  const std::size_t margin = std::size_t{limit} + kArrivedMargin;
  const std::size_t k = key.size();
  if (progress.stage == Stage::NotBegun) {
    // The first names are looked at once they are there whole (or too long).
    if (got < k + 1 + margin) return;
    std::uint32_t before = 0;
    if (StoredNameMatches(std::string_view(table, strnlen(table, got)), key) ||
        !OnePassMayBegin<V>(table, got, count, limit, key, before)) {
      progress.stage = Stage::Apart;
      return;
    }
    progress.stage = Stage::Scanning;
    progress.at = k + 1;
    progress.passed = before;
    progress.runAt = k + 1;
    progress.runPassed = before;
  }
  if (progress.stage == Stage::Scanning) {
    if (got < progress.at + kNameCountedStretch + margin) return;
    Search<V> search{table, table + got - margin, table + got, count, key, {}, {}};
    RestoreSearch(search, progress);
    ScanPoint point = PointOf(table, progress);
    std::uint32_t match = count;
    const ScanEnd end = Scan<true>(search, point, match);
    KeepSearch(table, search, point, progress);
    if (end == ScanEnd::Suspect) progress.stage = Stage::Apart;
    if (end != ScanEnd::Found && end != ScanEnd::CountReached) return;
    progress.match = end == ScanEnd::Found ? match : count;
    progress.stage = Stage::Counting;
    KeepCount(CountFromRun(table, point), progress);
  }
  if (progress.stage == Stage::Counting) {
    NameCount counted = CountOf(progress);
    CountNameBlocks(table, got, count, limit, counted);
    KeepCount(counted, progress);
  }
}

template <typename V>
VESMAR_SCAN_TARGET bool FinishNameSearchWith(const char* table, std::size_t available,
                                             std::uint32_t count, std::uint32_t limit,
                                             std::string_view key, NameSearchProgress& progress,
                                             std::size_t& length, std::uint32_t& found) {
  using Stage = NameSearchProgress::Stage;
  found = count;
  length = 0;
  switch (progress.stage) {
    case Stage::Scanning: {
      Search<V> search{table, table + available, table + available, count, key, {}, {}};
      RestoreSearch(search, progress);
      ScanPoint point = PointOf(table, progress);
      return FinishOnePass(table, available, count, limit, search, point, length, found);
    }
    case Stage::Counting: {
      NameCount counted = CountOf(progress);
      CountNameBlocks(table, available, count, limit, counted);
      if (!FinishNameMeasure(table, available, count, limit, counted, length)) return false;
      found = progress.match < count ? progress.match : count;
      return true;
    }
    default:
      return MeasureAndFindNameWith<V>(table, available, count, limit, key, length, found);
  }
}

}  // namespace
}  // namespace vesmar
