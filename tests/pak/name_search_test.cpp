// The vector name search against the plain walk: random tables of names with
// dots, mixed case and shared starts, ASCII and Shift-JIS, keys taken from
// them and altered, and bytes after the table that look like names but must
// never be found; tables of names alike but for a few characters (where the
// vector search learns which bytes to test); names sixteen bytes apart for
// more rounds than a byte lane can count; and every name whose trail byte is
// a letter finding itself. The search that measures the table in the same
// pass against measuring, then walking: tables cut short, names too long
// before and after the match, names of one or two whole windows, tables
// ending at their last terminator, at every alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pak/name_search.h"
#include "pak/name_table.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

std::string RandomName(std::mt19937& random) {
  static const char kAlphabet[] = "abcABC.._09xyzXYZ@[`{";
  std::string name = random() % 4 == 0 ? "bg0" : "";  // shared starts
  const std::size_t length = random() % 14;
  for (std::size_t i = 0; i < length; ++i) name.push_back(kAlphabet[random() % 21]);
  return name;
}

// A request for something like `name`: the same, with its case changed, an
// extension added or cut, or a character changed.
std::string KeyLike(const std::string& name, std::mt19937& random) {
  std::string key = name;
  for (char& c : key) {
    if (random() % 3 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
  }
  switch (random() % 5) {
    case 0:
      return CutAtLastDot(key).empty() ? key : std::string(CutAtLastDot(key));
    case 1:
      return key + "x";
    case 2:
      if (!key.empty()) key[random() % key.size()] = 'q';
      return key;
    default:
      return key;
  }
}

std::string TrailingName(const std::string& name) {
  return "zz" + name;
}

using Find = std::uint32_t (*)(const char*, std::size_t, std::uint32_t, std::string_view);

// The vector searches this processor runs: 16 and 32 bytes at a time.
struct FindWay {
  const char* name;
  Find find;
};
std::vector<FindWay> VectorFinds() {
  std::vector<FindWay> ways;
#if VESMAR_SSE2_CODE
  if (HasSse2()) ways.push_back({"SSE2", FindStoredNameSse2});
#endif
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx2()) ways.push_back({"AVX2", FindStoredNameAvx2});
#endif
  return ways;
}

struct Table {
  std::vector<char> bytes;  // names, then trailing bytes, then padding
  std::size_t length = 0;   // of the names
  std::uint32_t count = 0;
};

Table MakeTable(const std::vector<std::string>& names, std::mt19937& random) {
  Table table;
  for (const std::string& name : names) {
    table.bytes.insert(table.bytes.end(), name.begin(), name.end());
    table.bytes.push_back(0);
  }
  table.length = table.bytes.size();
  table.count = static_cast<std::uint32_t>(names.size());
  // What follows the names in the index region: more "names", never searched.
  for (int i = 0; i < 3; ++i) {
    const std::string name = TrailingName(names[random() % names.size()]);
    table.bytes.insert(table.bytes.end(), name.begin(), name.end());
    table.bytes.push_back(0);
  }
  table.bytes.insert(table.bytes.end(), kNameTablePadding, static_cast<char>(kNameTablePad));
  return table;
}

TEST(NameSearch, VectorSearchFindsWhatTheWalkFinds) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> names(1 + random() % 120);
    for (std::string& name : names) name = RandomName(random);
    const Table table = MakeTable(names, random);
    for (int probe = 0; probe < 20; ++probe) {
      const std::string key = KeyLike(names[random() % names.size()], random);
      const std::uint32_t plain =
          FindStoredNamePlain(table.bytes.data(), table.length, table.count, key);
      for (const FindWay& way : VectorFinds()) {
        ASSERT_EQ(way.find(table.bytes.data(), table.length, table.count, key), plain)
            << way.name << " key '" << key << "' round " << round;
      }
    }
    // Names after the table are not in it.
    for (const std::string& name : names) {
      const std::string outside = TrailingName(name);
      for (const FindWay& way : VectorFinds()) {
        ASSERT_EQ(way.find(table.bytes.data(), table.length, table.count, outside),
                  FindStoredNamePlain(table.bytes.data(), table.length, table.count, outside))
            << way.name << " " << outside;
      }
    }
  }
