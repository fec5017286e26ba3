// Drawing of the progress bar: "\r[#####.....]  120/1910  name", cut to the
// terminal's width, and erased again before any other line is printed.
#include "progress.h"

#include <cstdio>

#include "terminal.h"

namespace vesmar_cli {

// With a total of 0 or no terminal the bar stays off for the object's whole life.
Progress::Progress(std::size_t total, bool enabled)
    : total_(total), enabled_(enabled && total > 0 && StderrIsTerminal()) {
  if (enabled_) columns_ = TerminalColumns();
}

void Progress::Advance(const std::string& label) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted even when nothing is drawn, so the next drawing shows the true figure.
  ++done_;
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // The last item and the first drawing after a clear skip the 100 ms limit, so a bar erased by
  // Note returns with the next Advance.
  if (done_ != total_ && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  Draw(label);
}

void Progress::Note(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  Clear();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  Clear();
}

// Called with `mutex_` held, as Clear is; neither may lock it again.
void Progress::Draw(const std::string& label) {
  constexpr std::size_t kBarWidth = 30;
  // Rounds down: 120 of 1910 gives 3600 / 1910 = 1 mark. `done_` must not pass `total_`, or the
  // count of dots below would wrap.
  std::size_t filled = total_ == 0 ? kBarWidth : done_ * kBarWidth / total_;
  std::string line(1, '[');
  line.append(filled, '#').append(kBarWidth - filled, '.');
  line += "] " + std::to_string(done_) + "/" + std::to_string(total_) + "  " + label;
  // One column stays free so the cursor does not wrap to a new line, where "\r" could no longer
  // reach the bar.
  std::size_t width = static_cast<std::size_t>(columns_ - 1);
  line.resize(width, ' ');  // pads over a longer previous line, or cuts
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Clear() {
  if (!drawn_) return;
  std::string blank(static_cast<std::size_t>(columns_ - 1), ' ');
  std::fprintf(stderr, "\r%s\r", blank.c_str());
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace vesmar_cli
