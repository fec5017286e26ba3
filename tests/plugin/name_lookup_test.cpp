// Every listed name, asked for again through GetFileInfo (ANSI) or
// GetFileInfoW, finds its own entry, and GetFile gives that entry's bytes:
// also for Shift-JIS names whose trail bytes are ASCII letters, which compare
// exactly. All-ASCII archives list and look up exactly as they always did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/wide_host_calls.h"
#include "names/name_codec.h"

namespace vesmar {
namespace {

// FNV-1a, 64 bits: a fixed digest of a text, the same on every build.
std::uint64_t Digest(const std::string& text) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001B3u;
  }
  return hash;
}

std::string Hex(const void* data, std::size_t size) {
  std::string text;
  char two[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<const std::uint8_t*>(data)[i]);
    text += two;
  }
  return text;
}

// The fields a host reads, in a form that does not depend on the record's
// layout (32- or 64-bit), so the digest is one constant for every build.
std::string Rendered(std::int32_t result, const FileInfoRecord& record) {
  return std::to_string(result) + " " + Hex(record.method, sizeof record.method) + " " +
         std::to_string(record.position) + " " + std::to_string(record.packedSize) + " " +
         std::to_string(record.unpackedSize) + " " + std::to_string(record.timestamp) + " " +
         Hex(record.path, sizeof record.path) + " " + Hex(record.fileName, sizeof record.fileName) +
         " " + std::to_string(record.crc) + "\n";
}

std::string Rendered(std::int32_t result, const FileInfoRecordW& record) {
  return std::to_string(result) + " W " + Hex(record.method, sizeof record.method) + " " +
         std::to_string(record.position) + " " + std::to_string(record.packedSize) + " " +
         std::to_string(record.unpackedSize) + " " + std::to_string(record.timestamp) + " " +
         Hex(record.path, sizeof record.path) + " " + Hex(record.fileName, sizeof record.fileName) +
         " " + std::to_string(record.crc) + "\n";
}

std::vector<std::uint8_t> Data(const std::string& head, std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 29);
  std::memcpy(bytes.data(), head.data(), head.size());
  return bytes;
}

// Names that differ only in case, in their extension, in the bytes next to
// the letters ('@' '[' '`' '{'), with and without dots.
kit::PakPlan AsciiPlan() {
  kit::PakPlan plan;
  const char* const names[] = {"bg001.cz", "BG001.ogg", "Bg002",   "a.b.c", "A.B",
                               "title_bg", "x",         "Q.",      "@[`{",  "`{@[",
                               "MiXeD.Cz", "mixed",     "z.Z.z.Z", "00003", "voice_01"};
  const char* const heads[] = {"CZ3", "OggS", "CZ1", "RIFF", "OGGPAK"};
  std::uint8_t seed = 1;
  for (const char* name : names) {
    plan.entries.push_back({name, Data(heads[seed % 5], 20 + seed * 3, seed)});
    ++seed;
  }
  plan.entries[4].bytes = kit::OggPak(Data("OggS", 40, 99));
  return plan;
}

std::string Swapped(std::string text) {
  for (char& c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c ^= 0x20;
  }
  return text;
}

// Each listed name as it is, case swapped, cut at its last '.', and with
// conversion suffixes; plus requests that find nothing.
std::vector<std::string> RequestsFor(const std::vector<std::string>& listed) {
  std::vector<std::string> requests;
  for (const std::string& name : listed) {
    const std::string stem = name.substr(0, name.rfind('.'));
    for (const std::string& r : {name, Swapped(name), stem, Swapped(stem) + ".bmp4d",
                                 stem + ".BMPA", stem + ".", stem + "x", "." + stem}) {
      requests.push_back(r);
    }
  }
  for (const char* r : {"", ".", "bg00", "BG0011", "a", "@[`", "@{`[", "`[@{", "#kuro.bmp4d"}) {
    requests.push_back(r);
  }
  return requests;
}