#else
  GTEST_SKIP() << "no vector search in this build";
#endif
}

TEST(NameSearch, FirstMatchWinsAndCaseAndExtensionsAreIgnored) {
  std::mt19937 random(1);
  const std::vector<std::string> names = {"bg001.cz", "BG001.ogg", "a.b.c", "title_bg",
                                          "x",        "Q.",        "bg001"};
  const Table table = MakeTable(names, random);
  struct Case {
    const char* key;
    std::uint32_t expected;  // 7: not found
  };
  const Case cases[] = {{"bg001", 0}, {"Bg001", 0}, {"a.b", 2}, {"a", 7},        {"TITLE_BG", 3},
                        {"x", 4},     {"q", 5},     {"", 7},    {"bg001.cz", 7}, {"title", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindStoredName(table.bytes.data(), table.length, table.count, c.key), c.expected)
        << c.key;
    EXPECT_EQ(FindStoredNamePlain(table.bytes.data(), table.length, table.count, c.key), c.expected)
        << c.key;
  }
}

// Names that share their length and most of their bytes with each other and
// with the keys: a template of ASCII and Shift-JIS units, each name the
// template with one to three units replaced by units of the same length, so
// the search meets long runs of candidates that differ from the key at a few
// places, trail bytes included.
std::vector<std::string> TemplateUnits(std::mt19937& random, std::size_t units) {
  static const char* const kUnits[] = {"a",        "B",        "7",        "_",
                                       ".",        "\xB1",     "\x83\x41", "\x83\x61",
                                       "\x81\x41", "\x81\x61", "\x88\x9F", "z"};
  std::vector<std::string> chosen(units);
  for (std::string& unit : chosen) unit = kUnits[random() % std::size(kUnits)];
  return chosen;
}

std::string Replaced(std::vector<std::string> units, std::mt19937& random) {
  static const char* const kSingles[] = {"a", "A", "b", "B", "7", "8", "_", "\xB1", "c"};
  static const char* const kPairs[] = {"\x83\x41", "\x83\x61", "\x81\x41", "\x81\x61", "\x88\x9F"};
  const std::size_t changes = 1 + random() % 3;
  for (std::size_t c = 0; c < changes; ++c) {
    std::string& unit = units[random() % units.size()];
    if (unit == ".") continue;  // the cut stays where it is
    unit = unit.size() == 1 ? kSingles[random() % std::size(kSingles)]
                            : kPairs[random() % std::size(kPairs)];
  }
  std::string name;
  for (const std::string& unit : units) name += unit;
  return name;
}

TEST(NameSearch, VectorSearchFindsWhatTheWalkFindsAmongNamesAlike) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  std::mt19937 random(2020);
  for (int round = 0; round < 150; ++round) {
    // Keys of 2 to about 60 bytes: one window, several, and the overlap.
    const std::vector<std::string> units = TemplateUnits(random, 2 + random() % 40);
    std::vector<std::string> names(1 + random() % 700);
    for (std::string& name : names) name = Replaced(units, random);
    const Table table = MakeTable(names, random);
    for (int probe = 0; probe < 12; ++probe) {
      std::string key = probe % 3 == 0 ? Replaced(units, random)
                                       : KeyLike(names[random() % names.size()], random);
      if (probe % 4 == 1) key = names.back();  // past every name turned down
      const std::uint32_t plain =
          FindStoredNamePlain(table.bytes.data(), table.length, table.count, key);
      for (const FindWay& way : VectorFinds()) {
        ASSERT_EQ(way.find(table.bytes.data(), table.length, table.count, key), plain)
            << way.name << " round " << round << " probe " << probe;
      }
    }
  }
#else
  GTEST_SKIP() << "no vector search in this build";
#endif
}

