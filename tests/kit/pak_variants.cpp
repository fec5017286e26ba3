// The writer's test archives. Odd layouts are made by patching a plain
// layout's table and bytes; each stays loadable (a test checks that).
#include "kit/pak_variants.h"

#include <algorithm>

#include "kit/pak_writer.h"

namespace kit {
namespace {

// Repeatable bytes from a linear congruential generator: the same seed and size give the same
// bytes on every run. Bits 16 to 23 of the state are used because the low bits of such a generator
// repeat after short periods.
std::vector<std::uint8_t> Pattern(std::uint32_t seed, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>((state >> 16) | 1);  // never 0, so gaps stay told apart
  }
  return bytes;
}

// The order is fixed by kVariantWrapped, kVariantEmpty and the record numbers patched in
// PakVariants, so a new or moved entry means changing those too. The sizes are 44, 115, 34, 35, 3,
// 0 and 17 bytes. With 16-byte blocks the index ends at 141 and the entries start at 144, 192,
// 320, 368, 416, 432 and 432; the file ends at 449. The examples below use these numbers.
std::vector<PakItem> Items() {
  std::vector<std::uint8_t> cz = Bytes("CZ3");
  cz.push_back(0);
  const std::vector<std::uint8_t> czBody = Pattern(1, 40);
  cz.insert(cz.end(), czBody.begin(), czBody.end());
  return {{"bg001.cz", cz},
          {"voice01", OggPak(OggLike(2, 100))},
          {"se.ogg", OggLike(3, 34)},
          {"odd", OggPak(Pattern(4, 20), 5)},
          {"tiny", Bytes("abc")},
          {"empty", {}},
          {"Bg001.txt", Bytes("seventeen bytes!!")}};
}

PakPlan Plain() {
  PakPlan plan;
  plan.entries = Items();
  return plan;
}

PakVariant FromPlan(const std::string& name, const PakPlan& plan) {
  return {name, BuildPak(plan)};
}

// Does no bounds check: `at` + 3 must lie inside `bytes`.
std::uint32_t LoadU32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Bytes no entry record points at, from the index's end on.
std::vector<bool> Uncovered(const PakLayout& layout, std::uint32_t blockSize) {
  std::vector<bool> free(layout.bytes.size(), false);
  for (std::size_t at = layout.indexEnd; at < free.size(); ++at) free[at] = true;
  // Reads the records back from the table, so patches made before the call count. The loop is
  // fixed at seven entries and suits only layouts built from Items().
  for (std::uint32_t i = 0; i < kVariantEntries; ++i) {
    const std::size_t record = layout.tableOffset + 8 * i;
    // Widened to 64 bits before multiplying, so that a large block number cannot wrap round to a
    // small offset.
    const std::uint64_t start = std::uint64_t{LoadU32At(layout.bytes, record)} * blockSize;
    const std::uint64_t size = LoadU32At(layout.bytes, record + 4);
    for (std::uint64_t at = start; at < start + size && at < free.size(); ++at) {
      free[static_cast<std::size_t>(at)] = false;
    }
  }
  return free;
}

// Copies the block offset and the size, so both entries then name the same data; names and data
// bytes stay where they are.
void CopyRecord(PakLayout& layout, std::uint32_t from, std::uint32_t to) {
  for (int k = 0; k < 8; ++k) {
    layout.bytes[layout.tableOffset + 8 * to + k] = layout.bytes[layout.tableOffset + 8 * from + k];
  }
}

}  // namespace

std::vector<std::uint8_t> OggLike(std::uint32_t seed, std::size_t size) {
  std::vector<std::uint8_t> bytes = Pattern(seed, size);
  const std::uint8_t magic[4] = {'O', 'g', 'g', 'S'};
  // The magic overwrites the start of the pattern, so `size` is the whole length. The min keeps a
  // size below 4 from writing past the end.
  std::copy(magic, magic + std::min<std::size_t>(4, size), bytes.begin());
  return bytes;
}