// The listing, the lookups of every request and the bytes of every entry,
// as digested by the build before names became character-aware.
TEST(AsciiNames, ListAndLookUpExactlyAsBefore) {
  kit::TempFile file(kit::BuildPak(AsciiPlan()), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  std::string ansi;
  std::string wide;

  const kit::Listing listing = kit::ListArchive(file.path());
  const kit::ListingW listingW = kit::ListArchiveW(path);
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listingW.result, 0);
  std::vector<std::string> listed;
  for (const FileInfoRecord& record : listing.records) {
    ansi += Rendered(listing.result, record);
    if (record.fileName[0] != '\0') listed.push_back(kit::NameOf(record));
  }
  for (const FileInfoRecordW& record : listingW.records) wide += Rendered(listingW.result, record);
  ASSERT_EQ(listed.size(), AsciiPlan().entries.size());

  for (const std::string& request : RequestsFor(listed)) {
    const kit::Described d = kit::DescribeEntry(file.path(), request.c_str());
    ansi += request + ": " + Rendered(d.result, d.record);
    const kit::DescribedW w = kit::DescribeEntryW(path, kit::Utf16(request));
    wide += request + ": " + Rendered(w.result, w.record);
  }
  for (std::uint32_t position = 0; position < listed.size(); ++position) {
    const kit::Extracted out = kit::ExtractEntry(file.path(), position);
    ansi += std::to_string(out.result) + " " + Hex(out.bytes.data(), out.bytes.size()) + "\n";
  }

  // Recorded from that build; a change here changes what hosts receive.
  EXPECT_EQ(Digest(ansi), 2567449664211780979u) << ansi;
  EXPECT_EQ(Digest(wide), 8712708534145829708u) << wide;
}

// A double-byte character of code page 932 whose trail byte is the letter
// `trail`, and its twin whose trail is the same letter in the other case.
struct TwinPair {
  std::uint8_t lead;
  std::uint8_t upperTrail;  // 'A'-'Z'; the twin's is the lower-case letter
};

// Both pairs decode as one character each.
bool BothAreCharacters(const TwinPair& pair) {
  for (const std::uint8_t trail :
       {pair.upperTrail, static_cast<std::uint8_t>(pair.upperTrail + 0x20)}) {
    const std::u16string text =
        DecodeEntryName(std::string{static_cast<char>(pair.lead), static_cast<char>(trail)});
    if (text.size() != 1 || (text[0] >= kByteFallbackFirst && text[0] < kByteFallbackFirst + 0x80))
      return false;
  }
  return true;
}

// A fixed sample, the same on every run, of all lead bytes x the 26 letters
// as trail bytes, where both twins are characters.
std::vector<TwinPair> SampledPairs(std::size_t count) {
  std::vector<TwinPair> pool;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 'A'; trail <= 'Z'; ++trail) {
      const TwinPair pair{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
      if (BothAreCharacters(pair)) pool.push_back(pair);
    }
  }
  std::mt19937 random(15);
  std::vector<TwinPair> sample;
  while (sample.size() < count && !pool.empty()) {
    const std::size_t at = random() % pool.size();
    sample.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return sample;
}

std::string PairText(std::uint8_t lead, std::uint8_t trail) {
  return std::string{static_cast<char>(lead), static_cast<char>(trail)};
}