// The shapes of the benchmark's name sets, small: CG names sharing length
// and suffix, copies of one name but the last, and long names sharing their
// first and last sixteen bytes. Every name and a few that are not there.
TEST(NameSearch, SetsOfSharedLengthAndSuffixFindEveryName) {
  std::vector<std::vector<std::string>> sets(3);
  char name[64];
  for (unsigned i = 0; i < 3000; ++i) {
    std::snprintf(name, sizeof name, "cg%06u_a", i);
    sets[0].push_back(name);
    sets[1].push_back(i + 1 < 3000 ? "cg000000_a" : "cg001500_a");
    std::snprintf(name, sizeof name, "event/chapter01/%08u/face_pose_c", i * 7);
    sets[2].push_back(name);
  }
  std::mt19937 random(3);
  for (const std::vector<std::string>& names : sets) {
    const Table table = MakeTable(names, random);
    std::vector<std::string> keys = {"cg002999_A",
                                     "CG000000_a",
                                     "cg003000_a",
                                     "cg00299_a",
                                     "EVENT/chapter01/00020993/face_pose_c",
                                     "event/chapter01/00020994/face_pose_c"};
    for (std::size_t i = 0; i < names.size(); i += 97) keys.push_back(names[i]);
    keys.push_back(names.back());
    for (const std::string& key : keys) {
      const std::uint32_t plain =
          FindStoredNamePlain(table.bytes.data(), table.length, table.count, key);
      ASSERT_EQ(FindStoredName(table.bytes.data(), table.length, table.count, key), plain) << key;
    }
    ASSERT_EQ(FindStoredNamePlain(table.bytes.data(), table.length, table.count, names.back()),
              names.front() == names.back() ? 0 : names.size() - 1);
  }
}

// Fifteen-byte names, so a terminator falls in the same byte lane of every
// sixteen-byte block: a lane counter that could reach 256 would lose 256
// names. Every name from before the 255th block to past the 512th is looked
// up, after a first name that moves the lane through all sixteen places.
TEST(NameSearch, NamesSixteenBytesApartAreCountedPastEveryLaneLimit) {
  std::mt19937 random(16);
  char name[32];
  for (std::size_t shift = 0; shift < 16; ++shift) {
    std::vector<std::string> names = {std::string(shift, 's')};
    for (unsigned i = 1; i <= 700; ++i) {
      std::snprintf(name, sizeof name, "n%014u", i);
      names.push_back(name);
    }
    const Table table = MakeTable(names, random);
    for (std::uint32_t i = 240; i < names.size(); ++i) {
      ASSERT_EQ(FindStoredName(table.bytes.data(), table.length, table.count, names[i]), i)
          << "shift " << shift;
      for (const FindWay& way : VectorFinds()) {
        ASSERT_EQ(way.find(table.bytes.data(), table.length, table.count, names[i]), i)
            << way.name << " shift " << shift;
      }
    }
    ASSERT_EQ(FindStoredNamePlain(table.bytes.data(), table.length, table.count, names[600]), 600u);
  }
}

// Units of Shift-JIS names: characters whose trail byte is a letter (ア ヂ
// 、 ∥), one whose trail is a lead byte (ャ), half-width katakana, a kanji,
// a lone lead byte, and ASCII.
std::string RandomJapaneseName(std::mt19937& random) {
  static const char* const kUnits[] = {"\x83\x41", "\x83\x61", "\x81\x41", "\x81\x61",
                                       "\x83\x83", "\xB1",     "\x88\x9F", "\x83",
                                       "a",        "B",        ".",        "_"};
  std::string name = random() % 4 == 0 ? "bg\x83\x41" : "";  // shared starts
  const std::size_t units = random() % 22;
  for (std::size_t i = 0; i < units; ++i) name += kUnits[random() % std::size(kUnits)];
  return name;
}

TEST(NameSearch, VectorSearchFindsWhatTheWalkFindsInJapaneseNames) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  std::mt19937 random(932);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> names(1 + random() % 120);
    for (std::string& name : names) name = RandomJapaneseName(random);
    const Table table = MakeTable(names, random);
    for (int probe = 0; probe < 20; ++probe) {
      // Letters flipped anywhere, trail bytes included.
      const std::string key = KeyLike(names[random() % names.size()], random);
      const std::uint32_t plain =
          FindStoredNamePlain(table.bytes.data(), table.length, table.count, key);
      for (const FindWay& way : VectorFinds()) {
        ASSERT_EQ(way.find(table.bytes.data(), table.length, table.count, key), plain)
            << way.name << " round " << round << " probe " << probe;
      }
    }
  }
