// The reason a host reads after a failed call: for a table of failing inputs
// built by the kit (archive index, entries, CZ pictures, placement,
// composition), each export, ANSI and W, returns its usual Susie code and
// GetLastFailureReason(W) names the check that failed. A success clears the
// reason, reading it changes nothing, and every thread keeps its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/entry_positions.h"
#include "kit/host_calls.h"
#include "kit/other_thread.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/wide_host_calls.h"
#include "platform/failure_reason.h"
#include "plugin/exports.h"
#include "plugin/file_info_record.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using R = FailureReason;

// What a host reads back: the number and the text of each family.
struct Reason {
  // Starts at -1 because 0 means no failure, so a Reason that was never read cannot pass for a
  // cleared one.
  std::int32_t number = -1;
  std::string text;
};

// Reads the calling thread's reason through the ANSI export, so it has to run on the thread that
// made the failing call and before the next export replaces the reason.
Reason LastReason() {
  char text[512];
  // The fill leaves no zero byte in the buffer, so an export that wrote nothing cannot look like
  // one that wrote an empty text.
  std::memset(text, 'x', sizeof text);
  Reason reason;
  reason.number = GetLastFailureReason(text, sizeof text);
  reason.text = text;
  return reason;
}

Reason LastReasonW() {
  SusieWideChar text[512];
  // Each unit becomes 0x5555, so the copying loop below stops at a terminator the export wrote and
  // not at a leftover zero.
  std::memset(text, 0x55, sizeof text);
  Reason reason;
  // The W export takes the buffer's size in 16-bit units, hence 512 and not sizeof text, which
  // would be 1024.
  reason.number = GetLastFailureReasonW(text, 512);
  std::u16string wide;
  for (const SusieWideChar* c = text; *c != 0; ++c) wide.push_back(static_cast<char16_t>(*c));
  // Every text here is ASCII, so it is compared unit for unit.
  for (char16_t c : wide) reason.text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return reason;
}

std::int32_t Number(R reason) {
  return static_cast<std::int32_t>(reason);
}

// Sets just the name and the bytes. Fixtures then overwrite size or blockOffset on the item where
// the index has to disagree with the data actually stored.
kit::PakItem Item(std::string name, Bytes bytes) {
  kit::PakItem item;
  item.name = std::move(name);
  item.bytes = std::move(bytes);
  return item;
}

// The byte is a plain filler: zeros give a blank archive file, letters give entry contents that
// cannot be taken for a picture.
Bytes Filled(std::size_t size, std::uint8_t byte) {
  return Bytes(size, byte);
}

// The pixel buffer matches the size and depth given, so a fixture breaks just what it changes
// afterwards. A 4x4 image at 24 bits gets 4 * 4 * 3 = 48 bytes of 0x40, and a width of 0 gets
// none.
kit::CzImage Image(int format, std::uint16_t width, std::uint16_t height, std::uint16_t bpp) {
  kit::CzImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  const std::size_t channels = bpp == 8 ? 1 : bpp / 8u;
  image.pixels.assign(std::size_t{width} * height * channels, 0x40);
  return image;
}

// Works on its own copy, so the caller's bytes stay whole. The length has to be below the current
// size, because resize would otherwise append zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

// --- Fixtures: the file's place under a fresh folder, and its bytes. ----------

struct Fixture {
  std::string relative;
  Bytes bytes;
};

// Written at the top of the temporary folder, unlike EventFixture, whose path has an eventcg
// folder in it.
Fixture Archive(const kit::PakPlan& plan) {
  return {"a.pak", kit::BuildPak(plan)};
}

// The 40 bytes are more than the 15-byte head a listing needs, so the unchanged plan lists without
// failure. With names set to false the entry can be asked for by number alone.
kit::PakPlan OneEntry(bool names = true) {
  kit::PakPlan plan;
  plan.names = names;
  plan.entries = {Item("first.cz", Filled(40, 'a'))};
  return plan;
}

// fgay05b is drawn over the base fgay05a in an archive recognised as eventcg.
kit::PakPlan EventArchive() {
  kit::CzImage diff = Image(0, 4, 4, 24);
  diff.headerLength = 28;
  diff.boundsWidth = 1280;
  diff.boundsHeight = 720;
  kit::PakPlan plan;
  // The order matters to other code: BaseRenamed and BaseBeyondFile spoil entries[1], the base,
  // and the extraction cases reach fgay05b as `placed | 2`. An entry inserted before these would
  // move both.
  plan.entries = {Item("fgay02b", kit::WriteCz(Image(0, 2, 2, 24))),
                  Item("fgay05a.cz", kit::WriteCz(Image(0, 4, 4, 24))),
                  Item("fgay05b.cz", kit::WriteCz(diff))};
  return plan;
}

