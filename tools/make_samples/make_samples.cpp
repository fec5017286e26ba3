// make_samples DIR: writes every sample archive under DIR (profile0/, profile1/,
// profile2/, misc/), each through a temporary name, and lists what it wrote.
// It only writes; checking what the plug-in makes of them is the tests' job.
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "sample_archives.h"

namespace {

namespace fs = std::filesystem;

// Building and serialising come before anything touches the disk, so an exception there leaves no
// directory or partial file behind for this archive.
void WriteArchive(const fs::path& directory, const std::string& relative) {
  samples::SampleArchive archive = samples::BuildSampleArchive(relative);
  std::vector<std::uint8_t> bytes = archive.PakBytes();
  fs::path target = directory / relative;
  fs::create_directories(target.parent_path());
  fs::path temporary = target;
  temporary += ".part";
  {
    // The inner block closes the stream before the rename below, because Windows refuses to rename
    // a file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make_samples DIR\n");
    return 2;
  }
  const fs::path directory = argv[1];
  const std::vector<std::string> paths = samples::SampleArchivePaths();
  std::atomic<std::size_t> next{0};
  std::mutex errorMutex;
  std::string firstError;
  auto worker = [&] {
    // The shared counter hands each index to exactly one worker, which is why the increment is
    // atomic. A failed archive does not stop the loop.
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      try {
        WriteArchive(directory, paths[i]);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (firstError.empty()) firstError = paths[i] + ": " + e.what();
      }
    }
  };
  unsigned cores = std::thread::hardware_concurrency();
  // An unknown core count is reported as 0 and becomes 1; 4 stays 4 and 16 is cut to 8.
  unsigned count = cores == 0 ? 1 : (cores > 8 ? 8 : cores);
  std::vector<std::thread> threads;
  // Starts at 1 because the main thread is a worker too: a count of 4 starts three threads.
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  // Read without the mutex, since every other thread has been joined.
  if (!firstError.empty()) {
    std::fprintf(stderr, "make_samples: %s\n", firstError.c_str());
    return 1;
  }
  for (const std::string& path : paths) std::printf("%s\n", (directory / path).string().c_str());
  return 0;
}
