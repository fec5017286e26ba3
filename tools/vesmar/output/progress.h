// A one-line progress display on standard error, drawn only when standard
// error is a terminal and the user did not ask for quiet: percentage of the
// bytes, files done of all, rate and time left, like curl and pv. Safe to use
// from several worker threads; redraws at most ten times a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace vesmar_cli {

struct ProgressState {
  std::size_t done = 0;
  std::size_t total = 0;
  std::uint64_t doneBytes = 0;
  std::uint64_t totalBytes = 0;
  double seconds = 0;  // since the start
};

// The line for a terminal `columns` wide. The count "done/total" is never
// cut: the name goes first, then the bar, rate and time left.
std::string ProgressLine(const ProgressState& state, const std::string& label, int columns);

class Progress {
 public:
  Progress(std::size_t total, std::uint64_t totalBytes, bool enabled);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Finish(); }

  void Advance(const std::string& label, std::uint64_t bytes);  // one item done
  void Note(const std::string& line);   // a line on stderr that must not mix with the bar
  void Print(const std::string& line);  // a line on stdout, likewise
  void Finish();                        // clears the bar

 private:
  void Draw(const std::string& label);
  void Clear();

  std::mutex mutex_;
  ProgressState state_;
  bool enabled_;
  bool drawn_ = false;
  int columns_ = 80;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace vesmar_cli