Fixture EventFixture(kit::PakPlan plan) {
  return {"eventcg/a.pak", kit::BuildPak(plan)};
}

// Twenty bytes fail the length check itself, before the contents of the header can matter.
Fixture TooShort() {
  return {"a.pak", Filled(20, 0)};
}
// At 64 bytes the file is long enough to pass the check that TooShort fails, so the zero header is
// what gets refused.
Fixture ZeroHeader() {
  return {"a.pak", Filled(64, 0)};
}
// Entry 0 no longer starts at the data area, so no word before it marks the table.
Fixture NoTable() {
  kit::PakPlan plan = OneEntry();
  plan.entries[0].blockOffset = 0x7777;
  return Archive(plan);
}
Fixture TableBeyondFile() {
  kit::PakPlan plan = OneEntry();
  // Claims 50000 entries where one is written. At 8 bytes a record, as NamesCut counts them, the
  // table alone would take 400000 bytes, far more than the file has.
  plan.entryCount = 50000;
  return Archive(plan);
}
// Extra records announced but not written: the index reaches into the data.
Fixture ExtrasIntoData() {
  kit::PakPlan plan = OneEntry(false);
  plan.archiveFlags = 0x01;
  return Archive(plan);
}
Fixture NameOf200Bytes() {
  kit::PakPlan plan = OneEntry();
  // 200 bytes is the first stored length that is refused; StoredNameOf199BytesLists covers the
  // longest one accepted. A requested name has a different limit: 200 bytes are still looked up
  // and 201 are not.
  plan.entries[0].name = std::string(200, 'n');
  return Archive(plan);
}
Fixture NamesCut() {
  kit::PakPlan plan = OneEntry();
  plan.entries.push_back(Item("second.cz", Filled(40, 'b')));
  const kit::PakLayout layout = kit::BuildPakLayout(plan);
  // Keeps both 8-byte records and three bytes after them, so the entry table is complete and the
  // file breaks off among the names.
  return {"a.pak", Cut(layout.bytes, layout.tableOffset + 2 * 8 + 3)};
}
// The second of three entries begins far past the end of the file.
Fixture SecondHeadBeyondFile() {
  kit::PakPlan plan = OneEntry();
  plan.entries.push_back(Item("second.cz", Filled(40, 'b')));
  // The third entry is sound. The lookup case asks for it and still fails, because the search
  // reaches the second entry's bad head first.
  plan.entries.push_back(Item("third.cz", Filled(40, 'c')));
  plan.entries[1].blockOffset = 1000000;
  return Archive(plan);
}
// The same in an archive without names: entries go by number alone.
Fixture SecondHeadBeyondFileUnnamed() {
  kit::PakPlan plan = OneEntry(false);
  plan.entries.push_back(Item("", Filled(40, 'b')));
  plan.entries[1].blockOffset = 1000000;
  return Archive(plan);
}
Fixture Plain() {
  return Archive(OneEntry());
}
Fixture Numbered() {
  return Archive(OneEntry(false));
}
Fixture EmptyEntry() {
  kit::PakPlan plan = OneEntry();
  // Changes what the index says, not the 40 bytes behind it, so the refusal comes from the
  // recorded size.
  plan.entries[0].size = 0;
  return Archive(plan);
}
Fixture EntryBeyondFile() {
  kit::PakPlan plan = OneEntry();
  // The index claims 1000 bytes where 40 are stored. The head can still be read, so it is taking
  // out the whole entry that fails, both as stored and converted.
  plan.entries[0].size = 1000;
  return Archive(plan);
}
Fixture Cz2Entry() {
  kit::PakPlan plan;
  // The same format 2 image goes in as a bare picture in Cz2, so the reason is checked through
  // GetFile and through GetPicture.
  plan.entries = {Item("old.cz", kit::WriteCz(Image(2, 4, 4, 24)))};
  return Archive(plan);
}
Fixture TextEntry() {
  kit::PakPlan plan;
  plan.entries = {Item("notes.txt", kit::Bytes("plain text, not a picture"))};
  return Archive(plan);
}
Fixture BaseRenamed() {
  kit::PakPlan plan = EventArchive();
  // Takes away the base by name while fgay05b stays at position 2, so the composition is tried and
  // finds nothing to draw over.
  plan.entries[1].name = "renamed";
  return EventFixture(plan);
}
Fixture BaseBeyondFile() {
  kit::PakPlan plan = EventArchive();
  // The base is found by name here, but its recorded size runs past the file, which gives a
  // different reason from a base that is missing.
  plan.entries[1].size = 100000;
  return EventFixture(plan);
}
// The archive is intact. The case using it asks for a virtual picture whose source, bg008, is not
// among the three entries.
Fixture Event() {
  return EventFixture(EventArchive());
}