#else
  GTEST_SKIP() << "no vector search in this build";
#endif
}

// For every lead byte and every letter as its trail, the two names that
// differ only in that letter's case each find themselves, by either search:
// after starts of 0 to 17 bytes (keys of 2 to 19) and with the table shifted
// by 0 to 16 bytes, so the keys end at every place of a 16-byte load.
TEST(NameSearch, NamesWhoseTrailBytesAreTwinLettersFindThemselves) {
  std::mt19937 random(5);
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0) lead = 0xE0;
    for (std::size_t shift = 0; shift <= 16; ++shift) {
      std::vector<std::string> names = {std::string(shift, 'f')};
      for (char trail = 'A'; trail <= 'Z'; ++trail) {
        const std::string start(static_cast<std::size_t>(trail - 'A') % 18, 'q');
        const std::string upper = start + static_cast<char>(lead) + trail;
        const std::string lower = start + static_cast<char>(lead) + static_cast<char>(trail + 0x20);
        names.push_back((trail & 1) != 0 ? upper : lower);
        names.push_back((trail & 1) != 0 ? lower : upper);
      }
      const Table table = MakeTable(names, random);
      for (std::uint32_t i = 1; i < names.size(); ++i) {
        ASSERT_EQ(FindStoredNamePlain(table.bytes.data(), table.length, table.count, names[i]), i)
            << "lead " << lead << " shift " << shift;
        ASSERT_EQ(FindStoredName(table.bytes.data(), table.length, table.count, names[i]), i)
            << "lead " << lead << " shift " << shift;
      }
    }
  }
}

// Names of ASCII alone are matched as before names became character-aware:
// every letter folded, wherever it stands.
std::uint32_t FirstFoldingEveryLetter(const std::vector<std::string>& names,
                                      const std::string& key) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; };
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    const std::string_view cut = CutAtLastDot(names[i]);
    if (cut.size() == key.size() &&
        std::equal(cut.begin(), cut.end(), key.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      return i;
    }
  }
  return static_cast<std::uint32_t>(names.size());
}

TEST(NameSearch, AsciiNamesMatchAsWhenEveryLetterFolded) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names(1 + random() % 60);
    for (std::string& name : names) name = RandomName(random);
    const Table table = MakeTable(names, random);
    for (int probe = 0; probe < 20; ++probe) {
      const std::string key = KeyLike(names[random() % names.size()], random);
      ASSERT_EQ(FindStoredName(table.bytes.data(), table.length, table.count, key),
                FirstFoldingEveryLetter(names, key))
          << "key '" << key << "' round " << round;
    }
  }
}

// What measuring and searching came to, the reason of a failure included.
struct Outcome {
  bool measured = false;
  std::size_t length = 0;
  std::uint32_t found = 0;
  FailureReason reason = FailureReason::Unspecified;

  bool operator==(const Outcome&) const = default;
};

using MeasureAndFind = bool (*)(const char*, std::size_t, std::uint32_t, std::uint32_t,
                                std::string_view, std::size_t&, std::uint32_t&);

using Arrive = void (*)(const char*, std::size_t, std::uint32_t, std::uint32_t, std::string_view,
                        NameSearchProgress&);
using Finish = bool (*)(const char*, std::size_t, std::uint32_t, std::uint32_t, std::string_view,
                        NameSearchProgress&, std::size_t&, std::uint32_t&);

// A way over the whole table at once: a search that saw no piece, which is
// where the loader's own calls end when the names arrive in one piece.
template <Finish finish>
bool Whole(const char* table, std::size_t available, std::uint32_t count, std::uint32_t limit,
           std::string_view key, std::size_t& length, std::uint32_t& found) {
  NameSearchProgress none;
  return finish(table, available, count, limit, key, none, length, found);
}

