// The stop request and the registry of temporary files. One lock covers
// creating, recording, moving and removing a temporary, so a forced exit that
// takes the lock sees every temporary that exists and no new one appears.
// The state is never destroyed: a signal may arrive while the process exits.
#include "run/interruption.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace vesmar_cli {

namespace {

struct RunState {
  std::atomic<int> cause{0};  // what stopped the run; 0 while running
  std::mutex mutex;           // guards `temporaries` and every change to those files
  std::vector<std::string> temporaries;
};

RunState& State() {
  static RunState* const state = new RunState;
  return *state;
}

void Forget(std::vector<std::string>& list, const std::string& path) {
  auto found = std::find(list.begin(), list.end(), path);
  if (found != list.end()) list.erase(found);
}

}  // namespace

void RequestStop(int cause) {
  int none = 0;
  State().cause.compare_exchange_strong(none, cause);
}

int StopCause() {
  return State().cause.load();
}

bool StopRequested() {
  return StopCause() != 0;
}

CreateOutcome CreateTemporary(const std::string& path, NewFile& file, std::string& reason) {
  RunState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (StopRequested()) {
    reason = "interrupted";
    return CreateOutcome::Failed;
  }
  // Nothing may throw between creating the file and recording it.
  std::string recorded = path;
  state.temporaries.reserve(state.temporaries.size() + 1);
  CreateOutcome created = CreateNewFile(path, file, reason);
  if (created == CreateOutcome::Created) state.temporaries.push_back(std::move(recorded));
  return created;
}

MoveOutcome CommitTemporary(const std::string& temporary, const std::string& to, bool replace,
                            std::string& reason) {
  RunState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  MoveOutcome moved = MoveIntoPlace(temporary, to, replace, reason);
  if (moved == MoveOutcome::Moved) Forget(state.temporaries, temporary);
  return moved;
}

void DiscardTemporary(const std::string& temporary) {
  RunState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  RemoveFileQuietly(temporary);
  Forget(state.temporaries, temporary);
}

void RemoveAllTemporaries() {
  RunState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (const std::string& path : state.temporaries) RemoveFileQuietly(path);
  state.temporaries.clear();
}

void RemoveAllTemporariesForExit() {
  RunState& state = State();
  state.mutex.lock();  // held until the process ends
  for (const std::string& path : state.temporaries) RemoveFileQuietly(path);
}

}  // namespace vesmar_cli