// `plan` is carried from one variant to the next, and changes add up until it is reset with
// Plain(): "lead_flag_without_names" still has names off, and "extras_and_lead_string" still has
// extras on.
std::vector<PakVariant> PakVariants() {
  std::vector<PakVariant> variants;
  PakPlan plan = Plain();
  variants.push_back(FromPlan("named", plan));
  plan.names = false;
  variants.push_back(FromPlan("no_names", plan));
  plan.leadStringFlag = 1;  // ignored without names
  variants.push_back(FromPlan("lead_flag_without_names", plan));

  plan = Plain();
  plan.extras = true;
  variants.push_back(FromPlan("extras", plan));
  plan.leadString = "a lead string";
  variants.push_back(FromPlan("extras_and_lead_string", plan));
  plan.extras = false;
  plan.leadString = "";
  variants.push_back(FromPlan("empty_lead_string", plan));

  plan = Plain();
  plan.skipped = LeWords({0xFFFFFFFF, 1, 0xDEADBEEF});
  variants.push_back(FromPlan("stretch_before_table", plan));
  // Cleared so that the next variant differs from the plain plan in its free space alone.
  plan.skipped.clear();
  plan.freeSpace = 100;
  variants.push_back(FromPlan("free_space", plan));

  // Size 1 leaves no padding at all, and 3 is no power of two, so a reader that aligns by masking
  // bits would fail on it.
  for (std::uint32_t blockSize : {1u, 3u, 4u, 2048u}) {
    plan = Plain();
    plan.blockSize = blockSize;
    variants.push_back(FromPlan("block_size_" + std::to_string(blockSize), plan));
  }
  plan = Plain();
  // Lays the plan out once to learn its natural data offset, then asks for four blocks more: 144 +
  // 64 = 208. The bytes in between are zero.
  plan.dataOffset = BuildPakLayout(plan).dataOffset + 4 * plan.blockSize;
  variants.push_back(FromPlan("data_offset_past_free_space", plan));

  {
    // At 21 bytes each, an entry takes two 16-byte blocks and leaves an 11-byte gap before the
    // next.
    PakVariant many{"many_entries", BuildPak(ManyEntries(3000, true, 21))};
    variants.push_back(many);
  }

  // Odd layouts, patched into a plain one (block size 16).
  const std::uint32_t blockSize = 16;
  {
    PakLayout layout = BuildPakLayout(Plain());
    // Swaps records 2 and 4, the third argument being where the second range starts. Entry 2 now
    // points at 416 and entry 4 at 320, on either side of entry 3 at 368; the names do not move.
    std::swap_ranges(layout.bytes.begin() + layout.tableOffset + 8 * 2,
                     layout.bytes.begin() + layout.tableOffset + 8 * 3,
                     layout.bytes.begin() + layout.tableOffset + 8 * 4);
    variants.push_back({"data_out_of_table_order", layout.bytes});
  }
  {
    PakLayout layout = BuildPakLayout(Plain());
    const std::vector<bool> free = Uncovered(layout, blockSize);
    for (std::size_t at = 0; at < free.size(); ++at) {
      // Every fifth offset stays zero, so the gaps mix zero and non-zero bytes: 188, 189, 190 and
      // 191 become 0xC6, 0xC0, 0 and 0xC2.
      if (free[at] && at % 5 != 0) layout.bytes[at] = static_cast<std::uint8_t>(0xC0 + at % 7);
    }
    const std::vector<std::uint8_t> tail = Bytes("trailing bytes after the last entry");
    layout.bytes.insert(layout.bytes.end(), tail.begin(), tail.end());
    variants.push_back({"bytes_in_gaps_and_after", layout.bytes});
  }
  {
    PakLayout layout = BuildPakLayout(Plain());
    // Rounds the file up to whole blocks, here from 449 to 464 bytes, so 15 zeros follow the last
    // entry.
    layout.bytes.resize((layout.bytes.size() + blockSize - 1) / blockSize * blockSize, 0);
    variants.push_back({"padded_end", layout.bytes});
  }
  {
    // Entry 6 names entry 2's bytes; its own stay behind, unused.
    PakLayout layout = BuildPakLayout(Plain());
    CopyRecord(layout, 2, 6);
    variants.push_back({"shared_bytes", layout.bytes});
  }
  {
    // Entry 4 starts a block into entry 2 and runs on into entry 3.
    PakLayout layout = BuildPakLayout(Plain());
    const std::size_t record = layout.tableOffset + 8 * 4;
    // Entry 2 starts at block 20, so this is block 21, offset 336. The size below is 368 + 10 -
    // 336 = 42: the last 18 bytes of entry 2, the 14-byte gap and the first 10 bytes of entry 3.
    const std::uint32_t start = static_cast<std::uint32_t>(layout.entryOffsets[2] / blockSize + 1);
    PutU32(layout.bytes, record, start);
    PutU32(
        layout.bytes, record + 4,
        static_cast<std::uint32_t>(layout.entryOffsets[3] + 10 - std::uint64_t{start} * blockSize));
    variants.push_back({"overlapping_entries", layout.bytes});
  }
  {
    // Entry 4 lives in the free space between the index and the data area.
    PakPlan spaced = Plain();
    spaced.freeSpace = 128;
    PakLayout layout = BuildPakLayout(spaced);
    // Rounds the index end up to a block and skips one more: 141 gives block 10, offset 160. The
    // 25 bytes end at 185, well before the data area at 272. Longer text or less free space must
    // still fit in that range.
    const std::uint32_t block = (layout.indexEnd + blockSize - 1) / blockSize + 1;
    const std::vector<std::uint8_t> bytes = Bytes("moved into the free space");
    std::copy(bytes.begin(), bytes.end(), layout.bytes.begin() + std::size_t{block} * blockSize);
    PutU32(layout.bytes, layout.tableOffset + 8 * 4, block);
    PutU32(layout.bytes, layout.tableOffset + 8 * 4 + 4, static_cast<std::uint32_t>(bytes.size()));
    variants.push_back({"entry_in_free_space", layout.bytes});
  }
  {
    // Entry 6 is the header itself.
    PakLayout layout = BuildPakLayout(Plain());
    PutU32(layout.bytes, layout.tableOffset + 8 * 6, 0);
    PutU32(layout.bytes, layout.tableOffset + 8 * 6 + 4, 36);
    variants.push_back({"entry_over_header", layout.bytes});
  }
  {
    // The empty entry points far past the end: loadable, not listable.
    PakLayout layout = BuildPakLayout(Plain());
    // With 16-byte blocks this is offset 256 MiB. The record's size stays 0, so it claims no bytes
    // there, but a 15-byte head cannot be read, hence `listable` false.
    PutU32(layout.bytes, layout.tableOffset + 8 * kVariantEmpty, 0x01000000);
    variants.push_back({"empty_entry_past_end", layout.bytes, false});
  }
  return variants;
}

}  // namespace kit
