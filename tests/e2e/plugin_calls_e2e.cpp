// The host's calls into a plug-in of fakes: a failed export is explained by
// the reason read right after it on the calling thread, in UTF-8 from either
// text family; a plug-in without the reason pair, or one that gives none,
// leaves the result code alone; a success without its block is a failure the
// host explains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/plugin_calls.h"

namespace vesmar_cli {
namespace {

// What the fake plug-in answers, and which of its exports ran on which thread.
struct Fake {
  // The defaults describe a failure with a reason, so a test sets only what differs from that.
  std::int32_t code = 8;
  std::int32_t reason = 80;
  std::u16string wideText;
  std::string ansiText;
  bool block = false;  // a success hands over a block
  // In order of call. There is no lock: a test that calls from another thread must join it before
  // reading this.
  std::vector<std::pair<std::string, std::thread::id>> calls;
};
// Global because the exports are plain function pointers with no argument that could carry the
// fake's state.
Fake fake;

void Called(const char* name) {
  fake.calls.push_back({name, std::this_thread::get_id()});
}

// Hands over a block only when the code is 0 and `block` is set; otherwise the output is null. The
// block comes from malloc to match `FreeBlock`, and its four bytes match `BlockSize`.
std::int32_t FakeGetFileW(const SusieWideChar*, SusieLongPtr, void** dataOut, std::uint32_t, void*,
                          SusieLongPtr) {
  Called("GetFileW");
  *dataOut = fake.code == 0 && fake.block ? std::malloc(4) : nullptr;
  return fake.code;
}

std::int32_t FakeReasonW(SusieWideChar* buffer, std::int32_t length) {
  Called("GetLastFailureReasonW");
  // Leaves one unit for the terminator: a buffer of 8 takes at most 7 units of text. `length` must
  // be at least 1, as 0 would turn into a huge size here.
  std::size_t n = std::min<std::size_t>(fake.wideText.size(), static_cast<std::size_t>(length - 1));
  for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<SusieWideChar>(fake.wideText[i]);
  buffer[n] = 0;
  return fake.reason;
}

std::int32_t FakeReason(char* buffer, std::int32_t length) {
  Called("GetLastFailureReason");
  // snprintf cuts the text to the buffer and terminates it.
  std::snprintf(buffer, static_cast<std::size_t>(length), "%s", fake.ansiText.c_str());
  return fake.reason;
}

void FreeBlock(void* block) {
  std::free(block);
}
std::size_t BlockSize(void*) {
  return 4;
}

class PluginCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the answers and the call log of the test before, since `fake` outlives each fixture.
    fake = Fake{};
    // The one character outside ASCII makes a wrong conversion to UTF-8 visible.
    fake.wideText = u"the base picture `\u3042` is missing from the archive";
    api.isSupportedW = nullptr;
    api.getFileW = &FakeGetFileW;
    api.getLastFailureReasonW = &FakeReasonW;
    api.getLastFailureReason = &FakeReason;
    api.freeBlock = &FreeBlock;
    api.blockSize = &BlockSize;
    target.path = "a.pak";
    target.wide = u"a.pak";
    target.useWide = true;
  }
  // `block` is local, so only the result outlives the call; the tests look at codes and texts, not
  // at the data.
  PluginResult GetFile() {
    PluginBlock block(api);
    return PluginGetFile(api, target, 0, block);
  }

  PluginApi api;
  PluginTarget target;
};

TEST_F(PluginCalls, AFailureTakesTheReasonReadRightAfterItOnItsThread) {
  PluginResult result;
  // A thread other than the test's own, so the recorded ids can tell whether the reason was asked
  // for where the call failed.
  std::thread worker([&] { result = GetFile(); });
  // Taken before the join, because a joined thread object no longer has its id.
  const std::thread::id id = worker.get_id();
  worker.join();
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(result.code, 8);
  EXPECT_EQ(result.reason, 80);
  EXPECT_EQ(result.why, "the base picture `\xE3\x81\x82` is missing from the archive");
  EXPECT_EQ(Explained(result),
            ": the base picture `\xE3\x81\x82` is missing from the archive (result 8, failure)");
  // Exactly two calls: with both reason exports present, the wide one is asked and the ANSI one is
  // left alone.
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].first, "GetFileW");
  EXPECT_EQ(fake.calls[1].first, "GetLastFailureReasonW");
  EXPECT_EQ(fake.calls[0].second, id);
  EXPECT_EQ(fake.calls[1].second, id);
}

TEST_F(PluginCalls, TheAnsiTextIsDecodedFromCodePage932) {
  // With the wide export gone, the host has to fall back to the ANSI one.
  api.getLastFailureReasonW = nullptr;
  // Bytes 82 A0 are U+3042 in code page 932, the same character the wide text holds, so the
  // expected UTF-8 is the same E3 81 82.
  fake.ansiText = "the base picture `\x82\xA0` is missing from the archive";
  const PluginResult result = GetFile();
  EXPECT_EQ(result.reason, 80);
  EXPECT_EQ(result.why, "the base picture `\xE3\x81\x82` is missing from the archive");
}

TEST_F(PluginCalls, WithoutTheReasonPairTheResultCodeStandsAlone) {
  api.getLastFailureReasonW = nullptr;
  api.getLastFailureReason = nullptr;
  const PluginResult result = GetFile();
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(result.reason, 0);
  EXPECT_EQ(result.why, "");
  EXPECT_EQ(Explained(result), " (result 8, failure)");
}

TEST_F(PluginCalls, NoFailureReadAfterAFailureExplainsNothing) {
  // The call still fails with code 8, but a reason of 0 means that none was recorded, so the text
  // that comes with it must not reach the message.
  fake.reason = 0;
  fake.wideText = u"no failure";
  const PluginResult result = GetFile();
  EXPECT_EQ(result.reason, 0);
  EXPECT_EQ(Explained(result), " (result 8, failure)");
}

TEST_F(PluginCalls, ASuccessAsksNoReason) {
  fake.code = 0;
  fake.block = true;
  const PluginResult result = GetFile();
  EXPECT_FALSE(result.Failed());
  // The log holds the export alone, which shows that no reason was read after a success.
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].first, "GetFileW");
}

TEST_F(PluginCalls, ASuccessWithoutItsBlockIsExplainedByTheHost) {
  // `block` stays false, so the fake returns 0 with a null pointer.
  fake.code = 0;
  const PluginResult result = GetFile();
  // Failed() must hold although the code is 0, and the message still ends with that code.
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(Explained(result),
            ": the plug-in reported success but handed over no data (result 0, success)");
}

}  // namespace
}  // namespace vesmar_cli
