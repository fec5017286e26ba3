// The host's own small parts, tested directly where a whole run cannot show
// them: the progress line at every width, the memory budget under many
// threads, pattern matching, typed sizes, temporary names and how long a
// file being written stays marked in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "output/output_file.h"
#include "output/progress.h"
#include "output/size_text.h"
#include "run/memory_budget.h"
#include "system/native_files.h"
#include "text/entry_patterns.h"

namespace vesmar_cli {
namespace {

TEST(ProgressLine, TheCountIsNeverCutAndTheLineFits) {
  ProgressState state;
  state.done = 1234;
  state.total = 65536;
  state.doneBytes = 3u << 20;
  state.totalBytes = 100u << 20;
  state.seconds = 2.0;
  const std::string label(300, 'n');
  for (int columns = 10; columns <= 240; ++columns) {
    std::string line = ProgressLine(state, label, columns);
    EXPECT_NE(line.find("1234/65536"), std::string::npos) << columns << ": " << line;
    if (columns >= 20) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns - 1)) << line;
    }
  }
  std::string wide = ProgressLine(state, "cgak10.png", 120);
  EXPECT_EQ(wide.rfind("  3% [", 0), 0u) << wide;
  EXPECT_NE(wide.find("1.5M/s"), std::string::npos) << wide;
  EXPECT_NE(wide.find("ETA 1:05"), std::string::npos) << wide;  // 97 MiB at 1.5 MiB/s
  EXPECT_NE(wide.find("cgak10.png"), std::string::npos) << wide;
}