// Pictures, handed over from memory or read from a file.
Fixture Picture(const Bytes& bytes) {
  return {"p.cz", bytes};
}
Fixture CzCut() {
  // Ten bytes are fewer than the basic 15-byte header, so nothing after the length check is
  // reached.
  return Picture(Cut(kit::WriteCz(Image(1, 4, 4, 24)), 10));
}
Fixture NotAPicture() {
  return Picture(kit::Bytes("NOTCZ and some more bytes"));
}
Fixture WidthZero() {
  return Picture(kit::WriteCz(Image(0, 0, 4, 24)));
}
Fixture Depth16() {
  return Picture(kit::WriteCz(Image(0, 4, 4, 16)));
}
Fixture ExtensionCut() {
  kit::CzImage image = Image(0, 4, 4, 24);
  image.headerLength = 28;
  // A cut at 20 falls between the basic 15 bytes and the 28 the header announces: the first part
  // can be read, its extension cannot.
  return Picture(Cut(kit::WriteCz(image), 20));
}
Fixture PaletteCut() {
  kit::CzImage image = Image(0, 4, 4, 8);
  image.palette.resize(256);
  // Keeps the 15-byte header and 100 bytes of palette, which cannot hold 256 colours even at one
  // byte each.
  return Picture(Cut(kit::WriteCz(image), 15 + 100));
}
Fixture Cz0HeaderOnly() {
  // Format 0 stores its pixels without a block table, so a bare header leaves the pixel bytes as
  // the missing part.
  return Picture(kit::WriteCzHeader(Image(0, 4, 4, 24)));
}
Fixture Cz2() {
  return Picture(kit::WriteCz(Image(2, 4, 4, 24)));
}
Fixture BlockTableCut() {
  // The two bytes begin a table of one block and end there, before that block's own record.
  return Picture(kit::Concat(kit::WriteCzHeader(Image(1, 4, 4, 24)), {1, 0}));
}
Fixture NoBlocks() {
  // Here the count is written in full and is zero, so the table is complete but gives nothing to
  // decode. That is a separate reason from a table cut short.
  return Picture(kit::Concat(kit::WriteCzHeader(Image(1, 4, 4, 24)), kit::LeWords({0})));
}
Fixture BlockOverclaims() {
  // The block has a single code, 0x41, and claims 100 for it, so the claim is refused against the
  // number of codes.
  return Picture(
      kit::Concat(kit::WriteCzHeader(Image(1, 4, 4, 24)), kit::WriteCzBlocks({{{0x41}, 100}})));
}
Fixture CodesMissing() {
  // These blocks are consistent, two codes and a claim of 2. Cutting the last two bytes leaves the
  // table whole and the codes short of what it promises.
  const Bytes blocks = kit::WriteCzBlocks({{{0x41, 0x42}, 2}});
  return Picture(
      kit::Concat(kit::WriteCzHeader(Image(1, 4, 4, 24)), Cut(blocks, blocks.size() - 2)));
}
Fixture TooFewPixels() {
  // The blocks decode without error but to 4 bytes, one pixel, where 4x4 at 32 bits needs 64. The
  // failure therefore shows up after decoding, not in the table.
  return Picture(kit::Concat(kit::WriteCzHeader(Image(1, 4, 4, 32)),
                             kit::WriteCzBlocks(kit::LzwEncode(Filled(4, 7)))));
}
// A CZ1 whose own offset puts it beside its 4x4 size, with no bounds to
// widen the bitmap: nothing of it lands in the picture.
Fixture OffsetOutsideSize() {
  kit::CzImage image = Image(1, 4, 4, 24);
  image.headerLength = 28;
  image.offsetX = 100;
  image.offsetY = 100;
  return Picture(kit::WriteCz(image));
}
Fixture HugeBounds() {
  // The picture is one pixel, so the fixture stays tiny. Its bounds ask for 19999 * 19999 =
  // 399,960,001 pixels, about 1.6 billion bytes at 32 bits.
  kit::CzImage image = Image(0, 1, 1, 32);
  image.headerLength = 28;
  image.boundsWidth = 19999;
  image.boundsHeight = 19999;
  return Picture(kit::WriteCz(image));
}
Fixture GoodPicture() {
  return Picture(kit::WriteCz(Image(3, 4, 4, 24)));
}

// --- The calls, ANSI and W. -----------------------------------------------------

enum class Call { List, Describe, Extract, PictureInMemory, PictureInFile };

