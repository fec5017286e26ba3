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

}  // namespace vesmar_cli