// Entries whose names differ only where a trail byte is a letter in the
// other case: ア ヂ, 、 ∥, the same after an ASCII start and before ASCII
// letters, codes kept byte by byte (duplicates, an unassigned row), then the
// sample, each pair in a random order, half of them without an extension.
kit::PakPlan TwinPlan() {
  const std::vector<std::string> names = {
      "\x83\x41.DATA",
      "\x83\x61.DATA",  // ア ヂ
      "\x81\x61.DATA",
      "\x81\x41.DATA",  // ∥ 、
      "bg\x83\x41"
      "01.cz",
      "bg\x83\x61"
      "01.cz",  // bgア01 bgヂ01
      "\x83\x61"
      "bc",
      "\x83\x41"
      "bc",  // ヂbc アbc
      "\xED\x41.x",
      "\xED\x61.x",  // a duplicate code and its twin
      "\x85\x41",
      "\x85\x61",  // a row code page 932 leaves empty
  };
  kit::PakPlan plan;
  std::uint32_t i = 0;
  auto add = [&](const std::string& name) {
    std::vector<std::uint8_t> bytes = Data("RIFF", 24 + i % 7, static_cast<std::uint8_t>(i));
    kit::PutU32(bytes, 4, i++);
    plan.entries.push_back({name, bytes});
  };
  for (const std::string& name : names) add(name);
  std::mt19937 random(932);
  for (const TwinPair& pair : SampledPairs(48)) {
    const std::string extension = random() % 2 == 0 ? ".DATA" : "";
    std::string upper = PairText(pair.lead, pair.upperTrail) + extension;
    std::string lower = PairText(pair.lead, pair.upperTrail + 0x20) + extension;
    if (random() % 2 == 0) std::swap(upper, lower);
    add(upper);
    add(lower);
  }
  return plan;
}

TEST(TwinNames, SampleHoldsDistinctCharacters) {
  const std::vector<TwinPair> sample = SampledPairs(48);
  ASSERT_EQ(sample.size(), 48u);
  for (const TwinPair& pair : sample) EXPECT_TRUE(BothAreCharacters(pair)) << int(pair.lead);
}

TEST(TwinNames, EveryListedNameFindsItsOwnEntryThroughAnsi) {
  const kit::PakPlan plan = TwinPlan();
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), plan.entries.size() + 1);
  for (std::uint32_t i = 0; i < plan.entries.size(); ++i) {
    const std::string name = kit::NameOf(listing.records[i]);
    const kit::Described d = kit::DescribeEntry(file.path(), name.c_str());
    ASSERT_EQ(d.result, 0) << Hex(name.data(), name.size());
    EXPECT_EQ(d.record.position, i) << Hex(name.data(), name.size());
    const kit::Extracted out =
        kit::ExtractEntry(file.path(), static_cast<std::uint32_t>(d.record.position));
    ASSERT_EQ(out.result, 0) << i;
    EXPECT_EQ(out.bytes, plan.entries[i].bytes) << Hex(name.data(), name.size());
  }
}

TEST(TwinNames, EveryListedNameFindsItsOwnEntryThroughW) {
  const kit::PakPlan plan = TwinPlan();
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  const kit::ListingW listing = kit::ListArchiveW(path);
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), plan.entries.size() + 1);
  for (std::uint32_t i = 0; i < plan.entries.size(); ++i) {
    const std::u16string name = kit::NameOfW(listing.records[i]);
    const kit::DescribedW d = kit::DescribeEntryW(path, name);
    ASSERT_EQ(d.result, 0) << i;
    EXPECT_EQ(d.record.position, i) << i;
    const kit::ExtractedW out =
        kit::ExtractEntryW(path, static_cast<std::uint32_t>(d.record.position));
    ASSERT_EQ(out.result, 0) << i;
    EXPECT_EQ(out.bytes, plan.entries[i].bytes) << i;
  }
}

// The listings of that archive, by the build before names became
// character-aware: looking up changed, listing did not.
TEST(TwinNames, ListingsAreAsBefore) {
  kit::TempFile file(kit::BuildPak(TwinPlan()), ".pak");
  std::string ansi;
  std::string wide;
  const kit::Listing listing = kit::ListArchive(file.path());
  for (const FileInfoRecord& record : listing.records) ansi += Rendered(listing.result, record);
  const kit::ListingW listingW = kit::ListArchiveW(kit::Utf16(file.path()));
  for (const FileInfoRecordW& record : listingW.records) wide += Rendered(listingW.result, record);
  EXPECT_EQ(Digest(ansi), 2199166876686703809u) << ansi;
  EXPECT_EQ(Digest(wide), 10657628879854333444u) << wide;
}

}  // namespace
}  // namespace vesmar