// One row of the table. Rows are filled by position, so a new field belongs at the end, with a
// default; inserted earlier it would shift the values of the rows already there.
struct Case {
  const char* name;
  // Held as a function, so a row builds its bytes when its test runs and not when the table is
  // made.
  Fixture (*fixture)();
  Call call;
  const char* entryName = nullptr;  // Describe
  std::uint32_t position = 0;       // Extract; the offset of PictureInFile
  std::int32_t code = 8;            // the Susie result
  R reason = R::None;
  const char* text = nullptr;     // when not the reason's own text (a subject is filled in)
  bool missingFile = false;       // the fixture is not written
  std::int64_t memoryLength = 0;  // PictureInMemory: 0 for the fixture's length
};

// Makes the one call a row describes and frees whatever the export handed out with LocalFree, as a
// host must. The reason is left for the caller to read, so no other export may be called in here.
std::int32_t CallAnsi(const Case& c, const std::string& path, const Bytes& bytes) {
  switch (c.call) {
    case Call::List: {
      void* list = nullptr;
      const std::int32_t result = GetArchiveInfo(path.c_str(), 0, 0, &list);
      if (list != nullptr) LocalFree(list);
      return result;
    }
    case Call::Describe: {
      FileInfoRecord record;
      return GetFileInfo(path.c_str(), 0, c.entryName, 0, &record);
    }
    case Call::Extract: {
      void* data = nullptr;
      const std::int32_t result =
          GetFile(path.c_str(), static_cast<std::int32_t>(c.position), &data, 0x100, nullptr, 0);
      if (data != nullptr) LocalFree(data);
      return result;
    }
    case Call::PictureInMemory:
    case Call::PictureInFile: {
      void* info = nullptr;
      void* pixels = nullptr;
      // GetPicture's second argument depends on the input kind: the buffer's length for a picture
      // in memory, the offset of the picture for a file. The flag passed below, 1 or 0, says which
      // is meant.
      const bool memory = c.call == Call::PictureInMemory;
      const SusieLongPtr at =
          memory ? static_cast<SusieLongPtr>(c.memoryLength != 0 ? c.memoryLength
                                                                 : std::int64_t(bytes.size()))
                 : static_cast<SusieLongPtr>(c.position);
      const char* source = memory ? reinterpret_cast<const char*>(bytes.data()) : path.c_str();
      const std::int32_t result =
          GetPicture(source, at, memory ? 1 : 0, &info, &pixels, nullptr, 0);
      if (info != nullptr) LocalFree(info);
      if (pixels != nullptr) LocalFree(pixels);
      return result;
    }
  }
  // Each Call above returns on its own. No row expects 0, so a kind added without its branch would
  // fail the code check rather than pass unnoticed.
  return 0;
}

// The counterpart of CallAnsi for the W exports. It makes the same request from the same row, so
// both families can be held to one expected code and reason.
std::int32_t CallWide(const Case& c, const std::u16string& path, const Bytes& bytes) {
  const auto* wpath = reinterpret_cast<const SusieWideChar*>(path.c_str());
  switch (c.call) {
    case Call::List: {
      void* list = nullptr;
      const std::int32_t result = GetArchiveInfoW(wpath, 0, 0, &list);
      if (list != nullptr) LocalFree(list);
      return result;
    }
    case Call::Describe: {
      FileInfoRecordW record;
      // Kept in a variable because the export gets a pointer into it, which has to stay valid
      // until the call returns.
      const std::u16string name = kit::Utf16(c.entryName);
      return GetFileInfoW(wpath, 0, reinterpret_cast<const SusieWideChar*>(name.c_str()), 0,
                          &record);
    }
    case Call::Extract: {
      void* data = nullptr;
      const std::int32_t result =
          GetFileW(wpath, static_cast<std::int32_t>(c.position), &data, 0x100, nullptr, 0);
      if (data != nullptr) LocalFree(data);
      return result;
    }
    case Call::PictureInMemory:
    case Call::PictureInFile: {
      void* info = nullptr;
      void* pixels = nullptr;
      const bool memory = c.call == Call::PictureInMemory;
      const SusieLongPtr at =
          memory ? static_cast<SusieLongPtr>(c.memoryLength != 0 ? c.memoryLength
                                                                 : std::int64_t(bytes.size()))
                 : static_cast<SusieLongPtr>(c.position);
      // For a picture in memory the pointer is only typed as wide characters: it still addresses
      // the raw picture bytes, and the length stays in bytes.
      const auto* source = memory ? reinterpret_cast<const SusieWideChar*>(bytes.data()) : wpath;
      const std::int32_t result =
          GetPictureW(source, at, memory ? 1 : 0, &info, &pixels, nullptr, 0);
      if (info != nullptr) LocalFree(info);
      if (pixels != nullptr) LocalFree(pixels);
      return result;
    }
  }
  return 0;
}

