// Unpack, then pack from the manifest's text: every layout comes back byte
// for byte; changed files are rebuilt as replacements; what a manifest
// records (wrappers, fillers, names) is what the archive held.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/host_calls.h"
#include "kit/pak_io.h"
#include "kit/pak_variants.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "pak/manifest_json.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {
namespace {

// Each variant of the archive layout goes through three checks: its index loads, it survives
// unpacking and packing, and its manifest reads and writes without loss. A layout added to
// PakVariants is picked up here without further code, but its name must be unique and valid in a
// test name.
class EveryVariant : public ::testing::TestWithParam<kit::PakVariant> {};

TEST_P(EveryVariant, LoadsAsTheOriginal) {
  kit::TempFile file(GetParam().bytes, ".pak");
  // Declared after the temporary file, so the handle is closed before that file's destructor runs.
  ScopedFile handle(OpenFileForRead(file.c_str()));
  PakIndex index;
  ASSERT_TRUE(LoadPakIndex(handle.Get(), index));
  // A variant with another number of entries needs its own case here, as many_entries has; the
  // others must all hold kVariantEntries.
  EXPECT_EQ(PakEntryCount(index), GetParam().name == "many_entries" ? 3000u : kit::kVariantEntries);
  // Loading the index is required of every variant, listing only of those marked for it.
  if (GetParam().listable) {
    EXPECT_EQ(kit::ListArchive(file.path()).result, 0);
  }
}

TEST_P(EveryVariant, UnpackThenPackIsByteIdentical) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(GetParam().bytes, dir.path());
  ASSERT_TRUE(unpacked.ok) << PakWriteFailureText(unpacked.problem.failure);
  // Packed from the manifest as written into the folder, as `pack` reads it.
  const std::vector<std::uint8_t> text = kit::ReadWholeFile(dir.path() + "/manifest.json");
  const kit::Packed packed = kit::PackText(std::string(text.begin(), text.end()), dir.path());
  ASSERT_TRUE(packed.ok) << PakWriteFailureText(packed.problem.failure);
  // Zero changed entries shows that every file was matched to its recorded digest. The byte
  // comparison alone would not tell an archive that was copied from one whose entries were
  // replaced by equal bytes.
  EXPECT_EQ(packed.summary.changedEntries, 0u);
  EXPECT_EQ(packed.summary.outputSize, GetParam().bytes.size());
  EXPECT_TRUE(packed.bytes == GetParam().bytes);
}

TEST_P(EveryVariant, ManifestTextIsStable) {
  // Two folders, so that equal manifests also show that the text does not depend on where the
  // archive was unpacked.
  kit::TempDir first, second;
  const kit::Unpacked a = kit::UnpackInto(GetParam().bytes, first.path());
  ASSERT_TRUE(a.ok);
  // Parsed and written again it reads the same; a second unpack writes the same.
  PakManifest parsed;
  PakWriteProblem problem;
  ASSERT_TRUE(ParsePakManifest(a.manifestText, parsed, problem));
  // Comparing text instead of fields also covers the order and spacing the formatter chooses.
  EXPECT_EQ(FormatPakManifest(parsed), a.manifestText);
  EXPECT_EQ(kit::UnpackInto(GetParam().bytes, second.path()).manifestText, a.manifestText);
}

INSTANTIATE_TEST_SUITE_P(Pak, EveryVariant, ::testing::ValuesIn(kit::PakVariants()),
                         [](const testing::TestParamInfo<kit::PakVariant>& param) {
                           return param.param.name;
                         });

const kit::PakVariant& Variant(const std::string& name) {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference or anything inside it.
  static const std::vector<kit::PakVariant> variants = kit::PakVariants();
  for (const kit::PakVariant& v : variants) {
    if (v.name == name) return v;
  }
  // A misspelt name throws, which gtest reports as a failure of the calling test, instead of
  // quietly testing another layout.
  throw std::runtime_error("no variant " + name);
}

