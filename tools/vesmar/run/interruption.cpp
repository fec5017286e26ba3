// The stop request and the registry of temporary files. Creating, moving
// and removing a temporary each hold the registry's gate shared, so workers
// do them side by side (a move that replaces a file frees that file's pages,
// which must not wait for every other worker's move); a forced exit takes the
// gate alone, so it sees every temporary that exists and no new one appears.
// The state is never destroyed: a signal may arrive while the process exits.
#include "run/interruption.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <shared_mutex>

namespace vesmar_cli {

namespace {

struct RunState {
  std::atomic<int> cause{0};  // what stopped the run; 0 while running
  std::shared_mutex gate;     // shared: a change to the files; alone: the forced exit
  std::mutex listMutex;       // guards `temporaries`
  // A list: a file's place is taken before the file exists and filled in
  // after, with nothing that can throw in between.
  std::list<std::string> temporaries;
};

RunState& State() {
  static RunState* const state = new RunState;
  return *state;
}

void Forget(RunState& state, const std::string& path) {
  std::lock_guard<std::mutex> lock(state.listMutex);
  auto found = std::find(state.temporaries.begin(), state.temporaries.end(), path);
  if (found != state.temporaries.end()) state.temporaries.erase(found);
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
  std::shared_lock<std::shared_mutex> gate(state.gate);
  if (StopRequested()) {
    reason = "interrupted";
    return CreateOutcome::Failed;
  }
  std::list<std::string> slot(1);  // allocated before the file exists
  std::string recorded = path;
  const CreateOutcome created = CreateNewFile(path, file, reason);
  if (created == CreateOutcome::Created) {
    slot.front() = std::move(recorded);
    std::lock_guard<std::mutex> lock(state.listMutex);
    state.temporaries.splice(state.temporaries.end(), slot);
  }
  return created;
}

MoveOutcome CommitTemporary(const std::string& temporary, const std::string& to, bool replace,
                            std::string& reason) {
  RunState& state = State();
  std::shared_lock<std::shared_mutex> gate(state.gate);
  const MoveOutcome moved = MoveIntoPlace(temporary, to, replace, reason);
  if (moved == MoveOutcome::Moved) Forget(state, temporary);
  return moved;
}

void DiscardTemporary(const std::string& temporary) {
  RunState& state = State();
  std::shared_lock<std::shared_mutex> gate(state.gate);
  RemoveFileQuietly(temporary);
  Forget(state, temporary);
}

void RemoveAllTemporaries() {
  RunState& state = State();
  std::unique_lock<std::shared_mutex> gate(state.gate);
  std::lock_guard<std::mutex> lock(state.listMutex);
  for (const std::string& path : state.temporaries) RemoveFileQuietly(path);
  state.temporaries.clear();
}

void RemoveAllTemporariesForExit() {
  RunState& state = State();
  state.gate.lock();  // held until the process ends
  std::lock_guard<std::mutex> lock(state.listMutex);
  for (const std::string& path : state.temporaries) RemoveFileQuietly(path);
}

}  // namespace vesmar_cli
