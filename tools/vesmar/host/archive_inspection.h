// What the host reads of an archive itself, with the library's own index
// loader and CZ header parser compiled in: each entry's first bytes (for the
// picture sizes of the listing and the memory each request may take) and the
// title the archive is recognised as. Why a request failed is the plug-in's
// to say (plugin_calls.h); its exports remain the only way entries are
// extracted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pak/pak_index.h"

namespace vesmar_cli {

inline constexpr std::size_t kHeadBytes = 36;  // base header, extension and tail of a CZ

struct EntryHead {
  std::uint64_t offset = 0;  // byte offset in the file
  std::uint32_t size = 0;    // stored size
  std::uint8_t bytes[kHeadBytes] = {};
  std::uint32_t length = 0;  // how many of `bytes` were read
  bool pastEnd = false;      // offset + size lies beyond the end of the file
};

struct ArchiveInspection {
  std::string path;
  std::uint64_t fileSize = 0;
  vesmar::PakIndex index;
  std::vector<EntryHead> heads;  // table order, as the plug-in lists entries
  std::int32_t profile = -1;     // title profile 0..2 the archive is recognised as, or -1
  std::string kind;              // "charcg", "bgcg", "eventcg" or "syscg" when recognised
};

// Loads the index and every entry's head. False when the file cannot be read
// or its index does not load.
bool InspectArchive(const std::string& path, ArchiveInspection& inspection);

// The CZ header fields a person asks for.
struct CzSummary {
  int format = 0;  // 0..4
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool hasExtension = false;
  int offsetX = 0, offsetY = 0;
  int cropWidth = 0, cropHeight = 0;
  int boundsWidth = 0, boundsHeight = 0;
  std::uint32_t headerLength = 0;
};

// From the first bytes of a CZ picture; false when they are not one, with the
// header reader's reason recorded for this thread (RecordedReasonText).
bool SummarizeCz(const std::uint8_t* bytes, std::size_t length, CzSummary& summary);

// One request whose memory is to be estimated.
struct RequestEstimate {
  std::ptrdiff_t entry = -1;   // table index of the stored entry; -1 for a virtual picture
  std::uint32_t position = 0;  // as GetFile is given it: conversion bits, virtual number
  bool picture = false;        // the block is a bitmap (a conversion)
  bool png = false;            // written as PNG
  std::uint64_t bytes = 0;     // out: the most the request holds at once
};

// Fills in `bytes` of every request: the larger of what the plug-in holds
// during GetFile (the index it loads, the entries it reads, bitmaps and decode
// buffers, from the library's own ComposeEntryMemory) and what the host holds
// while it writes the block (the bitmap and, for PNG, the encoder's buffers).
// Opens the archive once; when it cannot be read, a conversion is taken to
// need `unknown` bytes.
void EstimateRequests(const ArchiveInspection& inspection, std::uint64_t unknown,
                      std::vector<RequestEstimate>& requests);

// The reason the library's own readers recorded on this thread, its subject
// filled in, as UTF-8; for the checks the host runs itself.
std::string RecordedReasonText();

}  // namespace vesmar_cli