// These live at namespace scope because a Case keeps just the pointer from c_str(); a string local
// to Cases() would be gone before the tests run.
const std::string kName200(200, 'a');
const std::string kName201(201, 'a');

// Positions count from 0 but the texts number entries from 1, so entries[1] is "entry 2". A row
// gives its own text where the message carries a subject, and otherwise relies on the reason's
// standard text.
std::vector<Case> Cases() {
  // Combined with an entry's index this asks for the converted picture: `placed` alone is entry 0
  // and `placed | 2` is the third entry.
  const std::uint32_t placed = kit::kPlacedPosition;
  return {
      // The archive index.
      {"archive_too_short", TooShort, Call::List, nullptr, 0, 8, R::ArchiveTooShort},
      {"archive_header_all_zero", ZeroHeader, Call::List, nullptr, 0, 8, R::BadArchiveHeader},
      {"archive_without_entry_table", NoTable, Call::List, nullptr, 0, 8, R::NoEntryTable},
      {"entry_table_past_end_of_file", TableBeyondFile, Call::List, nullptr, 0, 8, R::IndexPastEnd},
      {"extra_records_into_data_area", ExtrasIntoData, Call::List, nullptr, 0, 8, R::IndexIntoData},
      {"stored_name_of_200_bytes", NameOf200Bytes, Call::List, nullptr, 0, 8, R::StoredNameTooLong},
      {"name_table_cut_short", NamesCut, Call::List, nullptr, 0, 8, R::NamesCutShort},
      {"listing_with_a_head_past_end", SecondHeadBeyondFile, Call::List, nullptr, 0, 8,
       R::HeadPastEnd,
       "entry 2 (second.cz) begins too near the end of the archive for its first 15 bytes"},
      {"listing_without_names_with_a_head_past_end", SecondHeadBeyondFileUnnamed, Call::List,
       nullptr, 0, 8, R::HeadPastEnd,
       "entry 2 begins too near the end of the archive for its first 15 bytes"},
      {"archive_that_does_not_exist", Plain, Call::List, nullptr, 0, 8, R::CannotOpen, nullptr,
       true},
      // Looking an entry up.
      {"name_not_stored", Plain, Call::Describe, "absent.cz", 0, 8, R::NoSuchEntry},
      {"number_past_the_entries", Numbered, Call::Describe, "00009", 0, 8, R::NoSuchEntry},
      {"empty_name", Plain, Call::Describe, "", 0, 8, R::NameEmpty},
      {"name_of_200_bytes_is_looked_up", Plain, Call::Describe, kName200.c_str(), 0, 8,
       R::NoSuchEntry},
      {"name_of_201_bytes", Plain, Call::Describe, kName201.c_str(), 0, 8, R::NameTooLong},
      {"lookup_past_a_head_beyond_the_file", SecondHeadBeyondFile, Call::Describe, "third.cz", 0, 8,
       R::HeadPastEnd,
       "entry 2 (second.cz) begins too near the end of the archive for its first 15 bytes"},
      {"lookup_by_number_of_a_head_beyond_the_file", SecondHeadBeyondFileUnnamed, Call::Describe,
       "00002", 0, 8, R::HeadPastEnd,
       "entry 2 begins too near the end of the archive for its first 15 bytes"},
      // Extracting and converting.
      {"position_past_the_entries", Plain, Call::Extract, nullptr, 5, 8, R::BadPosition},
      {"empty_entry", EmptyEntry, Call::Extract, nullptr, 0, 8, R::EntryEmpty},
      {"entry_past_end_of_file", EntryBeyondFile, Call::Extract, nullptr, 0, 8, R::EntryPastEnd},
      {"converted_entry_past_end_of_file", EntryBeyondFile, Call::Extract, nullptr, placed, 8,
       R::EntryPastEnd},
      {"converted_cz2_entry", Cz2Entry, Call::Extract, nullptr, placed, 8, R::Cz2NotDecoded},
      {"converted_entry_not_a_picture", TextEntry, Call::Extract, nullptr, placed, 8, R::NotCz},
      {"base_picture_missing", BaseRenamed, Call::Extract, nullptr, placed | 2, 8, R::BaseMissing,
       "the base picture `fgay05a` is missing from the archive"},
      {"base_picture_past_end_of_file", BaseBeyondFile, Call::Extract, nullptr, placed | 2, 8,
       R::BasePastEnd, "the base picture `fgay05a` runs past the end of the archive"},
      {"virtual_picture_without_its_source", Event, Call::Extract, nullptr, kit::VirtualPosition(9),
       8, R::SourceMissing, "the entry `bg008` this picture is drawn from is missing"},
      // CZ pictures.
      {"picture_shorter_than_its_header", CzCut, Call::PictureInMemory, nullptr, 0, 8,
       R::CzTooShort},
      {"bytes_not_a_picture", NotAPicture, Call::PictureInMemory, nullptr, 0, 8, R::NotCz},
      {"picture_width_0", WidthZero, Call::PictureInMemory, nullptr, 0, 8, R::CzBadSize},
      {"picture_depth_16", Depth16, Call::PictureInMemory, nullptr, 0, 8, R::CzBadDepth},
      {"picture_extension_cut_short", ExtensionCut, Call::PictureInMemory, nullptr, 0, 8,
       R::CzHeaderCut},
      {"palette_cut_short", PaletteCut, Call::PictureInMemory, nullptr, 0, 8, R::CzPaletteCut},
      {"cz0_without_pixel_bytes", Cz0HeaderOnly, Call::PictureInMemory, nullptr, 0, 8,
       R::CzNoPixelBytes},
      {"cz2_picture", Cz2, Call::PictureInMemory, nullptr, 0, 8, R::Cz2NotDecoded},
      {"block_table_cut_short", BlockTableCut, Call::PictureInMemory, nullptr, 0, 8,
       R::CzBlockTableCut},
      {"block_table_of_no_blocks", NoBlocks, Call::PictureInMemory, nullptr, 0, 8,
       R::CzBlockTableEmpty},
      {"block_claiming_more_than_its_codes", BlockOverclaims, Call::PictureInMemory, nullptr, 0, 8,
       R::CzBlockOverclaims},
      {"block_codes_missing", CodesMissing, Call::PictureInMemory, nullptr, 0, 8, R::CzBlocksShort},
      {"too_few_pixels_decoded", TooFewPixels, Call::PictureInMemory, nullptr, 0, 8,
       R::CzPixelsShort},
      // Placement.
      {"cz1_offset_outside_its_size_without_bounds", OffsetOutsideSize, Call::PictureInMemory,
       nullptr, 0, 8, R::OutsidePicture},
      {"bounds_of_19999_squared", HugeBounds, Call::PictureInMemory, nullptr, 0, 8,
       R::BitmapTooLarge},
      // The request itself.
      {"negative_memory_length", GoodPicture, Call::PictureInMemory, nullptr, 0, 8,
       R::NegativeLength, nullptr, false, -1},
      {"picture_offset_at_end_of_file", GoodPicture, Call::PictureInFile, nullptr, 0, 2,
       R::OffsetPastEnd},
      {"picture_file_that_does_not_exist", GoodPicture, Call::PictureInFile, nullptr, 0, 6,
       R::CannotOpen, nullptr, true},
  };
}

