// Stopping a run cleanly when the user or the system asks (Linux: SIGINT,
// SIGTERM, SIGHUP, SIGXFSZ; Windows: Ctrl-C, Ctrl-Break, console close), and
// the registry of every temporary file the run has open, so that nothing is
// left behind however the run ends. Signals reach no object of the run, so
// this state is process-wide; interruption.cpp alone holds it.
#pragma once

#include <string>

#include "system/native_files.h"

namespace vesmar_cli {

// --- The stop request -------------------------------------------------------

// Starts watching for the signals or console events; call before any thread
// starts. The first one asks the run to stop (StopRequested); a second one
// removes the temporaries at once and ends the process. A signal that was
// ignored when vesmar started (nohup, a background job) stays ignored.
void WatchForInterruption();

// Set by a signal or console event, or by the file-size limit.
bool StopRequested();

// What stopped the run, for messages: "SIGINT", "Ctrl-C", ...; empty if nothing did.
std::string InterruptionName();

// Ends an interrupted run after its summary: on Linux SIGINT, SIGTERM and
// SIGHUP are raised again with their default action, so that the parent (a
// shell) sees the signal and reports 128 + its number; SIGXFSZ (whose default
// would dump core) exits with 128 + 25 = 153. On Windows the status is
// STATUS_CONTROL_C_EXIT (0xC000013A), what Windows reports for a program ended
// by Ctrl-C. Returns that status where the process is still alive.
int FinishInterrupted();

// On a write that failed with "File too large" (EFBIG): when the process's
// file-size limit caused it, the kernel sent this thread SIGXFSZ; the signal is
// taken and the run stops as on any other SIGXFSZ. Does nothing otherwise.
void StopIfFileSizeLimitHit();

// Used by the per-system watchers: the first cause wins. `cause` is the signal
// number (Linux) or the console event plus one (Windows); never 0.
void RequestStop(int cause);
int StopCause();  // 0 while running

// --- The temporary files of the run -----------------------------------------

// Creates a new temporary file (CreateNewFile) and records it, in one step
// that a forced exit cannot split. Refuses (Failed, `reason` says so) once a
// stop is requested.
CreateOutcome CreateTemporary(const std::string& path, NewFile& file, std::string& reason);

// Moves a closed temporary into place (MoveIntoPlace) and forgets it.
MoveOutcome CommitTemporary(const std::string& temporary, const std::string& to, bool replace,
                            std::string& reason);

// Removes a temporary and forgets it.
void DiscardTemporary(const std::string& temporary);

// Removes every temporary still recorded; the run's last cleanup.
void RemoveAllTemporaries();

// The forced exit: removes every temporary and never lets another be made
// or moved (the registry stays locked); the caller ends the process next.
void RemoveAllTemporariesForExit();

}  // namespace vesmar_cli
