// Drawing of the progress line:
//   " 42% [#########.............] 120/1910  35M/s  ETA 0:12  cgak10.png"
// shrunk to the terminal's width by dropping, in turn, the name, the bar, the
// time left and the rate, and erased again before any other line is printed.
#include "output/progress.h"

#include <cstdio>

#include "output/size_text.h"
#include "system/terminal.h"

namespace vesmar_cli {

// Keeps running totals in state_ and shows them as one status line redrawn in place on stderr.
// Advance adds a finished item and may call Draw, which has ProgressLine compose the text for
// columns_ and pads it. Note, Print and Finish call Clear first, so their output starts on an
// empty line; drawn_ records whether there is anything to wipe. Draw and Clear take no lock
// themselves: they rely on the caller holding mutex_, which is not recursive, so locking again
// inside them would hang.
std::string ProgressLine(const ProgressState& state, const std::string& label, int columns) {
  const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  double fraction = 1.0;
  if (state.totalBytes > 0) {
    fraction = static_cast<double>(state.doneBytes) / static_cast<double>(state.totalBytes);
  } else if (state.total > 0) {
    fraction = static_cast<double>(state.done) / static_cast<double>(state.total);
  }
  if (fraction > 1.0) fraction = 1.0;
  char percent[8];
  // The cast truncates, so 0.429 shows as 42% and 0.999 as 99%.
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
  const std::string count = std::to_string(state.done) + "/" + std::to_string(state.total);
  std::string rate, eta;
  if (state.seconds > 0.2 && state.doneBytes > 0) {
    double perSecond = static_cast<double>(state.doneBytes) / state.seconds;
    rate = HumanBytes(static_cast<std::uint64_t>(perSecond)) + "/s";
    if (fraction < 1.0 && perSecond > 0) {
      eta = "ETA " + Duration(static_cast<double>(state.totalBytes - state.doneBytes) / perSecond);
    }
  }
  auto compose = [&](bool withBar, bool withRate, bool withEta, std::size_t barWidth) {
    std::string line = percent;
    if (withBar) {
      auto filled = static_cast<std::size_t>(fraction * static_cast<double>(barWidth));
      line += " [" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]";
    }
    line += " " + count;
    if (withRate && !rate.empty()) line += "  " + rate;
    if (withEta && !eta.empty()) line += "  " + eta;
    return line;
  };
  std::string line = compose(true, true, true, 20);
  // With 80 columns width is 79; a 53-byte line leaves room for a label of up to 24 bytes after
  // the two spaces.
  if (line.size() + 2 + label.size() <= width) return line + "  " + label;
  if (line.size() + 12 <= width) {
    // Room for part of the name: keep its end, where names differ.
    std::size_t room = width - line.size() - 2;
    // The test above failed, so label is longer than room and this cannot wrap. With width 79, a
    // 53-byte line and a 40-byte label, room is 24 and from is 19: "..." plus the last 21 bytes.
    std::size_t from = label.size() - (room - 3);
    // Start on a whole UTF-8 character, never inside one.
    while (from < label.size() && (static_cast<unsigned char>(label[from]) & 0xC0) == 0x80) ++from;
    return line + "  ..." + label.substr(from);
  }
  // Tries bars of 20, 15, 10 and 5 cells; the unsigned counter then reaches 0 and ends the loop
  // without wrapping.
  for (std::size_t bar = 20; bar >= 5; bar -= 5) {
    line = compose(true, true, true, bar);
    if (line.size() <= width) return line;
  }
  line = compose(false, true, true, 0);
  if (line.size() <= width) return line;
  line = compose(false, true, false, 0);
  if (line.size() <= width) return line;
  return compose(false, false, false, 0);  // the count stays, however narrow
}

Progress::Progress(std::size_t total, std::uint64_t totalBytes, bool enabled)
    : enabled_(enabled && total > 0 && StderrIsTerminal()),
      start_(std::chrono::steady_clock::now()) {
  state_.total = total;
  state_.totalBytes = totalBytes;
  if (enabled_) columns_ = TerminalColumns();
}

// The totals grow even when nothing is drawn, so the next redraw includes the items skipped by the
// time limit.
void Progress::Advance(const std::string& label, std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++state_.done;
  state_.doneBytes += bytes;
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // The last item and the first draw after a Clear bypass the 100 ms limit, so the line ends on
  // the full count and returns promptly after a printed message.
  if (state_.done != state_.total && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) {
    return;
  }
  lastDraw_ = now;
  state_.seconds = std::chrono::duration<double>(now - start_).count();
  Draw(label);
}

void Progress::Note(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  Clear();
  // Pushes out text still buffered on stdout, so that it appears ahead of this stderr line.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void Progress::Print(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  Clear();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// May be called repeatedly, as the destructor does after an explicit call: Clear returns at once
// when nothing is drawn.
void Progress::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  Clear();
}

void Progress::Draw(const std::string& label) {
  std::string line = ProgressLine(state_, label, columns_);
  // Leaves the last column unused, as ProgressLine does, so the cursor does not wrap and "\r"
  // returns to the same row.
  std::size_t width = static_cast<std::size_t>(columns_ - 1);
  if (line.size() < width) line.resize(width, ' ');  // pads over a longer previous line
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