TEST(Unpack, WritesRawEntriesAndTheOggInsideExactWrappers) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(Variant("named").bytes, dir.path());
  ASSERT_TRUE(unpacked.ok);
  const std::vector<ManifestEntryFile>& files = unpacked.manifest.files;
  ASSERT_EQ(files.size(), kit::kVariantEntries);
  EXPECT_EQ(files[0].file, "bg001.cz");
  EXPECT_EQ(files[1].file, "voice01.ogg");  // the extension the listing shows
  EXPECT_EQ(files[3].file, "odd.ogg");
  EXPECT_EQ(files[4].file, "tiny.abc");
  EXPECT_EQ(files[5].file, "empty");
  // The exact wrapper is taken off (and recorded); the short one is kept.
  EXPECT_TRUE(files[1].unwrapped);
  EXPECT_EQ(kit::ReadWholeFile(dir.path() + "/voice01.ogg"), kit::OggLike(2, 100));
  EXPECT_FALSE(files[3].unwrapped);
  // Entry 3 gets an .ogg name although its bytes still begin with the wrapper, so the extension
  // does not tell whether a file was unwrapped; only the manifest's flag does.
  const std::vector<std::uint8_t> odd = kit::ReadWholeFile(dir.path() + "/odd.ogg");
  ASSERT_EQ(odd.size(), 35u);  // as stored, wrapper and all
  EXPECT_EQ(std::string(odd.begin(), odd.begin() + 6), "OGGPAK");
  EXPECT_EQ(kit::ReadWholeFile(dir.path() + "/empty").size(), 0u);
  // Every digest is the file's.
  for (const ManifestEntryFile& file : files) {
    const std::vector<std::uint8_t> bytes = kit::ReadWholeFile(dir.path() + "/" + file.file);
    EXPECT_EQ(Sha256Of(bytes.data(), bytes.size()), file.sha256) << file.file;
  }
  EXPECT_TRUE(unpacked.manifest.fillers.empty());  // the kit pads with zeros
}

TEST(Unpack, RecordsNonZeroBytesNoEntryCovers) {
  kit::TempDir dir;
  const kit::Unpacked unpacked =
      kit::UnpackInto(Variant("bytes_in_gaps_and_after").bytes, dir.path());
  ASSERT_TRUE(unpacked.ok);
  // Must stop the test when there are no runs, since the loop below would then check nothing.
  ASSERT_FALSE(unpacked.manifest.fillers.empty());
  const std::vector<std::uint8_t>& original = Variant("bytes_in_gaps_and_after").bytes;
  std::uint64_t previousEnd = 0;
  // Checks that the runs are in ascending order without overlap, that each is trimmed of zeros at
  // both ends, and that its bytes are those found at the same offset in the archive. Zeros inside
  // a run are allowed. previousEnd is one past the last byte of the run before, so a run may start
  // exactly there.
  for (const FillerRun& run : unpacked.manifest.fillers) {
    EXPECT_GE(run.at, previousEnd);
    EXPECT_NE(run.bytes.front(), 0);
    EXPECT_NE(run.bytes.back(), 0);
    EXPECT_TRUE(std::equal(run.bytes.begin(), run.bytes.end(),
                           original.begin() + static_cast<std::ptrdiff_t>(run.at)));
    previousEnd = run.at + run.bytes.size();
  }
  // The trailing text is one run at the very end.
  EXPECT_EQ(previousEnd, original.size());
}

TEST(Unpack, EntryRunningPastTheEndIsRefused) {
  kit::PakLayout layout = kit::BuildPakLayout(
      {.entries = {{"a", kit::Bytes("0123456789abcdef0")}, {"b", kit::Bytes("0123456789abcdef")}}});
  // A table record is two 32-bit words, block offset and then size, so the size of entry 1 lies at
  // 8 + 4 = 12. The entry really holds 16 bytes and is the last one, so 100 runs past the end of
  // the file; entry 0 stays valid, and the problem must name index 1.
  kit::PutU32(layout.bytes, layout.tableOffset + 12, 100);  // entry 1 claims 100 bytes
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(layout.bytes, dir.path());
  EXPECT_FALSE(unpacked.ok);
  EXPECT_EQ(unpacked.problem.failure, PakWriteFailure::EntryOutsideArchive);
  EXPECT_EQ(unpacked.problem.entryIndex, 1u);
}

