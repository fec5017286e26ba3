// The vector name search against the plain walk: random tables of names with
// dots, mixed case and shared starts, keys taken from them and altered, and
// bytes after the table that look like names but must never be found.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pak/name_search.h"
#include "pak/name_table.h"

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
      ASSERT_EQ(FindStoredNameSse2(table.bytes.data(), table.length, table.count, key), plain)
          << "key '" << key << "' round " << round;
    }
    // Names after the table are not in it.
    for (const std::string& name : names) {
      const std::string outside = TrailingName(name);
      ASSERT_EQ(FindStoredNameSse2(table.bytes.data(), table.length, table.count, outside),
                FindStoredNamePlain(table.bytes.data(), table.length, table.count, outside))
          << outside;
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

}  // namespace
}  // namespace vesmar
