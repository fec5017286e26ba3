// The rebuild's layout on requests no archive in a test could hold: sizes at
// the 4 GiB limit are computed, never written; and the reader's conditions
// (the table findable from its marker) checked on the plan itself.
#include <gtest/gtest.h>

#include <vector>

#include "kit/pak_writer.h"
#include "pak/rewrite_plan.h"

namespace vesmar {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// One entry of `size` bytes opening the data area at 4096 (block 2048), the
// index ending at 100.
struct Request {
  std::vector<RewriteEntry> entries;
  std::vector<std::uint8_t> stretch;
  RewriteRequest request;

  explicit Request(std::uint64_t size, std::uint64_t fileSize) {
    entries.push_back({4096, static_cast<std::uint32_t>(size), false, 0});
    request.blockSize = 2048;
    request.dataOffset = 4096;
    request.indexEnd = 100;
    request.newIndexLength = 100;
    request.fileSize = fileSize;
  }
  const RewriteRequest& Get() {
    request.entries = entries;
    request.stretch = stretch;
    return request;
  }
};

TEST(PlanPakRewrite, ResultOfExactly4GiBIsPlannedAndOneBlockMoreIsRefused) {
  const std::uint64_t original = 3 * kGiB;
  Request fits(original, 4096 + original);
  fits.entries[0].changed = true;
  fits.entries[0].newSize = 4 * kGiB - 4096;  // ends exactly at 4 GiB
  RewritePlan plan;
  PakWriteProblem problem;
  ASSERT_TRUE(PlanPakRewrite(fits.Get(), plan, problem)) << PakWriteFailureText(problem.failure);
  EXPECT_EQ(plan.size, 4 * kGiB);
  EXPECT_EQ(plan.table[0].size, 4 * kGiB - 4096);

  // A byte more rounds up to a block that passes the limit.
  Request over(original, 4096 + original);
  over.entries[0].changed = true;
  over.entries[0].newSize = 4 * kGiB - 4095;
  EXPECT_FALSE(PlanPakRewrite(over.Get(), plan, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::TooLarge);
  EXPECT_TRUE(plan.segments.empty());
}

TEST(PlanPakRewrite, EntryOver4GiBIsRefused) {
  Request request(1000, 5096);
  request.entries[0].changed = true;
  request.entries[0].newSize = 4 * kGiB;
  RewritePlan plan;
  PakWriteProblem problem;
  EXPECT_FALSE(PlanPakRewrite(request.Get(), plan, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::TooLarge);
  EXPECT_EQ(problem.entryIndex, 0u);
}

TEST(PlanPakRewrite, GrowthShiftsWhatFollowsByWholeBlocks) {
  Request request(1000, 4096 + 2048 + 2048 + 10);
  request.entries.push_back({4096 + 2048 + 2048, 10, false, 0});  // a gap of one block before it
  request.entries[0].changed = true;
  request.entries[0].newSize = 3000;
  RewritePlan plan;
  PakWriteProblem problem;
  ASSERT_TRUE(PlanPakRewrite(request.Get(), plan, problem));
  EXPECT_EQ(plan.table[0].blockOffset, 2u);
  EXPECT_EQ(plan.table[1].blockOffset, 5u);  // one block further: 3000 bytes take two
  EXPECT_EQ(plan.dataOffset, 4096u);
  EXPECT_EQ(plan.size, 4096 + 4096 + 2048 + 10u);
  // The gap travels as original bytes, right after the new entry's padding.
  bool gapCopied = false;
  for (const RewriteSegment& segment : plan.segments) {
    gapCopied = gapCopied || (segment.kind == SegmentKind::Original && segment.from == 6144 &&
                              segment.length == 2048);
  }
  EXPECT_TRUE(gapCopied);
}

TEST(PlanPakRewrite, StretchMustStayWholeWordsWithoutTheMarker) {
  Request misaligned(1000, 5096);
  misaligned.stretch = {1, 2, 3};
  RewritePlan plan;
  PakWriteProblem problem;
  EXPECT_FALSE(PlanPakRewrite(misaligned.Get(), plan, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::StretchMisaligned);

  Request marked(1000, 5096);
  marked.stretch = kit::LeWords({7, 2});  // 2 = 4096 / 2048
  EXPECT_FALSE(PlanPakRewrite(marked.Get(), plan, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::MarkerInStretch);
}

TEST(PlanPakRewrite, EntryRunningPastTheSourceIsRefused) {
  Request request(1000, 4096 + 999);
  RewritePlan plan;
  PakWriteProblem problem;
  EXPECT_FALSE(PlanPakRewrite(request.Get(), plan, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::EntryOutsideArchive);
}

}  // namespace
}  // namespace vesmar
