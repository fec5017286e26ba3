// A one-line progress bar on standard error, drawn only when standard error is
// a terminal and the user did not ask for quiet. Safe to advance from several
// worker threads; redraws at most a few times a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace vesmar_cli {

class Progress {
 public:
  Progress(std::size_t total, bool enabled);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Finish(); }

  void Advance(const std::string& label);  // one item done
  void Note(const std::string& line);      // a message line that must not mix with the bar
  void Finish();                           // clears the bar

 private:
  void Draw(const std::string& label);
  void Clear();

  std::mutex mutex_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool enabled_;
  bool drawn_ = false;
  int columns_ = 80;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace vesmar_cli
