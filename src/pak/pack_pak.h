// Packing an unpacked archive: its manifest and entry files back into one
// archive, through the caller's sink. Files whose digest and size still match
// are unchanged and go back where they were; changed ones are rebuilt as
// RebuildPak rebuilds replacements. Nothing changed gives the original
// archive byte for byte.
#pragma once

#include <cstdint>

#include "pak/byte_sink.h"
#include "pak/pak_manifest.h"
#include "pak/pak_write_problem.h"
#include "platform/file.h"

namespace vesmar {

struct PackInput {
  void* context = nullptr;
  // Opens the entry file `fileName` of the unpacked folder for reading (the
  // library reads and closes it); kInvalidFile when it cannot be opened.
  FileHandle (*open)(void* context, const char* fileName) = nullptr;
};

struct PakPackSummary {
  std::uint64_t outputSize = 0;
  std::uint32_t changedEntries = 0;
};

// Reads every entry file once to learn which changed, plans and checks the
// archive (readable, within 4 GiB), then writes it. No byte reaches `output`
// before every check has passed.
bool PackPak(const PakManifest& manifest, const PackInput& input, const ByteSink& output,
             PakPackSummary& summary, PakWriteProblem& problem);

}  // namespace vesmar
