// Replacing entries: in every layout the loader accepts, the rebuilt archive
// keeps the entry count, order, names, header, stretch and extras, every
// untouched entry's bytes, and reads back through the plug-in's exports with
// the new bytes; audio is wrapped as the original was; refusals come before
// any byte is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/host_calls.h"
#include "kit/pak_io.h"
#include "kit/pak_variants.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "pak/ogg_wrapper.h"
#include "pak/pak_parts.h"
#include "platform/file.h"

namespace vesmar {
namespace {

using Replacements = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;

// Reads an archive's parts back through a temporary file, since ReadPakParts takes an open handle.
// The handle is declared after the file, so it is destroyed first.
PakParts PartsOf(const std::vector<std::uint8_t>& bytes) {
  kit::TempFile file(bytes, ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  PakParts parts;
  PakWriteProblem problem;
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value. After a failed read the caller still gets whatever the parts then hold.
  EXPECT_TRUE(ReadPakParts(handle.Get(), parts, problem)) << PakWriteFailureText(problem.failure);
  return parts;
}

// Cuts entry `i` straight out of the archive's bytes, without the exports, so a wrapped entry
// comes back with its head still on. `parts` must have been read from the same `archive`.
std::vector<std::uint8_t> StoredBytes(const std::vector<std::uint8_t>& archive,
                                      const PakParts& parts, std::uint32_t i) {
  // Block offsets count in units of the header's block size. Widening the block size makes the
  // product 64-bit, so a large offset does not wrap.
  const std::uint64_t start =
      parts.entries[i].blockOffset * std::uint64_t{PakPartsHeader(parts).blockSize};
  return {archive.begin() + static_cast<std::ptrdiff_t>(start),
          archive.begin() + static_cast<std::ptrdiff_t>(start + parts.entries[i].size)};
}

// A linear search is enough for the short lists used here. An entry found in the list is left out
// of the unchanged-bytes comparison.
bool Replaced(const Replacements& replacements, std::uint32_t i) {
  for (const auto& [index, bytes] : replacements) {
    if (index == i) return true;
  }
  return false;
}

// Everything a replacement must leave alone, and the new bytes read back.
void ExpectRebuiltAsAsked(const std::vector<std::uint8_t>& original,
                          const Replacements& replacements, bool listable) {
  const kit::Rebuilt rebuilt = kit::RebuildBytes(original, replacements);
  // A failed ASSERT leaves only this helper; the calling test carries on with its next statement.
  ASSERT_TRUE(rebuilt.ok) << PakWriteFailureText(rebuilt.problem.failure) << " entry "
                          << rebuilt.problem.entryIndex;
  EXPECT_EQ(rebuilt.summary.outputSize, rebuilt.bytes.size());
  const PakParts before = PartsOf(original);
  const PakParts after = PartsOf(rebuilt.bytes);
  ASSERT_EQ(after.entries.size(), before.entries.size());
  // The first four header bytes hold dataOffset, which may move when entries change size, so the
  // comparison starts at byte 4. The block size at byte 12 falls inside the compared range.
  EXPECT_TRUE(std::equal(before.header + 4, before.header + kPakHeaderSize, after.header + 4));
  EXPECT_EQ(after.stretch, before.stretch);
  EXPECT_EQ(after.extras, before.extras);
  EXPECT_EQ(after.leadString, before.leadString);
  EXPECT_EQ(after.names, before.names);
  const std::uint32_t blockSize = PakPartsHeader(after).blockSize;
  // The loader finds the entry table by scanning for the first word equal to dataOffset /
  // blockSize, and that word is entry 0's block offset. With dataOffset 0x1000 and blocks of 0x800
  // it is 2. If a rebuild moved one value without the other, the table would no longer be found.
  EXPECT_EQ(PakPartsHeader(after).dataOffset / blockSize, after.entries[0].blockOffset);

  kit::TempFile originalFile(original, ".pak");
  kit::TempFile rebuiltFile(rebuilt.bytes, ".pak");
  if (listable) {
    EXPECT_EQ(kit::ListArchive(rebuiltFile.path()).result, 0);
  }
  for (std::uint32_t i = 0; i < after.entries.size(); ++i) {
    // Untouched entries may have moved to other blocks, so each archive is read with its own parts
    // and only the contents are compared.
    if (!Replaced(replacements, i)) {
      EXPECT_EQ(StoredBytes(rebuilt.bytes, after, i), StoredBytes(original, before, i)) << i;
      // Through the exports too (for a sample: each call loads the whole index).
      if (before.entries[i].size > 0 && i < 64) {
        // Compares two extractions rather than an extraction with the stored bytes, because the
        // exports hand back a wrapped entry's payload without its head.
        EXPECT_EQ(kit::ExtractEntry(rebuiltFile.path(), i).bytes,
                  kit::ExtractEntry(originalFile.path(), i).bytes)
            << i;
      }
    }
  }
  // Holds for a wrapped entry given plain Ogg as well: the rebuild adds the head and the
  // extraction takes it off again, so the caller's own bytes must come back.
  for (const auto& [index, bytes] : replacements) {
    const kit::Extracted extracted = kit::ExtractEntry(rebuiltFile.path(), index);
    EXPECT_EQ(extracted.result, 0) << index;
    EXPECT_EQ(extracted.bytes, bytes) << index;
  }
}

class ReplaceInEveryVariant : public ::testing::TestWithParam<kit::PakVariant> {};

// All three replacements go into one rebuild, so their size changes add up for the entries behind
// them. The three indexes must differ, since a second replacement for the same entry is refused.
TEST_P(ReplaceInEveryVariant, GrowShrinkAndRewrapKeepEverythingElse) {
  std::vector<std::uint8_t> picture = kit::Bytes("CZ3");
  picture.resize(300, 0x77);
  const Replacements replacements = {
      {0, picture}, {kit::kVariantWrapped, kit::OggLike(7, 50)}, {4, kit::Bytes("x")}};
  ExpectRebuiltAsAsked(GetParam().bytes, replacements, GetParam().listable);
}

// Leaves no original entry bytes to keep, so only the index parts and the new contents are
// compared. The second argument grows by 37 with each entry, from 1 for entry 0 to 223 for entry
// 6.
TEST_P(ReplaceInEveryVariant, EveryEntryReplaced) {
  Replacements replacements;
  for (std::uint32_t i = 0; i < kit::kVariantEntries; ++i) {
    replacements.push_back({i, kit::OggLike(20 + i, 1 + 37 * i)});
  }
  if (GetParam().name == "entry_over_header") {
    // Entry 6 is the header: new bytes there would be a new header.
    const kit::Rebuilt rebuilt = kit::RebuildBytes(GetParam().bytes, replacements);
    // This variant is expected to be refused, so it is checked here and not by the helper, which
    // requires a successful rebuild.
    EXPECT_EQ(rebuilt.problem.failure, PakWriteFailure::EntryInsideIndex);
    EXPECT_EQ(rebuilt.problem.entryIndex, 6u);
    return;
  }
  ExpectRebuiltAsAsked(GetParam().bytes, replacements, GetParam().listable);
}

// Compares whole files, which also covers bytes that belong to no entry or index part, such as the
// padding between blocks.
TEST_P(ReplaceInEveryVariant, NothingReplacedCopiesTheArchive) {
  const kit::Rebuilt rebuilt = kit::RebuildBytes(GetParam().bytes, {});
  ASSERT_TRUE(rebuilt.ok);
  EXPECT_TRUE(rebuilt.bytes == GetParam().bytes);
}

// Leaves out "many_entries", because the parameterized tests address fixed entries (0, 4,
// kVariantWrapped) and loop up to kVariantEntries.
std::vector<kit::PakVariant> SevenEntryVariants() {
  std::vector<kit::PakVariant> variants;
  for (kit::PakVariant& variant : kit::PakVariants()) {
    if (variant.name != "many_entries") {
      variants.push_back(std::move(variant));
    }
  }
  return variants;
}

INSTANTIATE_TEST_SUITE_P(Pak, ReplaceInEveryVariant, ::testing::ValuesIn(SevenEntryVariants()),
                         [](const testing::TestParamInfo<kit::PakVariant>& param) {
                           // The variant's name becomes part of the test's name, so gtest needs it
                           // to be unique and made of letters, digits and underscores.
                           return param.param.name;
                         });

// An entry of size 0 has no bytes to move, so its block offset must stay as it was even when entry
// 0 in front of it becomes 500 bytes long.
TEST(Replace, EmptyEntryPastTheEndKeepsItsRecord) {
  for (const kit::PakVariant& v : kit::PakVariants()) {
    if (v.name != "empty_entry_past_end") continue;
    const kit::Rebuilt rebuilt =
        kit::RebuildBytes(v.bytes, {{0, std::vector<std::uint8_t>(500, 1)}});
    ASSERT_TRUE(rebuilt.ok);
    EXPECT_EQ(PartsOf(rebuilt.bytes).entries[kit::kVariantEmpty].blockOffset,
              PartsOf(v.bytes).entries[kit::kVariantEmpty].blockOffset);
  }
}

// The helper compares the stored bytes of the other 2999 entries, but goes through the exports
// only for the first 64 and for entry 1234 itself.
TEST(Replace, OneEntryOfThreeThousand) {
  const std::vector<std::uint8_t> archive = kit::BuildPak(kit::ManyEntries(3000, true, 21));
  ExpectRebuiltAsAsked(archive, {{1234, std::vector<std::uint8_t>(4000, 0x42)}}, true);
}

TEST(Replace, OggForAWrappedEntryGetsTheOriginalsHead) {
  const std::vector<std::uint8_t> archive = kit::PakVariants()[0].bytes;
  const std::vector<std::uint8_t> ogg = kit::OggLike(8, 64);
  const kit::Rebuilt rebuilt = kit::RebuildBytes(archive, {{kit::kVariantWrapped, ogg}});
  ASSERT_TRUE(rebuilt.ok);
  EXPECT_EQ(rebuilt.summary.wrappedEntries, 1u);
  // Looks at the stored bytes because an extraction would drop the very head this test is about.
  const std::vector<std::uint8_t> stored =
      StoredBytes(rebuilt.bytes, PartsOf(rebuilt.bytes), kit::kVariantWrapped);
  const std::vector<std::uint8_t> old =
      StoredBytes(archive, PartsOf(archive), kit::kVariantWrapped);
  ASSERT_EQ(stored.size(), kOggPakHeadSize + ogg.size());
  // "OGGPAK" and the five bytes after it as they were; the length is new.
  EXPECT_TRUE(std::equal(old.begin(), old.begin() + kOggPakLengthAt, stored.begin()));
  EXPECT_EQ(OggPakPayloadLength(stored.data()), ogg.size());
  EXPECT_TRUE(std::equal(ogg.begin(), ogg.end(), stored.begin() + kOggPakHeadSize));
}

// Bytes that already carry a head must not get a second one, and Ogg for entry 2, whose original
// has no head, must not get a first one. The summary counts only heads the rebuild added, hence 0.
TEST(Replace, WrappedBytesAndUnwrappedEntriesAreStoredAsGiven) {
  const std::vector<std::uint8_t> archive = kit::PakVariants()[0].bytes;
  const std::vector<std::uint8_t> wrapped = kit::OggPak(kit::OggLike(5, 40));
  const kit::Rebuilt rebuilt =
      kit::RebuildBytes(archive, {{kit::kVariantWrapped, wrapped}, {2, kit::OggLike(6, 40)}});
  ASSERT_TRUE(rebuilt.ok);
  EXPECT_EQ(rebuilt.summary.wrappedEntries, 0u);
  const PakParts parts = PartsOf(rebuilt.bytes);
  EXPECT_EQ(StoredBytes(rebuilt.bytes, parts, kit::kVariantWrapped), wrapped);
  EXPECT_EQ(StoredBytes(rebuilt.bytes, parts, 2), kit::OggLike(6, 40));
}

TEST(Replace, SharedBytesStayWithTheEntryNotReplaced) {
  // Without a variant of that name this yields an empty archive, which is shorter than a header
  // and cannot be rebuilt, so the test fails instead of passing unnoticed.
  const std::vector<std::uint8_t> archive = [] {
    for (const kit::PakVariant& v : kit::PakVariants()) {
      if (v.name == "shared_bytes") return v.bytes;
    }
    return std::vector<std::uint8_t>();
  }();
  // Entry 6 shares entry 2's bytes; replacing 2 leaves 6 with them, and back.
  ExpectRebuiltAsAsked(archive, {{2, kit::Bytes("a new sound")}}, true);
  // Starts again from the original archive, not from the result of the rebuild above.
  ExpectRebuiltAsAsked(archive, {{6, kit::Bytes("a new text")}}, true);
}

// An archive whose entry 1 lies in the free space before the data area, so
// growing it moves the data area; `stretchWord` stands before the table.
std::vector<std::uint8_t> EntryBeforeDataArea(std::uint32_t stretchWord, std::uint32_t& marker) {
  kit::PakPlan plan;
  plan.entries = {{"first", kit::Bytes("first entry, sixteen+")}, {"second", {}}};
  plan.freeSpace = 64;
  plan.skipped = kit::LeWords({stretchWord});
  kit::PakLayout layout = kit::BuildPakLayout(plan);
  // The word that marks the start of the entry table, handed back so a test can place a chosen
  // value in the stretch before it.
  marker = layout.dataOffset / plan.blockSize;
  // Rounds the end of the index up to the next 16-byte block: an end at 81 gives block 6, byte 96.
  // Rounding skips at most 15 bytes and the text takes 17, so both fit into the 64 bytes of free
  // space.
  const std::uint32_t block = (layout.indexEnd + 15) / 16;
  const std::vector<std::uint8_t> bytes = kit::Bytes("in the free space");
  std::copy(bytes.begin(), bytes.end(), layout.bytes.begin() + std::size_t{block} * 16);
  // Table records are 8 bytes, block offset then size, so entry 1's record starts 8 bytes into the
  // table. The plan laid the entry out empty; these two words point it at the text.
  kit::PutU32(layout.bytes, layout.tableOffset + 8, block);
  kit::PutU32(layout.bytes, layout.tableOffset + 12, static_cast<std::uint32_t>(bytes.size()));
  return layout.bytes;
}

TEST(Replace, GrowingAnEntryBeforeTheDataAreaMovesDataOffset) {
  std::uint32_t marker = 0;
  const std::vector<std::uint8_t> archive = EntryBeforeDataArea(0xFFFFFFFF, marker);
  const std::vector<std::uint8_t> longer(40, 'L');  // 2 blocks to 3
  ExpectRebuiltAsAsked(archive, {{1, longer}}, true);
  const kit::Rebuilt rebuilt = kit::RebuildBytes(archive, {{1, longer}});
  // The old 17 bytes took 2 blocks of 16 and the new 40 take 3, so everything behind entry 1, the
  // data area included, moves up by one block.
  EXPECT_EQ(PakPartsHeader(PartsOf(rebuilt.bytes)).dataOffset,
            PakPartsHeader(PartsOf(archive)).dataOffset + 16);
}

// Growing entry 1 by one block raises the marker by one. If the stretch already holds that value,
// the loader's scan would stop there and read the table from the wrong place. The 30-byte
// replacement still takes 2 blocks, as the old 17 bytes did, so the marker stays and the same word
// does no harm.
TEST(Replace, RefusedWhenTheMovedMarkerWouldOccurBeforeTheTable) {
  std::uint32_t marker = 0;
  // Called only to learn the marker. The second archive has one stretch word too, so its layout
  // and marker are the same.
  EntryBeforeDataArea(0xFFFFFFFF, marker);
  // The same layout, with the word the marker becomes in the stretch.
  const std::vector<std::uint8_t> archive = EntryBeforeDataArea(marker + 1, marker);
  const kit::Rebuilt rebuilt =
      kit::RebuildBytes(archive, {{1, std::vector<std::uint8_t>(40, 'L')}});
  EXPECT_FALSE(rebuilt.ok);
  EXPECT_EQ(rebuilt.problem.failure, PakWriteFailure::MarkerInStretch);
  EXPECT_TRUE(rebuilt.bytes.empty());
  // A change that keeps the data area where it is goes through.
  EXPECT_TRUE(kit::RebuildBytes(archive, {{1, std::vector<std::uint8_t>(30, 'S')}}).ok);
}

TEST(Replace, EntryInsideTheIndexIsRefusedWhenTheIndexChanges) {
  kit::PakLayout layout = kit::BuildPakLayout(
      {.entries = {
           {"a", kit::Bytes("first entry")}, {"b", kit::Bytes("second entry")}, {"c", {}}}});
  // Entry 2 reads the entry table itself.
  kit::PutU32(layout.bytes, layout.tableOffset + 16, 0);
  // Starting at block 0 with this size, entry 2 covers the file from the header through the
  // records of entries 0 and 1 and ends just before its own record.
  kit::PutU32(layout.bytes, layout.tableOffset + 20, layout.tableOffset + 16);
  struct Case {
    const char* label;
    Replacements replacements;
    bool ok;
  };
  // "SECOND ENTRY" has 12 bytes like the original, so entry 1's record is unchanged. "longer
  // second entry" has 19, which changes the size in that record and with it bytes that entry 2
  // must keep.
  const Case cases[] = {
      {"same size: the table reads the same", {{1, kit::Bytes("SECOND ENTRY")}}, true},
      {"other size: the table changes", {{1, kit::Bytes("longer second entry")}}, false},
      {"the entry itself", {{2, kit::Bytes("x")}}, false},
  };
  for (const Case& c : cases) {
    const kit::Rebuilt rebuilt = kit::RebuildBytes(layout.bytes, c.replacements);
    EXPECT_EQ(rebuilt.ok, c.ok) << c.label;
    if (!c.ok) {
      EXPECT_EQ(rebuilt.problem.failure, PakWriteFailure::EntryInsideIndex) << c.label;
      // The problem names the entry lying in the index, even where the replacement was for entry
      // 1.
      EXPECT_EQ(rebuilt.problem.entryIndex, 2u) << c.label;
      EXPECT_TRUE(rebuilt.bytes.empty()) << c.label;
    }
  }
}

TEST(Replace, FirstEntrySharingBytesWithAnEarlierOneIsRefused) {
  kit::PakPlan plan;
  plan.entries = {{"first", kit::Bytes("the first entry's bytes")},
                  {"second", kit::Bytes("second")}};
  plan.freeSpace = 32;
  kit::PakLayout layout = kit::BuildPakLayout(plan);
  // Entry 1 starts a block before entry 0 and runs into it.
  kit::PutU32(layout.bytes, layout.tableOffset + 8, layout.dataOffset / 16 - 1);
  // Of these 20 bytes, 16 lie in the block before the data area and 4 are the start of entry 0.
  // Entry 1 must keep them all, so entry 0's new bytes cannot take their place at the start of the
  // data area.
  kit::PutU32(layout.bytes, layout.tableOffset + 12, 20);
  const kit::Rebuilt rebuilt = kit::RebuildBytes(layout.bytes, {{0, kit::Bytes("new first")}});
  EXPECT_FALSE(rebuilt.ok);
  EXPECT_EQ(rebuilt.problem.failure, PakWriteFailure::SharedFirstEntry);
  // Replacing the other one is fine: entry 0 keeps its place.
  EXPECT_TRUE(kit::RebuildBytes(layout.bytes, {{1, kit::Bytes("new second")}}).ok);
}

TEST(Replace, BadRequestsFailWithTheirReasonAndWriteNothing) {
  const std::vector<std::uint8_t> archive = kit::PakVariants()[0].bytes;
  struct Case {
    const char* label;
    Replacements replacements;
    PakWriteFailure failure;
    std::uint32_t entry;
  };
  // The archive has entries 0 to 6, so 7 is the first index out of range. For a doubled index the
  // problem names the entry asked for twice.
  const Case cases[] = {
      {"no such entry", {{7, kit::Bytes("x")}}, PakWriteFailure::EntryIndexOutOfRange, 7},
      {"twice",
       {{2, kit::Bytes("x")}, {2, kit::Bytes("y")}},
       PakWriteFailure::DuplicateReplacement,
       2},
      {"empty", {{3, {}}}, PakWriteFailure::EmptyReplacement, 3},
  };
  for (const Case& c : cases) {
    const kit::Rebuilt rebuilt = kit::RebuildBytes(archive, c.replacements);
    EXPECT_FALSE(rebuilt.ok) << c.label;
    EXPECT_EQ(rebuilt.problem.failure, c.failure) << c.label;
    EXPECT_EQ(rebuilt.problem.entryIndex, c.entry) << c.label;
    EXPECT_TRUE(rebuilt.bytes.empty()) << c.label;
  }
  // These 31 characters are shorter than the 36-byte header, so reading fails even though no
  // replacement is asked for.
  const kit::Rebuilt notArchive =
      kit::RebuildBytes(kit::Bytes("no archive here, not even close"), {});
  EXPECT_EQ(notArchive.problem.failure, PakWriteFailure::ArchiveUnreadable);
}

TEST(FindEntryToReplace, NamesNumbersAndAmbiguity) {
  const PakParts named =
      PartsOf(kit::BuildPak({.entries = {{"bg001.cz", kit::Bytes("0123456789abcdef")},
                                         {"BG001.ogg", kit::Bytes("0123456789abcdef")},
                                         {"voice01", kit::Bytes("0123456789abcdef")},
                                         {"a.b.c", kit::Bytes("0123456789abcdef")},
                                         // 、 and ∥: trail bytes 41 and 61 are not letters
                                         {"\x81\x41.DATA", kit::Bytes("0123456789abcdef")},
                                         {"\x81\x61.DATA", kit::Bytes("0123456789abcdef")}}}));
  // Without names, entries are found by number, counted from 1: "00002.CZ3" is index 1 once the
  // extension is dropped. "0" lies before the first entry and "00003" beyond the second.
  const PakParts numbered = PartsOf(kit::BuildPak(
      {.names = false,
       .entries = {{"", kit::Bytes("0123456789abcdef")}, {"", kit::Bytes("0123456789abcdef")}}}));
  struct Case {
    const char* name;
    bool names;
    std::uint32_t index;  // kNoProblemEntry: refused
    PakWriteFailure failure;
  };
  // A name that is not matched exactly is compared without its last extension and without regard
  // to ASCII case. So "bg001" fits both entry 0 and entry 1 and is refused, "A.B.xyz" finds
  // "a.b.c", and "a" finds nothing, because only one extension is dropped. Folding must skip the
  // second byte of a two-byte character, or the last two names would become one.
  const Case cases[] = {
      {"bg001.cz", true, 0, PakWriteFailure::None},
      {"BG001.ogg", true, 1, PakWriteFailure::None},  // exact names win over the folded match
      {"bg001", true, kNoProblemEntry, PakWriteFailure::AmbiguousEntry},
      {"Bg001.png", true, kNoProblemEntry, PakWriteFailure::AmbiguousEntry},
      {"voice01.ogg", true, 2, PakWriteFailure::None},  // as the listing shows it
      {"VOICE01", true, 2, PakWriteFailure::None},
      {"A.B.xyz", true, 3, PakWriteFailure::None},
      {"a", true, kNoProblemEntry, PakWriteFailure::UnknownEntry},
      {"\x81\x61", true, 5, PakWriteFailure::None},  // not ambiguous with 、
      {"\x81\x41.png", true, 4, PakWriteFailure::None},
      {"nothing", true, kNoProblemEntry, PakWriteFailure::UnknownEntry},
      {"00002.CZ3", false, 1, PakWriteFailure::None},
      {"1", false, 0, PakWriteFailure::None},
      {"00003", false, kNoProblemEntry, PakWriteFailure::UnknownEntry},
      {"0", false, kNoProblemEntry, PakWriteFailure::UnknownEntry},
      {"", false, kNoProblemEntry, PakWriteFailure::UnknownEntry},
  };
  for (const Case& c : cases) {
    std::uint32_t index = 0;
    PakWriteProblem problem;
    const bool found = FindEntryToReplace(c.names ? named : numbered, c.name, index, problem);
    // kNoProblemEntry in the table stands for a refusal, so one column gives both the expected
    // result and the expected index.
    EXPECT_EQ(found, c.index != kNoProblemEntry) << c.name;
    if (found) {
      EXPECT_EQ(index, c.index) << c.name;
    } else {
      EXPECT_EQ(problem.failure, c.failure) << c.name;
    }
  }
}

}  // namespace
}  // namespace vesmar