TEST(MemoryBudget, NeverMoreInFlightThanTheLimitAndBigOnesRunAlone) {
  MemoryBudget budget(100);
  std::atomic<int> alone{0};
  std::atomic<int> big{0}, inFlight{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::uint64_t bytes = (t == 0 && i % 20 == 0) ? 1000 : 30;
        BudgetReservation hold(budget, bytes);
        ++inFlight;
        if (bytes > 100) {
          ++big;
          if (inFlight.load() == 1) ++alone;
        }
        std::this_thread::yield();
        --inFlight;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(big.load(), 10);
  EXPECT_EQ(alone.load(), 10);
  EXPECT_EQ(budget.PeakInFlight(), 1000u);  // the big ones, each alone
  // Small ones together stay within the limit: 3 x 30, never 4.
  MemoryBudget small(100);
  std::atomic<int> most{0}, now{0};
  threads.clear();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        BudgetReservation hold(small, 30);
        int seen = ++now;
        int previous = most.load();
        while (seen > previous && !most.compare_exchange_weak(previous, seen)) {
        }
        std::this_thread::yield();
        --now;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(most.load(), 3);
  EXPECT_LE(small.PeakInFlight(), 100u);
}

// What finished jobs freed is asked back only when, with the next
// reservation, it would pass the limit by more than the allowance.
std::atomic<int> givenBack{0};
void CountGiveBack() {
  ++givenBack;
}

struct KeptCase {
  std::uint64_t limit;
  std::uint64_t job;  // each of 20 jobs, one after the other
  int giveBacks;
};

TEST(MemoryBudget, FreedMemoryIsAskedBackOnlyWhenKeepingItWouldPassTheLimit) {
  constexpr std::uint64_t kMiB = 1 << 20;
  static_assert(kKeptAllowance == 16 * kMiB, "the cases below count with 16 MiB");
  const KeptCase cases[] = {
      {1024 * kMiB, 10 * kMiB, 0},  // all 200 MiB kept fit the limit
      {100 * kMiB, 10 * kMiB, 1},   // 11 jobs kept: 120 > 116, once in 20
      {1, 10 * kMiB, 19},           // each job alone: every job after the first
      {1, 1 * kMiB, 1},             // small ones: once 17 are kept
      {1, 40 * kMiB, 19},           // each larger than limit and allowance together
  };
  for (const KeptCase& c : cases) {
    givenBack = 0;
    MemoryBudget budget(c.limit, &CountGiveBack);
    for (int i = 0; i < 20; ++i) BudgetReservation hold(budget, c.job);
    EXPECT_EQ(givenBack.load(), c.giveBacks) << c.limit << " / " << c.job;
  }
  // Without a give-back the budget only counts.
  MemoryBudget counting(1);
  for (int i = 0; i < 3; ++i) BudgetReservation hold(counting, 10 * kMiB);
  EXPECT_EQ(counting.PeakInFlight(), 10 * kMiB);
}

TEST(MemoryBudget, KeptAndHeldTogetherStayWithinTheLimitUnderManyThreads) {
  constexpr std::uint64_t kMiB = 1 << 20;
  // The test's own account of what the budget lets the allocator keep.
  static std::mutex mutex;
  static std::uint64_t held = 0, kept = 0, worst = 0;
  held = kept = worst = 0;
  struct Reset {
    static void GiveBack() {
      std::lock_guard<std::mutex> lock(mutex);
      kept = 0;
    }
  };
  constexpr std::uint64_t kLimit = 64 * kMiB;
  MemoryBudget budget(kLimit, &Reset::GiveBack);
  std::vector<std::thread> threads;
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::uint64_t bytes = ((t * 7 + i * 3) % 9 + 1) * kMiB;
        budget.Acquire(bytes);
        {
          std::lock_guard<std::mutex> lock(mutex);
          held += bytes;
          worst = std::max(worst, held + kept);
        }
        std::this_thread::yield();
        {
          std::lock_guard<std::mutex> lock(mutex);
          held -= bytes;
          kept += bytes;
        }
        budget.Release(bytes);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(worst, kLimit + kKeptAllowance);
}

// The limit admits reservations that fill it exactly: with 60 of 90 held, a
// third 30 goes ahead at once (the wait below only keeps a fault from hanging
// the run); with 60 of 89 held, it waits until one is given back.
TEST(MemoryBudget, AReservationThatFillsTheBudgetExactlyGoesAhead) {
  struct Case {
    std::uint64_t limit;
    bool third;  // whether the third reservation is admitted beside the first two
  };
  for (const Case& c : {Case{90, true}, Case{89, false}}) {
    MemoryBudget budget(c.limit);
    budget.Acquire(30);
    budget.Acquire(30);
    std::promise<void> admitted;
    std::future<void> third = admitted.get_future();
    std::thread waiter([&] {
      budget.Acquire(30);
      admitted.set_value();
    });
    const std::chrono::milliseconds patience(c.third ? 30000 : 200);
    EXPECT_EQ(third.wait_for(patience) == std::future_status::ready, c.third) << c.limit;
    budget.Release(30);  // lets a waiting third in
    waiter.join();
    EXPECT_EQ(budget.PeakInFlight(), c.third ? 90u : 60u) << c.limit;
    budget.Release(30);
    budget.Release(30);
  }
}

TEST(MemoryBudget, DefaultIsAQuarterOfMemoryWithinBounds) {
  const std::uint64_t physical = PhysicalMemoryBytes();
  ASSERT_GT(physical, 0u);
  const std::uint64_t budget = DefaultMemoryBudget();
  EXPECT_GE(budget, 64u << 20);
  EXPECT_LE(budget, 4096ull << 20);
  EXPECT_LE(budget, std::max<std::uint64_t>(physical / 4, 64u << 20));
}

struct MatchCase {
  const char* label;  // the test's name
  const char* pattern;
  const char* name;
  bool matches;
};

class Patterns : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Patterns, Match) {
  EXPECT_EQ(MatchesPattern(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " ~ " << GetParam().name;
}

// U+F785 stands for the byte 0x85, a lead byte whose pair is not a character;
// U+F780 for 0x80, which is never a lead byte (docs/names.md).
#define LONE_LEAD_85 "\xef\x9e\x85"
#define LONE_BYTE_80 "\xef\x9e\x80"

INSTANTIATE_TEST_SUITE_P(
    Table, Patterns,
    ::testing::Values(
        MatchCase{"StarPrefix", "cg*", "cgak10.CZ3", true},
        MatchCase{"AsciiFolded", "CG*", "cgak10.CZ3", true},
        MatchCase{"AnchoredAtStart", "cg*", "bgcg", false},
        MatchCase{"StarMatchesEmpty", "*", "", true},
        MatchCase{"QuestionNeedsACharacter", "?", "", false},
        MatchCase{"QuestionIsOne", "a?c", "abc", true},
        MatchCase{"QuestionIsNotZero", "a?c", "ac", false},
        MatchCase{"StarsInOrder", "*a*b*c*", "xaybzc", true},
        MatchCase{"StarsMissingOne", "*a*b*c*", "xaybz", false},
        MatchCase{"RangeFolded", "[a-c]x", "Bx", true},
        MatchCase{"NegatedRangeOutside", "[!a-c]x", "dx", true},
        MatchCase{"NegatedRangeInside", "[!a-c]x", "ax", false},
        MatchCase{"NegatedRangeFolded", "[!a-c]x", "Ax", false},
        MatchCase{"BracketFirstInSet", "[]]x", "]x", true},
        MatchCase{"UnclosedBracketIsLiteral", "[ab", "[ab", true},
        MatchCase{"BackslashIsLiteral", "a\\b*", "a\\bc", true},
        MatchCase{"ExtensionFolded", "*.cz?", "x.CZ3", true},
        MatchCase{"ManyStarsNoMatch", "********************************x",
                  "aaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        // Characters, not bytes: 表 is one character of three bytes.
        MatchCase{"QuestionIsOneKanji", "?.DATA", "\xe8\xa1\xa8.DATA", true},
        MatchCase{"ThreeQuestionsAreNotOneKanji", "???.DATA", "\xe8\xa1\xa8.DATA", false},
        MatchCase{"SetOfKatakana", "[\xe3\x82\xbd]*", "\xe3\x82\xbd\xe3\x83\xbc.DATA", true},
        MatchCase{"SetOfKatakanaNotAnother", "[\xe3\x82\xbd]*", "\xe3\x82\xa2.DATA", false},
        MatchCase{"KatakanaRangeByCodePoint", "[\xe3\x82\xa1-\xe3\x83\xb6]?",
                  "\xe3\x83\x86\xe3\x82\xb9", true},  // [ァ-ヶ]? ~ テス
        MatchCase{"NegatedKatakanaSet", "[!\xe3\x82\xbd]", "\xe3\x82\xa2", true},
        MatchCase{"PartOfACharacterMatchesNothing", "\xe3\x83*", "\xe3\x83\x86\xe3\x82\xb9", false},
        // The lookup folds ASCII letters only.
        MatchCase{"FullWidthNotFolded", "\xef\xbd\x81", "\xef\xbc\xa1", false},  // ａ ~ Ａ
        // A letter stored right after a lone lead byte is its trail byte: exact.
        MatchCase{"TrailLetterExact", LONE_LEAD_85 "a", LONE_LEAD_85 "A", false},
        MatchCase{"TrailLetterSameCase", LONE_LEAD_85 "A", LONE_LEAD_85 "A", true},
        MatchCase{"TrailLetterAfterQuestion", "?a", LONE_LEAD_85 "A", false},
        MatchCase{"TrailLetterAfterStar", "*a", LONE_LEAD_85 "A", false},
        MatchCase{"TrailLetterInSet", "?[a-z]", LONE_LEAD_85 "A", false},
        MatchCase{"LetterAfterTheTrailFolds", "??b", LONE_LEAD_85 "AB", true},
        // 0x85 0x85 0x41: the second 0x85 is the trail, the letter stands alone.
        MatchCase{"LetterAfterLeadAndTrailFolds", "??a", LONE_LEAD_85 LONE_LEAD_85 "A", true},
        MatchCase{"LetterAfterNonLeadByteFolds", "?a", LONE_BYTE_80 "A", true},
        // 0x85 0x83 0x83 0x41: 0x83 trails 0x85, the next 0x83 leads, 'A' trails.
        MatchCase{"LetterAfterPairOfTrailAndLead", "??a",
                  LONE_LEAD_85 "\xe3\x83\xa3"
                               "A",
                  false},
        // Bytes that are not UTF-8 are one character each, in patterns and names.
        MatchCase{"StrayByteIsOneCharacter", "\xff?",
                  "\xff"
                  "a",
                  true},
        MatchCase{"StrayByteInSet", "[\xfe\xff]x", "\xffx", true},
        MatchCase{"StrayBytesEachOne", "??", "\xe3\x83", true},
        MatchCase{"StrayByteIsNotACharacter", "\xe3?", "\xe3\x83\x86", false}),
    [](const ::testing::TestParamInfo<MatchCase>& param) {
      return std::string(param.param.label);
    });

TEST(ByteSizes, ParsedAsTyped) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t bytes;
  };
  for (const Case& c :
       {Case{"1048576", true, 1048576}, Case{"64K", true, 64u << 10},
        Case{"512m", true, 512u << 20}, Case{"2G", true, 2ull << 30},
        Case{"2GiB", true, 2ull << 30}, Case{"3MB", true, 3u << 20}, Case{"0", false, 0},
        Case{"", false, 0}, Case{"M", false, 0}, Case{"12Q", false, 0},
        Case{"99999999999999999999", false, 0}, Case{"20000000000T", false, 0}}) {
    std::uint64_t bytes = 0;
    EXPECT_EQ(ParseByteSize(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
  EXPECT_EQ(HumanBytes(1023), "1023");
  EXPECT_EQ(HumanBytes(1536), "1.5K");
  EXPECT_EQ(HumanBytes(70798), "69K");
}

TEST(TemporaryName, HiddenBoundedAndNeverSplitsACharacter) {
  EXPECT_EQ(TemporaryNameFor("a.png", 0xABCDEF), ".a.png.000000abcdef.vesmar-part");
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "\xe3\x83\x86";  // 300 bytes of テ
  std::string name = TemporaryNameFor(japanese, 1);
  EXPECT_LE(name.size(), 255u);
  std::string kept = name.substr(1, name.size() - 1 - 13 - 12);
  EXPECT_EQ(kept.size() % 3, 0u) << "a character was split";
  EXPECT_NE(TemporaryNameFor("x", 1), TemporaryNameFor("x", 2));
}

// The hidden name is "." + NAME + ".XXXXXXXXXXXX" + ".vesmar-part": a name of
// 229 bytes fits whole into 255, one of 230 or more loses what does not fit.
TEST(TemporaryName, TheDotCountsTowardsTheLimit) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  for (const Case& c : {Case{228, 228}, Case{229, 229}, Case{230, 229}, Case{300, 229}}) {
    const std::string finalName(c.length, 'n');
    const std::string name = TemporaryNameFor(finalName, 7);
    EXPECT_EQ(name.size(), 1 + c.kept + 13 + 12) << c.length;
    EXPECT_EQ(name.substr(0, 1 + c.kept), "." + finalName.substr(0, c.kept)) << c.length;
    EXPECT_TRUE(IsTemporaryName(name)) << c.length;
  }
}

TEST(TemporaryName, TheSweepKnowsOnlyTheShapeItGives) {
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "\xe3\x83\x86";
  for (const std::string& finalName : {std::string("a.png"), std::string("x"), japanese}) {
    EXPECT_TRUE(IsTemporaryName(TemporaryNameFor(finalName, 0xFEDCBA9876543210ull))) << finalName;
  }
  for (const char* name :
       {".notes.vesmar-part", "a.png.000000abcdef.vesmar-part", ".a.png.000000ABCDEF.vesmar-part",
        ".a.png.00000abcdef.vesmar-part", ".a.png_000000abcdef.vesmar-part",
        ".a.png.000000abcdef.vesmar-part~", ".a.png.000000abcdeg.vesmar-part"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

// Another run's sweep must leave a file from its creation until it is moved
// into place or removed, the moment after the last byte included.
TEST(NewFile, InUseFromCreationToRelease) {
  e2e::ScratchDir dir;
  const std::string path = dir / ".a.000000000001.vesmar-part";
  NewFile file;
  std::string reason;
  ASSERT_EQ(CreateNewFile(path, file, reason), CreateOutcome::Created) << reason;
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(WriteNewFile(file, bytes, sizeof bytes, reason)) << reason;
  EXPECT_FALSE(RemoveIfUnused(path)) << "removed while being written";
  ASSERT_TRUE(FinishNewFile(file, reason)) << reason;
  EXPECT_FALSE(RemoveIfUnused(path)) << "removed before it was moved into place";
  ReleaseNewFile(file);
  ReleaseNewFile(file);
  EXPECT_TRUE(RemoveIfUnused(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(RemoveIfUnused(path));
  std::filesystem::create_directory(path);
  EXPECT_FALSE(RemoveIfUnused(path)) << "a folder is never removed";
}

}  // namespace
}  // namespace vesmar_cli