// Each vector way, as one pass over the whole table and over pieces.
struct MeasureWay {
  const char* name;
  MeasureAndFind measureAndFind;
  Arrive arrive;
  Finish finish;
};
std::vector<MeasureWay> VectorMeasures() {
  std::vector<MeasureWay> ways;
#if VESMAR_SSE2_CODE
  if (HasSse2()) {
    ways.push_back(
        {"SSE2", Whole<FinishNameSearchSse2>, SearchArrivedNamesSse2, FinishNameSearchSse2});
  }
#endif
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx2()) {
    ways.push_back(
        {"AVX2", Whole<FinishNameSearchAvx2>, SearchArrivedNamesAvx2, FinishNameSearchAvx2});
  }
#endif
  ways.push_back({"chosen", Whole<FinishNameSearch>, SearchArrivedNames, FinishNameSearch});
  return ways;
}

constexpr std::uint32_t kNameLimit = 200;

Outcome Run(MeasureAndFind measureAndFind, const char* table, std::size_t available,
            std::uint32_t count, const std::string& key) {
  ClearFailure();
  Outcome outcome;
  outcome.measured =
      measureAndFind(table, available, count, kNameLimit, key, outcome.length, outcome.found);
  outcome.reason = RecordedFailure();
  return outcome;
}

// The table as the loader hands it over: `piece` bytes more at a time, the
// bytes not yet arrived holding copies of the key that a search reading them
// would find, then the whole table finished.
Outcome RunInPieces(const MeasureWay& way, const char* table, std::size_t available,
                    std::uint32_t count, const std::string& key, std::size_t piece) {
  std::vector<char> arriving(available + kNameTablePadding);
  for (std::size_t at = 0; at < arriving.size(); ++at) {
    const std::size_t place = at % (key.size() + 1);
    arriving[at] = place < key.size() ? key[place] : '\0';
  }
  ClearFailure();
  NameSearchProgress progress;
  for (std::size_t got = piece; got < available; got += piece) {
    std::copy(table + got - piece, table + got,
              arriving.begin() + static_cast<std::ptrdiff_t>(got - piece));
    way.arrive(arriving.data(), got, count, kNameLimit, key, progress);
  }
  std::copy(table, table + available + kNameTablePadding, arriving.begin());
  Outcome outcome;
  outcome.measured = way.finish(arriving.data(), available, count, kNameLimit, key, progress,
                                outcome.length, outcome.found);
  outcome.reason = RecordedFailure();
  return outcome;
}

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << (outcome.measured ? "measured " : "refused ") << outcome.length << " bytes, found "
             << outcome.found << ", reason " << static_cast<int>(outcome.reason);
}

// `bytes` (names and whatever follows them, all of it measured) placed
// `shift` bytes into a buffer, with the loader's padding after them: the
// one-pass way must give what measuring and then walking give, for each key.
void ExpectOnePassAsApart(const std::vector<char>& bytes, std::uint32_t count,
                          const std::vector<std::string>& keys, std::size_t shift,
                          const std::string& context,
                          const std::vector<std::size_t>& pieces = {61, 700, 4099}) {
  std::vector<char> buffer(shift + bytes.size() + kNameTablePadding,
                           static_cast<char>(kNameTablePad));
  std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(shift));
  const char* table = buffer.data() + shift;
  for (const std::string& key : keys) {
    const Outcome apart = Run(MeasureAndFindNamePlain, table, bytes.size(), count, key);
    if (apart.measured) {
      std::size_t length = 0;
      ASSERT_TRUE(MeasureNameTable(table, bytes.size(), count, kNameLimit, length));
      ASSERT_EQ(apart.found, FindStoredNamePlain(table, length, count, key));
    }
    ASSERT_EQ(Run(Whole<FinishNameSearch>, table, bytes.size(), count, key), apart)
        << context << " key '" << key << "' shift " << shift;
    for (const MeasureWay& way : VectorMeasures()) {
      ASSERT_EQ(Run(way.measureAndFind, table, bytes.size(), count, key), apart)
          << way.name << " " << context << " key '" << key << "' shift " << shift;
      for (const std::size_t piece : pieces) {
        ASSERT_EQ(RunInPieces(way, table, bytes.size(), count, key, piece), apart)
            << way.name << " in pieces of " << piece << ", " << context << " key '" << key
            << "' shift " << shift;
      }
    }
  }
}

