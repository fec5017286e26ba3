// The listing's head reader against reading each head on its own: entries
// adjacent and small (many to a read), far apart (one read each), around the
// gap and window limits that end a run, out of data order, sharing data, and
// a last head that ends exactly at the end of the file or past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "pak/entry_heads.h"
#include "pak/entry_lookup.h"

namespace vesmar {
namespace {

// Entries of the given sizes, each filled with bytes that tell it apart.
kit::PakPlan Sized(const std::vector<std::uint32_t>& sizes) {
  kit::PakPlan plan;
  plan.names = false;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::vector<std::uint8_t> bytes(sizes[i]);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      bytes[k] = static_cast<std::uint8_t>(i * 7 + k * 13 + 1);
    }
    plan.entries.push_back({"", bytes});
  }
  return plan;
}

// Every head, asked for in `order`, equals the one read by itself.
void ExpectHeadsAsReadOneByOne(const std::vector<std::uint8_t>& bytes,
                               const std::vector<std::uint32_t>& order) {
  kit::OpenArchive archive("a.pak", bytes);
  ASSERT_TRUE(archive.loaded);
  EntryHeads heads(archive.file.Get(), archive.index);
  for (const std::uint32_t i : order) {
    std::uint8_t alone[kEntryHeadSize];
    const bool readable = ReadEntryHead(archive.file.Get(), archive.index, i, alone);
    const std::uint8_t* head = heads.Head(i);
    ASSERT_EQ(head != nullptr, readable) << "entry " << i;
    if (readable) {
      ASSERT_EQ(std::memcmp(head, alone, kEntryHeadSize), 0) << "entry " << i;
    }
  }
}

std::vector<std::uint32_t> InOrder(std::size_t count) {
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

TEST(EntryHeads, EveryHeadAsReadOnItsOwn) {
  std::mt19937 random(15);
  // Small and adjacent: thousands to a window.
  std::vector<std::uint32_t> small(6000, 16);
  // Sizes around the run limits: the gap a run spans and the window.
  std::vector<std::uint32_t> mixed;
  const std::uint32_t kinds[] = {15, 40, 4096, 4111, 4112, 4200, 30000, 65521, 65536, 70000};
  for (int i = 0; i < 300; ++i) mixed.push_back(kinds[random() % std::size(kinds)]);
  for (const std::vector<std::uint32_t>& sizes : {small, mixed}) {
    const kit::PakPlan plan = Sized(sizes);
    const std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
    ExpectHeadsAsReadOneByOne(bytes, InOrder(sizes.size()));
    std::vector<std::uint32_t> shuffled = InOrder(sizes.size());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    ExpectHeadsAsReadOneByOne(bytes, shuffled);
  }
}

TEST(EntryHeads, TablesOutOfDataOrderAndSharedData) {
  std::mt19937 random(16);
  kit::PakLayout layout = kit::BuildPakLayout(Sized(std::vector<std::uint32_t>(2000, 24)));
  // Records shuffled, some pointing at another entry's data, one a byte into
  // it; the first stays, as the loader finds the table by it.
  std::vector<std::uint64_t> records(2000);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::memcpy(&records[i], layout.bytes.data() + layout.tableOffset + i * 8, 8);
  }
  std::shuffle(records.begin() + 1, records.end(), random);
  for (std::size_t i = 7; i < records.size(); i += 7) records[i] = records[(i * 31) % 2000];
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::memcpy(layout.bytes.data() + layout.tableOffset + i * 8, &records[i], 8);
  }
  kit::PutU32(layout.bytes, layout.tableOffset + 5 * 8,
              static_cast<std::uint32_t>(layout.entryOffsets[9] / 16 + 1));
  ExpectHeadsAsReadOneByOne(layout.bytes, InOrder(2000));
}

TEST(EntryHeads, LastHeadEndingAtOrPastTheEndOfTheFile) {
  for (const std::uint32_t last : {15u, 14u, 0u}) {
    std::vector<std::uint32_t> sizes(50, 20);
    sizes.push_back(last);
    const std::vector<std::uint8_t> bytes = kit::BuildPak(Sized(sizes));
    ExpectHeadsAsReadOneByOne(bytes, InOrder(sizes.size()));
  }
}

}  // namespace
}  // namespace vesmar