class FailureReasonTable : public ::testing::TestWithParam<Case> {};

TEST_P(FailureReasonTable, ExportsNameTheFailedCheck) {
  // A copy, since the parameter is const and the position may be filled in below.
  Case c = GetParam();
  const Fixture fixture = c.fixture();
  kit::TempDir dir;
  // A missing file still gets a path inside the fresh folder, so the name is well formed and
  // nothing exists under it.
  const std::string path = c.missingFile ? dir.path() + "/" + fixture.relative
                                         : dir.Write(fixture.relative, fixture.bytes);
  // The file's size is not known when the table is written, so position 0 stands for the end of
  // the file here. A PictureInFile row therefore cannot ask for offset 0 of a file that exists.
  if (c.call == Call::PictureInFile && c.position == 0 && !c.missingFile) {
    c.position = static_cast<std::uint32_t>(fixture.bytes.size());  // at the end
  }
  const std::string expected = c.text != nullptr ? c.text : FailureReasonText(c.reason);

  EXPECT_EQ(CallAnsi(c, path, fixture.bytes), c.code);
  // Read before CallWide runs, because the next export replaces the reason.
  const Reason ansi = LastReason();
  EXPECT_EQ(ansi.number, Number(c.reason));
  EXPECT_EQ(ansi.text, expected);

  EXPECT_EQ(CallWide(c, kit::Utf16(path), fixture.bytes), c.code);
  const Reason wide = LastReasonW();
  EXPECT_EQ(wide.number, Number(c.reason));
  EXPECT_EQ(wide.text, expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FailureReasonTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // The row's name becomes part of the test's name, so GoogleTest needs
                           // it to be unique and made of letters, digits and underscores.
                           return std::string(param.param.name);
                         });

// --- Checks of the request, success, reading, threads. --------------------------

class FailureReasonTest : public ::testing::Test {
 protected:
  // Has to stay declared before archive, whose initializer writes into this folder; members are
  // initialized in the order of declaration.
  kit::TempDir dir;
  std::string archive = dir.Write("a.pak", kit::BuildPak(OneEntry()));
};

