// File names for unpacked entries: plain, portable and unique whatever the
// stored names hold; and the test every manifest's file names pass.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pak/entry_file_names.h"
#include "platform/name_case.h"

namespace vesmar {
namespace {

using Head = std::array<std::uint8_t, kEntryHeadSize>;

// Bytes past the end of the text stay zero and text beyond kEntryHeadSize is dropped, so
// HeadOf("") is a head of zeros.
Head HeadOf(const std::string& text) {
  Head head{};
  for (std::size_t i = 0; i < text.size() && i < head.size(); ++i) {
    head[i] = static_cast<std::uint8_t>(text[i]);
  }
  return head;
}

// Joins the names in order, each closed by one zero byte. An empty name still adds its zero, which
// keeps the nth name in step with the nth head.
std::vector<std::uint8_t> NameTable(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> table;
  for (const std::string& name : names) {
    table.insert(table.end(), name.begin(), name.end());
    table.push_back(0);
  }
  return table;
}

TEST(DefaultEntryFileNames, ListedNamesMadeSafeAndUnique) {
  const std::vector<std::string> stored = {"bg001.cz",
                                           "voice01",
                                           "BG001.CZ",
                                           "a/b\\c:d",
                                           "..",
                                           "con",
                                           "nul.txt",
                                           "trail. ",
                                           "",
                                           "manifest.json",
                                           "\x83\x65\x83\x58\x83\x67",
                                           "dup",
                                           "DUP",
                                           "dup~2"};
  // The head supplies an extension only where the stored name has no dot: "voice01" with an OGGPAK
  // head becomes "voice01.ogg", while "trail. " already has a dot and becomes just "trail__".
  std::vector<Head> heads(stored.size(), HeadOf("CZ3"));
  heads[1] = HeadOf("OGGPAK");
  heads[5] = HeadOf("RIFF");
  // Empty heads give the three dup names no extension, so they collide on the bare name. "DUP"
  // becomes "DUP~2", which then takes the place of the stored "dup~2" and pushes it to "dup~2~2".
  heads[11] = HeadOf("");
  heads[12] = HeadOf("");
  heads[13] = HeadOf("");
  const std::vector<std::string> files = DefaultEntryFileNames(NameTable(stored), heads);
  const std::vector<std::string> expected = {
      "bg001.cz", "voice01.ogg", "BG001~2.CZ", "a_b_c_d.CZ3", "__", "_con.RIFF", "_nul.txt",
      // Bytes outside printable ASCII go one by one: Shift-JIS trail bytes may stay.
      "trail__", ".CZ3", "manifest~2.json", "_e_X_g.CZ3", "dup", "DUP~2", "dup~2~2"};
  EXPECT_EQ(files, expected);
  // Names that differ only in ASCII case would overwrite each other on some file systems, so
  // uniqueness is checked on the folded form; insert reports false for a repeat.
  std::set<std::string> folded;
  for (const std::string& file : files) {
    EXPECT_TRUE(IsPortableFileName(file)) << file;
    std::string lower = file;
    for (char& c : lower) c = FoldAsciiLetter(c);
    EXPECT_TRUE(folded.insert(lower).second) << file;
  }
}

TEST(DefaultEntryFileNames, NumbersWithoutNames) {
  // Without a name table the number counts from 1 and is padded to five digits, so index 0 becomes
  // 00001.
  const std::vector<Head> heads = {HeadOf("OggS"), HeadOf("CZ1"), HeadOf("")};
  EXPECT_EQ(DefaultEntryFileNames({}, heads),
            (std::vector<std::string>{"00001.ogg", "00002.CZ1", "00003"}));
}

TEST(IsPortableFileName, RefusesWhatCouldLeaveTheFolderOrDifferBetweenSystems) {
  for (const char* good : {"a", "bg001.cz", "x~2.ogg", "name with spaces.txt", ".hidden",
                           "\xE3\x81\x82.cz", "console.txt", "com10"}) {
    EXPECT_TRUE(IsPortableFileName(good)) << good;
  }
  // The last two are not UTF-8: 0xFF never occurs in it, and 0xC3 lacks its second byte.
  for (const char* bad :
       {"",    ".",     "..",   "a/b",  "a\\b", "c:x",     "x*",       "x?",   "\"x\"", "<x>",
        "x|y", "tab\t", "end.", "end ", "CON",  "con.txt", "Lpt1.ogg", "AUX ", "\xFF",  "\xC3"}) {
    EXPECT_FALSE(IsPortableFileName(bad)) << bad;
  }
  EXPECT_FALSE(IsPortableFileName(std::string(256, 'a')));
  EXPECT_TRUE(IsPortableFileName(std::string(255, 'a')));
}

}  // namespace
}  // namespace vesmar
