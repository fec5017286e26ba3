// The archive writer driven the way a command drives it, for tests: rebuilt
// and packed archives gathered in memory, unpacked entries written as files
// into a folder and packed back from it, each result with its reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pak/byte_sink.h"
#include "pak/pack_pak.h"
#include "pak/pak_manifest.h"
#include "pak/rebuild_pak.h"
#include "pak/unpack_pak.h"

namespace kit {

// A sink appending to `bytes`; with `limit`, refusing any write past it.
struct MemorySink {
  std::vector<std::uint8_t> bytes;
  std::size_t limit = SIZE_MAX;
  std::size_t calls = 0;
  vesmar::ByteSink Sink();
};

struct Rebuilt {
  bool ok = false;
  vesmar::PakWriteProblem problem;
  vesmar::PakRebuildSummary summary;
  std::vector<std::uint8_t> bytes;
};

// RebuildPak of `archive` (written to a temporary file) with `replacements`
// given as (entry index, bytes).
Rebuilt RebuildBytes(
    const std::vector<std::uint8_t>& archive,
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& replacements);

struct Unpacked {
  bool ok = false;
  vesmar::PakWriteProblem problem;
  vesmar::PakManifest manifest;
  std::string manifestText;  // FormatPakManifest, also written as manifest.json
};

// UnpackPak of `archive` into the existing folder `dir`.
Unpacked UnpackInto(const std::vector<std::uint8_t>& archive, const std::string& dir);

struct Packed {
  bool ok = false;
  vesmar::PakWriteProblem problem;
  vesmar::PakPackSummary summary;
  std::vector<std::uint8_t> bytes;
};

// PackPak of `manifest` with the entry files of `dir`.
Packed PackFrom(const vesmar::PakManifest& manifest, const std::string& dir,
                std::size_t outputLimit = SIZE_MAX);
// The same from the manifest text, parsed first (a parse failure is reported as such).
Packed PackText(const std::string& manifestText, const std::string& dir);

// A PackInput opening files of `dir` (which must outlive it).
vesmar::PackInput InputFrom(const std::string& dir);

}  // namespace kit
