// The registry of temporaries under many writers at once: every file written
// by the workers ends up either moved into place (over an older file of the
// same name) or removed, and the final cleanup finds exactly the temporaries
// that were left open, whichever thread made them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run/interruption.h"
#include "system/native_files.h"

namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    path =
        fs::temp_directory_path() /
        ("vesmar-temporaries-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes `text` to a new temporary; the file stays recorded and closed.
bool WriteTemporary(const std::string& path, const std::string& text) {
  vesmar_cli::NewFile file;
  std::string reason;
  if (vesmar_cli::CreateTemporary(path, file, reason) != vesmar_cli::CreateOutcome::Created) {
    return false;
  }
  const bool written =
      vesmar_cli::WriteNewFile(file, reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size(), reason) &&
      vesmar_cli::FinishNewFile(file, reason);
  vesmar_cli::ReleaseNewFile(file);
  return written;
}

constexpr int kWorkers = 8;
constexpr int kFilesEach = 40;

TEST(Temporaries, WorkersSideBySideLeaveExactlyTheirCommittedFiles) {
  ScratchFolder scratch;
  // Every third file replaces an older one of the same name, every fifth is
  // given up instead of moved into place.
  for (int w = 0; w < kWorkers; ++w) {
    for (int i = 0; i < kFilesEach; i += 3) {
      std::ofstream((scratch.path / ("f" + std::to_string(w) + "_" + std::to_string(i))).string())
          << "old";
    }
  }
  std::vector<int> failures(kWorkers, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kFilesEach; ++i) {
        const std::string name = "f" + std::to_string(w) + "_" + std::to_string(i);
        const std::string temporary = (scratch.path / (".tmp-" + name)).string();
        if (!WriteTemporary(temporary, "new " + name)) {
          ++failures[w];
          continue;
        }
        if (i % 5 == 4) {
          vesmar_cli::DiscardTemporary(temporary);
          continue;
        }
        std::string reason;
        if (vesmar_cli::CommitTemporary(temporary, (scratch.path / name).string(), true, reason) !=
            vesmar_cli::MoveOutcome::Moved) {
          ++failures[w];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kWorkers, 0));
  vesmar_cli::RemoveAllTemporaries();  // nothing is left to remove

  std::vector<std::string> expected;
  for (int w = 0; w < kWorkers; ++w) {
    for (int i = 0; i < kFilesEach; ++i) {
      const std::string name = "f" + std::to_string(w) + "_" + std::to_string(i);
      const bool given = i % 5 == 4;
      if (!given) {
        EXPECT_EQ(ReadText(scratch.path / name), "new " + name);
      } else if (i % 3 == 0) {
        EXPECT_EQ(ReadText(scratch.path / name), "old");
      }
      if (!given || i % 3 == 0) expected.push_back(name);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(scratch.path), expected);
}

TEST(Temporaries, CleanupRemovesWhatEveryThreadLeftOpen) {
  ScratchFolder scratch;
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kFilesEach; ++i) {
        const std::string name = "t" + std::to_string(w) + "_" + std::to_string(i);
        const std::string temporary = (scratch.path / name).string();
        if (!WriteTemporary(temporary, name)) continue;
        std::string reason;
        // Every other one is finished; the rest stay behind as a stopped run leaves them.
        if (i % 2 == 0) {
          vesmar_cli::CommitTemporary(temporary, (scratch.path / ("done_" + name)).string(), true,
                                      reason);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Names(scratch.path).size(), std::size_t{kWorkers * kFilesEach});
  vesmar_cli::RemoveAllTemporaries();
  const std::vector<std::string> left = Names(scratch.path);
  EXPECT_EQ(left.size(), std::size_t{kWorkers * kFilesEach / 2});
  for (const std::string& name : left) EXPECT_EQ(name.rfind("done_", 0), 0u) << name;
}

}  // namespace
