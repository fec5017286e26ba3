// The readable-head count (plain, vector, and the choice between them)
// against the product it stands for, blockOffset * blockSize > lastStart in
// 64 bits: offsets on both sides of the limit, limits around the top bit
// the vector compare flips, and the first unreadable head at every place of
// the first two steps (16 or 32 records) and after them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kit/pak_writer.h"
#include "pak/head_run.h"

namespace vesmar {
namespace {

using HeadRunWay = std::uint32_t (*)(const std::uint8_t*, std::uint32_t, std::uint64_t,
                                     std::uint32_t);

std::vector<HeadRunWay> Ways() {
  std::vector<HeadRunWay> runs = {ReadableHeadRunPlain, ReadableHeadRun};
#if VESMAR_SSE2_CODE
  if (HasSse2()) runs.push_back(ReadableHeadRunSse2);
#endif
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx512Bw()) runs.push_back(ReadableHeadRunAvx512);
#endif
  return runs;
}

std::uint32_t ByProduct(const std::vector<std::uint32_t>& offsets, std::uint64_t lastStart,
                        std::uint32_t blockSize) {
  std::uint32_t i = 0;
  while (i < offsets.size() && std::uint64_t{offsets[i]} * blockSize <= lastStart) ++i;
  return i;
}

// Block offsets with sizes between them that would be unreadable offsets.
std::vector<std::uint8_t> Records(const std::vector<std::uint32_t>& offsets) {
  std::vector<std::uint8_t> records(offsets.size() * 8 + 8);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    kit::PutU32(records, i * 8, offsets[i]);
    kit::PutU32(records, i * 8 + 4, 0xFFFFFFFFu);
  }
  return records;
}

TEST(HeadRun, EveryWayCountsAsTheProductSays) {
  struct Limit {
    std::uint64_t lastStart;
    std::uint32_t blockSize;
  };
  const Limit limits[] = {{0, 1},
                          {15, 16},
                          {4096, 2048},
                          {0x7FFFFFFFu, 1},
                          {0x80000000u, 1},
                          {0x80000001u, 1},
                          {0xFFFFFFFEu, 1},
                          {0xFFFFFFFFu, 1},
                          {0x1FFFFFFFFu, 1},
                          {0x7FFFFFFF0u, 16},
                          {0xFFFFFFFFFFull, 0x80000000u}};
  std::mt19937 random(15);
  for (const Limit& limit : limits) {
    const std::uint64_t lastBlock = limit.lastStart / limit.blockSize;
    for (std::uint32_t count = 0; count <= 72; ++count) {
      for (std::uint32_t bad = 0; bad <= count; ++bad) {
        // Readable offsets at and below the last readable block; at `bad`
        // the first one past it (when there is one in 32 bits).
        std::vector<std::uint32_t> offsets(count);
        for (std::uint32_t& offset : offsets) {
          const std::uint64_t near = random() % 3;
          offset = static_cast<std::uint32_t>(lastBlock >= 0xFFFFFFFFu
                                                  ? 0xFFFFFFFFu - near
                                                  : (lastBlock >= near ? lastBlock - near : 0));
        }
        if (bad < count && lastBlock < 0xFFFFFFFFu) {
          offsets[bad] = static_cast<std::uint32_t>(lastBlock + 1 + random() % 2 * (random() % 5));
          if (offsets[bad] <= lastBlock) offsets[bad] = static_cast<std::uint32_t>(lastBlock + 1);
        }
        const std::vector<std::uint8_t> records = Records(offsets);
        const std::uint32_t expected = ByProduct(offsets, limit.lastStart, limit.blockSize);
        for (const HeadRunWay way : Ways()) {
          ASSERT_EQ(way(records.data(), count, limit.lastStart, limit.blockSize), expected)
              << "lastStart " << limit.lastStart << " blockSize " << limit.blockSize << " count "
              << count << " bad " << bad;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vesmar