TEST_F(FailureReasonTest, UnofferedInputAndOutputKinds) {
  void* out = nullptr;
  // The codes differ while the reason is shared: input kind 1 here and output kind 0x000 return
  // -1, but 0x101 returns 8. The last call uses the accepted 0x100, so the null result pointer is
  // what fails.
  EXPECT_EQ(GetArchiveInfo(archive.c_str(), 0, 1, &out), -1);
  EXPECT_EQ(LastReason().number, Number(R::UnsupportedRequest));
  EXPECT_EQ(GetFile(archive.c_str(), 0, &out, 0x000, nullptr, 0), -1);
  EXPECT_EQ(LastReason().number, Number(R::UnsupportedRequest));
  EXPECT_EQ(GetFile(archive.c_str(), 0, &out, 0x101, nullptr, 0), 8);
  EXPECT_EQ(LastReason().number, Number(R::UnsupportedRequest));
  EXPECT_EQ(GetFile(archive.c_str(), 0, nullptr, 0x100, nullptr, 0), 8);
  EXPECT_EQ(LastReason().number, Number(R::NoResultPlace));
}

TEST_F(FailureReasonTest, WideNamesThatCannotBeStored) {
  const std::u16string path = kit::Utf16(archive);
  const auto* wpath = reinterpret_cast<const SusieWideChar*>(path.c_str());
  FileInfoRecordW record;
  const std::u16string accented = u"caf\u00e9.cz";  // no code page 932 code
  EXPECT_EQ(
      GetFileInfoW(wpath, 0, reinterpret_cast<const SusieWideChar*>(accented.c_str()), 0, &record),
      8);
  EXPECT_EQ(LastReasonW().number, Number(R::NameUnmappable));
  // 100 double-byte characters are 200 bytes; one more unit is too long.
  const std::u16string kana200(100, u'\u3042');
  EXPECT_EQ(
      GetFileInfoW(wpath, 0, reinterpret_cast<const SusieWideChar*>(kana200.c_str()), 0, &record),
      8);
  EXPECT_EQ(LastReasonW().number, Number(R::NoSuchEntry));
  // This is 101 units but 202 bytes once stored, so the limit of 200 is measured in bytes of the
  // converted name and not in wide characters.
  const std::u16string kana201 = kana200 + u'\u3042';
  EXPECT_EQ(
      GetFileInfoW(wpath, 0, reinterpret_cast<const SusieWideChar*>(kana201.c_str()), 0, &record),
      8);
  EXPECT_EQ(LastReasonW().number, Number(R::NameTooLong));
  // The single-byte counterpart: 201 units are 201 bytes, one over the limit.
  const std::u16string units201(201, u'a');
  EXPECT_EQ(
      GetFileInfoW(wpath, 0, reinterpret_cast<const SusieWideChar*>(units201.c_str()), 0, &record),
      8);
  EXPECT_EQ(LastReasonW().number, Number(R::NameTooLong));
}

TEST_F(FailureReasonTest, StoredNameOf199BytesLists) {
  kit::PakPlan plan = OneEntry();
  plan.entries[0].name = std::string(199, 'n');
  const std::string path = dir.Write("long.pak", kit::BuildPak(plan));
  EXPECT_EQ(kit::ListArchive(path).result, 0);
  EXPECT_EQ(LastReason().number, 0);
}

// A head past the end names its entry, "N (name)" within the subject's 200
// bytes: a name that would pass them is cut before a whole character, never
// inside one (the W text then decodes every character of it).
TEST_F(FailureReasonTest, HeadPastEndNamesItsEntryCutAtACharacter) {
  // The single leading byte puts each two-byte character at an even byte, counted from 1. The 196
  // bytes left for the name then end on the first half of the 98th character, so the cut has to
  // step back to 1 + 97 * 2 = 195.
  std::string name = "x";
  for (int i = 0; i < 99; ++i) name += "\x82\xA0";  // 199 bytes: x and 99 times HIRAGANA A
  kit::PakPlan plan = OneEntry();
  plan.entries.push_back(Item(name, Filled(40, 'b')));
  plan.entries[1].blockOffset = 1000000;
  const std::string path = dir.Write("cut.pak", kit::BuildPak(plan));
  EXPECT_EQ(kit::ListArchive(path).result, 8);
  const Reason reason = LastReason();
  EXPECT_EQ(reason.number, Number(R::HeadPastEnd));
  // "2 (" and ")" leave 196 bytes of the subject's 200: x and 97 characters.
  EXPECT_EQ(reason.text, "entry 2 (" + name.substr(0, 195) +
                             ") begins too near the end of the archive for its first 15 bytes");
  // LastReasonW writes one '?' for each unit that is not ASCII, so 97 marks mean that 97 whole
  // characters were decoded and no half was left over.
  const Reason wide = LastReasonW();
  EXPECT_EQ(wide.text, "entry 2 (x" + std::string(97, '?') +
                           ") begins too near the end of the archive for its first 15 bytes");
}

