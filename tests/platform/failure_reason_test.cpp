// The per-thread failure reason under the exports: the first reason a call
// records is kept, a caller may restate it, a trial step leaves nothing
// behind, and the documented table (number, name, text) is the library's.
#include "platform/failure_reason.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace vesmar {
namespace {

using R = FailureReason;

// Exercises the failure slot, which outlives any single call, and the texts that go with the
// reason numbers. The slot is shared state, so it is cleared before and after each test of this
// fixture; otherwise a leftover reason would block the next one from being recorded. The text
// tests record nothing and compare the library's answers with the documented rows.
class FailureSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearFailure(); }
  void TearDown() override { ClearFailure(); }
};

TEST_F(FailureSlotTest, TheFirstRecordedReasonIsKept) {
  EXPECT_FALSE(FailWith(R::CzBlocksShort));
  RecordFailure(R::Unspecified);
  // Both the reason and its subject are dropped, so the subject stays empty instead of pairing
  // "later" with the first reason.
  RecordFailure(R::EntryPastEnd, "later");
  EXPECT_EQ(RecordedFailure(), R::CzBlocksShort);
  EXPECT_EQ(RecordedFailureSubject(), "");
  ReplaceFailure(R::BaseMissing, "cgka10");
  EXPECT_EQ(RecordedFailure(), R::BaseMissing);
  EXPECT_EQ(RecordedFailureSubject(), "cgka10");
  ClearFailure();
  EXPECT_EQ(RecordedFailure(), R::None);
  EXPECT_EQ(FailCode(R::CannotOpen, 6), 6);
  EXPECT_EQ(RecordedFailure(), R::CannotOpen);
}

TEST_F(FailureSlotTest, SubjectsAreCutAtTheirBuffer) {
  const std::string longName(kFailureSubjectSize + 50, 'n');
  RecordFailure(R::BaseMissing, longName);
  // All kFailureSubjectSize characters are kept; none is given up for a terminator.
  EXPECT_EQ(RecordedFailureSubject(), longName.substr(0, kFailureSubjectSize));
}

TEST_F(FailureSlotTest, ATrialLeavesTheSlotAsItFoundIt) {
  {
    FailureTrial probe;
    RecordFailure(R::NoSuchEntry);
    EXPECT_EQ(RecordedFailure(), R::NoSuchEntry);
  }
  EXPECT_EQ(RecordedFailure(), R::None);
  RecordFailure(R::SourceMissing, "bg008");
  {
    FailureTrial probe;
    // Without this the outer reason would win and NotCz would be ignored. It also shows that the
    // trial's end brings back the saved reason and subject, not just an empty slot.
    ClearFailure();
    RecordFailure(R::NotCz);
  }
  EXPECT_EQ(RecordedFailure(), R::SourceMissing);
  EXPECT_EQ(RecordedFailureSubject(), "bg008");
}

TEST(FailureReasonText, UnknownNumbersReadAsUnspecified) {
  EXPECT_STREQ(FailureReasonText(static_cast<R>(19)), FailureReasonText(R::Unspecified));
  EXPECT_STREQ(FailureReasonText(static_cast<R>(-3)), FailureReasonText(R::Unspecified));
  EXPECT_STREQ(FailureReasonText(R::None), "no failure");
}

#if defined(VESMAR_REASONS_DOC)
// The rows "| number | `Name` | text | where |" of docs/reasons.md.
std::map<int, std::string> DocumentedTexts() {
  std::ifstream doc(VESMAR_REASONS_DOC);
  std::map<int, std::string> texts;
  std::string line;
  while (std::getline(doc, line)) {
    // A digit after the bar and space marks a data row, which skips the heading and the rule below
    // it.
    if (line.size() < 3 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    std::istringstream cells(line.substr(1));
    std::string number, name, text;
    std::getline(cells, number, '|');
    std::getline(cells, name, '|');
    std::getline(cells, text, '|');
    // The number cell may keep its spaces, as stoi skips the first and stops at the second; the
    // text loses one space at each end.
    texts[std::stoi(number)] = text.substr(1, text.size() - 2);
  }
  return texts;
}

TEST(FailureReasonText, TheDocumentedTableIsTheLibrarys) {
  const std::map<int, std::string> documented = DocumentedTexts();
  // A document that cannot be opened gives an empty map and stops here.
  ASSERT_GT(documented.size(), 40u);
  std::set<std::string> seen;
  for (int number = 0; number < 128; ++number) {
    const std::string text = FailureReasonText(static_cast<R>(number));
    // Number 1 is the reason whose own text is the fallback, so comparing texts alone would count
    // it as unknown.
    const bool known = number == 1 || text != FailureReasonText(R::Unspecified);
    const auto row = documented.find(number);
    if (!known) {
      EXPECT_EQ(row, documented.end()) << "documented but not in the library: " << number;
      continue;
    }
    ASSERT_NE(row, documented.end()) << "not documented: " << number << " " << text;
    EXPECT_EQ(row->second, text) << number;
    EXPECT_TRUE(seen.insert(text).second) << "two reasons read alike: " << text;
  }
}
#endif

}  // namespace
}  // namespace vesmar