std::vector<char> Joined(const std::vector<std::string>& names) {
  std::vector<char> bytes;
  for (const std::string& name : names) {
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
  }
  return bytes;
}

// Random tables as the loader hands them over: the names, then bytes of the
// index region that look like names (a match there is no match), the count
// at, below and above the names there are; ASCII and Shift-JIS.
TEST(NameSearch, OnePassFindsAndMeasuresAsMeasuringThenWalking) {
  std::mt19937 random(77);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names(1 + random() % 150);
    for (std::string& name : names) {
      name = round % 2 == 0 ? RandomName(random) : RandomJapaneseName(random);
    }
    std::vector<std::string> keys;
    for (int probe = 0; probe < 6; ++probe) {
      keys.push_back(KeyLike(names[random() % names.size()], random));
    }
    keys.push_back(names.back());
    std::vector<std::string> all = names;
    for (int i = 0; i < 3; ++i) {
      all.push_back(TrailingName(names[random() % names.size()]));
      keys.push_back(all.back());
    }
    std::vector<char> bytes = Joined(all);
    if (round % 3 == 0) bytes.insert(bytes.end(), 1 + random() % 40, 'k');  // no terminator
    const auto count = static_cast<std::uint32_t>(names.size());
    for (const std::uint32_t counted : {count, count / 2 + 1, count + 3, count + 4}) {
      ExpectOnePassAsApart(bytes, counted, keys, round % 17, "round " + std::to_string(round));
    }
  }
}

// Numbered names sharing length and suffix, and copies of one name, long
// enough for the search to learn its byte tests while it measures; keys of
// exactly one and two windows; the table ending at its last terminator.
TEST(NameSearch, OnePassOverNamesAlikeAndWholeWindows) {
  char name[64];
  for (const std::size_t length : {9u, 15u, 16u, 31u, 32u, 33u}) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < 2500; ++i) {
      std::snprintf(name, sizeof name, "%0*u", static_cast<int>(length), i * 3);
      names.push_back(name);
      names.back().front() = i % 2 == 0 ? 'C' : 'c';
    }
    std::vector<std::string> keys = {names.back(), names[1234], names.front(), "c" + names[7]};
    keys.back().resize(length);
    std::vector<std::string> copies(2500, names.front());
    copies.back() = names.back();
    for (std::size_t shift = 0; shift < 16; shift += 5) {
      const std::string context = "length " + std::to_string(length);
      ExpectOnePassAsApart(Joined(names), 2500, keys, shift, context);
      ExpectOnePassAsApart(Joined(copies), 2500, keys, shift, context + " copies");
      ExpectOnePassAsApart(Joined(copies), 2499, keys, shift, context + " all but the last");
    }
  }
}

// A long name (190 to 201 characters, the limit 200 with its terminator)
// among short names at every place before, at and after the match, with keys
// shorter and longer than the names in front of the first 64-byte step.
TEST(NameSearch, OnePassMeetsLongNamesWhereverTheyStand) {
  std::vector<std::string> names;
  char name[32];
  for (unsigned i = 0; i < 60; ++i) {
    std::snprintf(name, sizeof name, "n%03u", i);
    names.push_back(name);
  }
  const std::vector<std::string> keys = {
      "n010", "n059", "n000", "x", std::string(150, 'L'), std::string(199, 'L')};
  for (const std::size_t characters : {190u, 191u, 199u, 200u, 201u}) {
    for (std::size_t at = 0; at <= names.size(); at += 3) {
      std::vector<std::string> table = names;
      table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), std::string(characters, 'L'));
      const std::string context =
          "long name of " + std::to_string(characters) + " at " + std::to_string(at);
      for (std::size_t shift = 0; shift < 16; shift += 7) {
        ExpectOnePassAsApart(Joined(table), 61, keys, shift, context);
        ExpectOnePassAsApart(Joined(table), 62, keys, shift, context + ", one more counted");
      }
    }
  }
}

}  // namespace
}  // namespace vesmar
