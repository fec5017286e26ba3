// The manifest as JSON text, the form `unpack` leaves beside the entry files
// and `pack` reads back. One member per line for the archive, one line per
// entry; docs/manifest.md describes every member.
#pragma once

#include <string>
#include <string_view>

#include "pak/pak_manifest.h"
#include "pak/pak_write_problem.h"

namespace vesmar {

std::string FormatPakManifest(const PakManifest& manifest);

// Reads and checks a manifest (CheckPakManifest included). Unknown members
// are skipped, so later versions may add some; a newer version number is
// refused. On failure `manifest` is empty and `problem.at` points at the
// offending byte where there is one.
bool ParsePakManifest(std::string_view text, PakManifest& manifest, PakWriteProblem& problem);

}  // namespace vesmar