TEST(Unpack, NotAnArchiveIsRefused) {
  kit::TempDir dir;
  const kit::Unpacked unpacked =
      kit::UnpackInto(kit::Bytes("not an archive at all, really not"), dir.path());
  EXPECT_FALSE(unpacked.ok);
  EXPECT_EQ(unpacked.problem.failure, PakWriteFailure::ArchiveUnreadable);
}

// Packs the folder after `change` and returns the archive, written to `file`.
std::vector<std::uint8_t> PackChanged(
    const std::string& variant,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& change,
    kit::Packed& packed) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(Variant(variant).bytes, dir.path());
  // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so compile
  // only in functions returning void.
  EXPECT_TRUE(unpacked.ok);
  // Only the files are overwritten. The manifest text packed next still carries the digests taken
  // at unpacking, and the mismatch is what marks an entry as changed.
  for (const auto& [file, bytes] : change) dir.Write(file, bytes);
  packed = kit::PackText(unpacked.manifestText, dir.path());
  EXPECT_TRUE(packed.ok) << PakWriteFailureText(packed.problem.failure);
  return packed.bytes;
}

TEST(Pack, ChangedFilesAreRebuiltAndReadBackThroughThePlugin) {
  const std::vector<std::uint8_t> picture(5000, 0x5A);
  const std::vector<std::uint8_t> ogg = kit::OggLike(9, 777);
  kit::Packed packed;
  const std::vector<std::uint8_t> bytes =
      PackChanged("extras_and_lead_string", {{"bg001.cz", picture}, {"voice01.ogg", ogg}}, packed);
  EXPECT_EQ(packed.summary.changedEntries, 2u);
  kit::TempFile file(bytes, ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  // The listing holds one record more than the archive has entries.
  ASSERT_EQ(listing.records.size(), kit::kVariantEntries + 1);
  EXPECT_EQ(kit::NameOf(listing.records[1]), "voice01.ogg");
  EXPECT_EQ(kit::ExtractEntry(file.path(), 0).bytes, picture);
  EXPECT_EQ(kit::ExtractEntry(file.path(), 1).bytes, ogg);  // wrapped again, taken off by GetFile
  // An untouched entry must still be found after the two replacements have changed size and the
  // layout around them.
  EXPECT_EQ(kit::ExtractEntry(file.path(), 6).bytes, kit::Bytes("seventeen bytes!!"));
}

TEST(Pack, FileOfTheSameSizeWithOtherBytesCountsAsChanged) {
  kit::Packed packed;
  const std::vector<std::uint8_t> bytes =
      PackChanged("named", {{"tiny.abc", kit::Bytes("xyz")}}, packed);
  // Both files are three bytes long, so a comparison of sizes would miss the change; the digest
  // catches it.
  EXPECT_EQ(packed.summary.changedEntries, 1u);
  kit::TempFile file(bytes, ".pak");
  EXPECT_EQ(kit::ExtractEntry(file.path(), 4).bytes, kit::Bytes("xyz"));
  EXPECT_EQ(bytes.size(), Variant("named").bytes.size());
}

TEST(Pack, WrappedAudioInPlaceOfItsPayloadIsNotWrappedTwice) {
  const std::vector<std::uint8_t> wrapped = kit::OggPak(kit::OggLike(11, 60));
  kit::Packed packed;
  const std::vector<std::uint8_t> bytes = PackChanged("named", {{"voice01.ogg", wrapped}}, packed);
  kit::TempFile file(bytes, ".pak");
  EXPECT_EQ(kit::ExtractEntry(file.path(), kit::kVariantWrapped).bytes, kit::OggLike(11, 60));
  // The stored size settles it: a second wrapper would add another 15 bytes to the entry.
  EXPECT_EQ(kit::ListArchive(file.path()).records[kit::kVariantWrapped].packedSize, wrapped.size());
}

TEST(Pack, ChangingOneOfTwoEntriesThatShareBytesKeepsTheOther) {
  kit::Packed packed;
  const std::vector<std::uint8_t> bytes =
      PackChanged("shared_bytes", {{"Bg001.txt", kit::Bytes("now apart from se.ogg")}}, packed);
  kit::TempFile file(bytes, ".pak");
  // Entries 2 and 6 point at the same bytes in this variant. Writing the new text over them would
  // change both, so entry 6 needs bytes of its own while entry 2 keeps the old ones.
  EXPECT_EQ(kit::ExtractEntry(file.path(), 2).bytes, kit::OggLike(3, 34));
  EXPECT_EQ(kit::ExtractEntry(file.path(), 6).bytes, kit::Bytes("now apart from se.ogg"));
}

TEST(Pack, LongerNamesGrowTheIndexAndMoveTheDataArea) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(Variant("named").bytes, dir.path());
  ASSERT_TRUE(unpacked.ok);
  PakManifest manifest = unpacked.manifest;
  // "tiny" becomes a 60-character name: the index passes the old data area.
  const std::string longName(60, 'n');
  std::vector<std::uint8_t> names;
  // The names lie back to back, each ended by a zero byte. This pointer walks the manifest's own
  // buffer, so the new list is built apart and assigned only after the loop; changing the buffer
  // earlier could leave the pointer dangling.
  const char* at = reinterpret_cast<const char*>(manifest.parts.names.data());
  for (std::uint32_t i = 0; i < kit::kVariantEntries; ++i) {
    std::string name = at;
    // Steps over the name and its zero. It must use the old length, so it comes before the name is
    // replaced.
    at += name.size() + 1;
    if (i == 4) name = longName;
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
  }
  manifest.parts.names = names;
  const kit::Packed packed = kit::PackFrom(manifest, dir.path());
  ASSERT_TRUE(packed.ok) << PakWriteFailureText(packed.problem.failure);
  // Renaming alone does not count as a change, since the entry files still match their digests.
  EXPECT_EQ(packed.summary.changedEntries, 0u);
  kit::TempFile file(packed.bytes, ".pak");
  kit::TempFile original(Variant("named").bytes, ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  PakIndex index;
  ASSERT_TRUE(LoadPakIndex(handle.Get(), index));
  // The data offset is the header's first word, which is why the comparison of header bytes below
  // starts at byte 4.
  EXPECT_GT(index.header.dataOffset, ParsePakHeader(Variant("named").bytes.data()).dataOffset);
  EXPECT_EQ(std::string(PakEntryName(index, 4)), longName);
  // The header's other 32 bytes travel unchanged.
  EXPECT_TRUE(std::equal(packed.bytes.begin() + 4, packed.bytes.begin() + 36,
                         Variant("named").bytes.begin() + 4));
  for (std::uint32_t i = 0; i < kit::kVariantEntries; ++i) {
    if (i == kit::kVariantEmpty) continue;
    // Entries have moved, so they are compared by extracting the same index from both archives and
    // not by file position.
    EXPECT_EQ(kit::ExtractEntry(file.path(), i).bytes, kit::ExtractEntry(original.path(), i).bytes)
        << "entry " << i;
  }
}

TEST(Pack, MissingEntryFileIsNamedAndNothingIsWritten) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(Variant("named").bytes, dir.path());
  ASSERT_TRUE(unpacked.ok);
  // Removed between unpacking and packing, so the manifest still lists the file; se.ogg is entry
  // 2, the index the problem must report.
  std::remove((dir.path() + "/se.ogg").c_str());
  const kit::Packed packed = kit::PackText(unpacked.manifestText, dir.path());
  EXPECT_FALSE(packed.ok);
  EXPECT_EQ(packed.problem.failure, PakWriteFailure::EntryFileUnreadable);
  EXPECT_EQ(packed.problem.entryIndex, 2u);
  EXPECT_TRUE(packed.bytes.empty());
}

TEST(Pack, OutputThatRefusesBytesFails) {
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(Variant("block_size_2048").bytes, dir.path());
  ASSERT_TRUE(unpacked.ok);
  // The output accepts only 100 bytes, far less than an archive with blocks of 2048 needs, so
  // packing starts with a sound manifest and files and fails while writing.
  const kit::Packed packed = kit::PackFrom(unpacked.manifest, dir.path(), 100);
  EXPECT_FALSE(packed.ok);
  EXPECT_EQ(packed.problem.failure, PakWriteFailure::OutputFailed);
  // A failed pack must hand back no bytes, not the part that was accepted before the failure.
  EXPECT_TRUE(packed.bytes.empty());
}

}  // namespace
}  // namespace vesmar