TEST_F(FailureReasonTest, SuccessClearsTheReason) {
  EXPECT_EQ(kit::DescribeEntry(archive, "absent.cz").result, 8);
  // Asserted so that the zero below is known to come from the successful call and not from a
  // reason that was never set.
  ASSERT_EQ(LastReason().number, Number(R::NoSuchEntry));
  EXPECT_EQ(kit::DescribeEntry(archive, "first.cz").result, 0);
  const Reason after = LastReason();
  EXPECT_EQ(after.number, 0);
  EXPECT_EQ(after.text, "no failure");
  EXPECT_EQ(LastReasonW().number, 0);
}

TEST_F(FailureReasonTest, EveryOtherExportStartsAfresh) {
  char text[8];
  EXPECT_EQ(kit::ExtractEntry(archive, 7).result, 8);
  ASSERT_EQ(LastReason().number, Number(R::BadPosition));
  EXPECT_GT(GetPluginInfo(0, text, sizeof text), 0);
  EXPECT_EQ(LastReason().number, 0);

  // The failure is set up again before each export, so each one has to clear the reason by itself.
  EXPECT_EQ(kit::ExtractEntry(archive, 7).result, 8);
  // The check exports receive the start of a file as a pointer passed in an integer, so the buffer
  // has to outlive both calls.
  const Bytes head = Filled(2048, 0);  // neither an archive nor a picture
  EXPECT_EQ(IsSupported("a.pak", reinterpret_cast<std::intptr_t>(head.data())), 0);
  EXPECT_EQ(LastReason().number, 0);
  EXPECT_EQ(kit::ExtractEntry(archive, 7).result, 8);
  EXPECT_EQ(IsSupportedPicture("a.cz", reinterpret_cast<std::intptr_t>(head.data())), 0);
  EXPECT_EQ(LastReason().number, 0) << "a \"no\" is an answer, not a failure";
}

TEST_F(FailureReasonTest, ReadingChangesNothingAndCutsToTheBuffer) {
  EXPECT_EQ(kit::ExtractEntry(archive, 7).result, 8);
  const std::int32_t number = Number(R::BadPosition);
  // With no buffer the number is still returned, so a host can ask for it alone.
  EXPECT_EQ(GetLastFailureReason(nullptr, 0), number);
  // Five bytes hold four characters and the terminator, so the text is cut to "the " and still
  // ends properly.
  char small[5];
  EXPECT_EQ(GetLastFailureReason(small, sizeof small), number);
  EXPECT_STREQ(small, "the ");
  // Filled with ones so that the zero checked in the last unit must have been written. The size 3
  // counts units: two characters and the terminator.
  SusieWideChar wideSmall[3] = {1, 1, 1};
  EXPECT_EQ(GetLastFailureReasonW(wideSmall, 3), number);
  EXPECT_EQ(wideSmall[0], u't');
  EXPECT_EQ(wideSmall[1], u'h');
  EXPECT_EQ(wideSmall[2], 0);
  char untouched[4] = {'x', 'x', 'x', 'x'};
  // A size of 0 leaves no room even for a terminator, so nothing may be written although the
  // pointer is valid.
  EXPECT_EQ(GetLastFailureReason(untouched, 0), number);
  EXPECT_EQ(untouched[0], 'x');
  // After four reads, some of them cut short, the full text is still there: cutting affects the
  // caller's buffer and not the stored reason.
  EXPECT_EQ(LastReason().text, FailureReasonText(R::BadPosition));
}

TEST_F(FailureReasonTest, EachThreadKeepsItsOwn) {
  // Leaves a failure on this thread first, so that a reason shared between threads would show up
  // in `before`.
  EXPECT_EQ(kit::DescribeEntry(archive, "absent.cz").result, 8);
  const std::string tooShort = dir.Write("short.pak", Filled(20, 0));
  Reason before, after;
  bool ran = false;
  kit::RunOnOtherThread([&] {
    before = LastReason();  // nothing called on this thread yet
    EXPECT_EQ(kit::ListArchive(tooShort).result, 8);
    after = LastReasonW();
    ran = true;
  });
  // Shows that the lambda reached its end, so the two Reasons compared below were really read on
  // the other thread.
  ASSERT_TRUE(ran);
  EXPECT_EQ(before.number, 0);
  EXPECT_EQ(after.number, Number(R::ArchiveTooShort));
  EXPECT_EQ(after.text, FailureReasonText(R::ArchiveTooShort));
  EXPECT_EQ(LastReason().number, Number(R::NoSuchEntry)) << "the other thread's failure is its own";
}

}  // namespace
}  // namespace vesmar
