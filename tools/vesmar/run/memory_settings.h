// How the host's process allocator treats the large blocks every picture
// takes and gives back. The plug-in releases all it took on each call; the
// settings only decide whether the process keeps that memory mapped for the
// next call or returns it to the system and faults it in again. The memory
// budget asks for it back when keeping it would pass the budget.
#pragma once

namespace vesmar_cli {

// Called once, as the host starts and before any worker thread does.
void KeepFreedMemoryForReuse();

// Returns what the allocator keeps of freed blocks to the system, as far as it
// can; safe to call from any thread at any time.
void GiveFreedMemoryBack();

// Called by each worker thread of the run's last batch once no job is left
// for it: the memory kept for reuse goes back to the system now, on that
// thread's core and while others still work, instead of all at once, on one
// core, while the process exits. Later calls may fault in fresh pages again.
void ReturnFreedMemory();

}  // namespace vesmar_cli
