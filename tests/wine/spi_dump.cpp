// A small Susie host: loads a plug-in by path, asks it about every file it is
// given, and writes every block it gets back plus a manifest of the calls, so
// that the Windows builds under Wine and the Linux build can be compared byte
// for byte. Records are written decoded field by field, since 32-bit and
// 64-bit hosts lay them out differently. It judges only what needs both
// families or both plug-ins at hand (the "mix" and "picture-info" lines); the
// comparison of the manifests is the caller's job.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include "host_text.h"
#include "plugin_loader.h"
#include "record_layout.h"

namespace {

using host::LongPtr;
using host::RecordLayout;
using host::WideChar;
using host::WideText;

constexpr std::uint32_t kMemoryOutput = 0x100;
constexpr std::uint32_t kMemoryInput = 1;
constexpr std::size_t kHeadSize = 2048;
// A host never sees this value from the plug-in; it tells "left as passed"
// apart from "set to null" after a failure.
void* const kUntouched = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x5A5A5A5A));

constexpr const char* kVirtualNames[] = {
    "#kuro.bmp4d",    "#siro.bmp4d",    "#tate_1.bmp4d",      "#tate_2.bmp4d",   "#tate_3.bmp4d",
    "#tate_1y.bmp4d", "#tate_2y.bmp4d", "#tate_3y.bmp4d",     "#d_002a.bmp4d",   "#r2_30.bmp4d",
    "#fly_04.bmp4d",  "#fly_05.bmp4d",  "#tt_tta_bg02.bmp4d", "#lb_bg001.bmp4d", "#cgkg24h2.bmp4d",
};

// One file argument in the forms the two families need.
struct FileArg {
  std::string shown;  // UTF-8, for the manifest
  std::string ansi;   // as the ANSI exports get it
  WideText wide;      // as the W exports get it
};

struct Dumper {
  host::SusiePlugin plugin;
  std::string outDir;
  std::FILE* manifest = nullptr;
  bool quiet = false;
  bool records = true;  // also save GetFileInfo records and try the virtual names
  bool wide = false;    // the W exports; the ANSI ones only for the mix checks
  int written = 0;
};

// Texts and records of one family.
template <typename Char>
struct Family;
template <>
struct Family<char> {
  static const host::Exports<char>& Of(const Dumper& d) { return d.plugin.ansi; }
  static const std::string& Path(const FileArg& f) { return f.ansi; }
  static std::string Text(const std::string& ascii) { return ascii; }
  static std::string Shown(const std::string& text) { return text; }
  static constexpr const RecordLayout& kRecord = host::kAnsiRecord;
};
template <>
struct Family<WideChar> {
  static const host::Exports<WideChar>& Of(const Dumper& d) { return d.plugin.wide; }
  static const WideText& Path(const FileArg& f) { return f.wide; }
  static WideText Text(const std::string& ascii) { return host::ToUtf16(ascii); }
  static std::string Shown(const WideText& text) { return host::ToUtf8(text); }
  static constexpr const RecordLayout& kRecord = host::kWideRecord;
};

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, value > 0xFFFFFFFFu ? "0x%016llx" : "0x%08llx",
                static_cast<unsigned long long>(value));
  return text;
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  char pair[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Entry names come from archives: keep only plain characters in file names,
// so none can reach outside the output directory.
std::string SafeName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-' || c == '#';
    safe += plain ? c : '_';
  }
  if (safe.empty() || safe[0] == '.') safe = "_" + safe;
  // Windows drops a trailing dot from file names ("zero." names "zero").
  if (safe.back() == '.') safe.back() = '_';
  return safe;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <typename Text>
Text LookupKey(const Text& name) {
  std::size_t dot = name.rfind('.');
  return dot == Text::npos ? name : name.substr(0, dot);
}

// The reason the plug-in gives for the thread's last failed call, in the
// family under test; empty when that call succeeded.
std::string LastFailureReason(const Dumper& d) {
  if (d.wide) {
    WideChar text[512] = {};
    const std::int32_t number = d.plugin.wide.getLastFailureReason(text, 512);
    return number == 0 ? std::string() : std::to_string(number) + "\t" + host::ToUtf8(text);
  }
  char text[512] = {};
  const std::int32_t number = d.plugin.ansi.getLastFailureReason(text, sizeof text);
  return number == 0 ? std::string() : std::to_string(number) + "\t" + text;
}

// One manifest line about the call just made, followed by the plug-in's
// reason when it failed, so every build must also fail for the same reason.
void Line(Dumper& d, const std::string& text) {
  std::fprintf(d.manifest, "%s\n", text.c_str());
  const std::string reason = LastFailureReason(d);
  if (!reason.empty()) std::fprintf(d.manifest, "reason\t%s\n", reason.c_str());
}

// Writes `size` bytes to the output directory; returns the file name or "-".
std::string Save(Dumper& d, const std::string& fileName, const void* data, std::size_t size) {
  std::string path = d.outDir + "/" + fileName;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "spi_dump: cannot write %s\n", path.c_str());
    std::exit(3);
  }
  bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !ok) {
    std::fprintf(stderr, "spi_dump: short write to %s\n", path.c_str());
    std::exit(3);
  }
  ++d.written;
  if (!d.quiet) std::printf("  %s (%zu bytes)\n", path.c_str(), size);
  return fileName;
}

std::string SaveText(Dumper& d, const std::string& fileName, const std::string& text) {
  return Save(d, fileName, text.data(), text.size());
}

// What a failed call left in the host's output pointer.
std::string PointerState(void* pointer) {
  if (pointer == kUntouched) return "untouched";
  return pointer == nullptr ? "null" : "block";
}

std::vector<std::uint8_t> BlockBytes(Dumper& d, void* block) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  return std::vector<std::uint8_t>(bytes, bytes + d.plugin.localSize(block));
}

// Saves a block the plug-in handed over and releases it as a host does.
std::string TakeBlock(Dumper& d, std::int32_t result, void* block, const std::string& fileName,
                      std::vector<std::uint8_t>* kept = nullptr) {
  if (result != 0 || block == kUntouched || block == nullptr) {
    if (block != kUntouched && block != nullptr) {
      // A failing call must never leave a block behind; report and release it.
      d.plugin.localFree(block);
      return "LEAKED-BLOCK";
    }
    return PointerState(block);
  }
  std::vector<std::uint8_t> bytes = BlockBytes(d, block);
  d.plugin.localFree(block);
  if (kept != nullptr) *kept = bytes;
  if (fileName == "-") return std::to_string(bytes.size());
  return std::to_string(bytes.size()) + "\t" + Save(d, fileName, bytes.data(), bytes.size());
}

// ---- records, decoded by the host's layouts ----

struct Record {
  std::string method;  // 8 bytes as hex
  std::uint64_t position = 0, packedSize = 0, unpackedSize = 0;
  std::string name;  // UTF-8 (W) or the bytes (ANSI)
  std::string text;  // every field, for the manifest and the saved files
};

template <typename Char>
Record DecodeRecord(const std::uint8_t* bytes) {
  const RecordLayout& l = Family<Char>::kRecord;
  Record r;
  r.method = HexBytes(bytes, 8);
  r.position = host::LoadLe(bytes + 8, l.fieldWidth);
  r.packedSize = host::LoadLe(bytes + 8 + l.fieldWidth, l.fieldWidth);
  r.unpackedSize = host::LoadLe(bytes + 8 + 2 * l.fieldWidth, l.fieldWidth);
  const std::uint64_t timestamp = host::LoadLe(bytes + l.timestampAt, l.timestampWidth);
  const std::size_t fieldBytes = host::kTextChars * l.charSize;
  // The name ends at its terminator, or at the end of the field (where the
  // zero crc after it ends an ANSI name of exactly 200 bytes).
  std::basic_string<Char> name;
  std::size_t chars = 0;
  for (; chars < host::kTextChars; ++chars) {
    Char c{};
    std::memcpy(&c, bytes + l.fileNameAt + chars * l.charSize, l.charSize);
    if (c == 0) break;
    name += c;
  }
  r.name = Family<Char>::Shown(name);
  const std::size_t usedBytes = std::min(fieldBytes, (chars + 1) * l.charSize);
  const std::uint8_t* tail = bytes + l.fileNameAt + usedBytes;
  const std::size_t tailBytes = fieldBytes - usedBytes;
  r.text = "method=" + r.method + " position=" + Hex(r.position) +
           " packed=" + std::to_string(r.packedSize) +
           " unpacked=" + std::to_string(r.unpackedSize) + " time=" + std::to_string(timestamp) +
           " path=" + (AllZero(bytes + l.pathAt, fieldBytes) ? "empty" : "SET") + " name=[" +
           r.name + "] tail=" + (AllZero(tail, tailBytes) ? "zero" : HexBytes(tail, tailBytes)) +
           " crc=" + std::to_string(host::LoadLe(bytes + l.crcAt, 4)) +
           " padding=" + (AllZero(bytes + l.paddingAt, l.size - l.paddingAt) ? "zero" : "SET");
  return r;
}

// ---- calls ----

template <typename Char>
void DumpPluginInfo(Dumper& d) {
  struct Ask {
    std::int32_t index;
    std::int32_t length;
  };
  const Ask asks[] = {{-1, 64}, {0, 64}, {1, 64}, {2, 64}, {3, 64}, {4, 64}, {1, 5}, {3, 1}};
  for (const Ask& ask : asks) {
    Char buffer[64];
    for (Char& c : buffer) c = '~';
    buffer[63] = 0;
    std::int32_t result = Family<Char>::Of(d).getPluginInfo(ask.index, buffer, ask.length);
    Line(d, "info\t" + std::to_string(ask.index) + "\t" + std::to_string(ask.length) + "\t" +
                std::to_string(result) + "\t[" +
                Family<Char>::Shown(std::basic_string<Char>(buffer)) + "]");
  }
}

// The file's bytes, opened by its UTF-16 name on Windows (the ANSI code page
// may not hold it) and by its UTF-8 name on Linux.
std::vector<std::uint8_t> FileBytes(const FileArg& file, std::size_t limit) {
#if defined(_WIN32)
  std::vector<std::uint8_t> bytes;
  std::FILE* in = ::_wfopen(reinterpret_cast<const wchar_t*>(file.wide.c_str()), L"rb");
  if (in == nullptr) return bytes;
  std::uint8_t chunk[65536];
  std::size_t got = 0;
  while (bytes.size() < limit && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(in);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
#else
  std::ifstream in(file.ansi, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (!in) return bytes;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
#endif
}

// IsSupported-style export `isSupported` with the head at an ordinary
// address, at an address above 4 GiB (64-bit hosts) and behind a handle.
template <typename Char, typename Fn>
std::string Support(const FileArg& file, Fn isSupported) {
  const auto& path = Family<Char>::Path(file);
  std::vector<std::uint8_t> head = FileBytes(file, kHeadSize);
  head.resize(kHeadSize, 0);
  const std::int32_t byAddress =
      isSupported(path.c_str(), reinterpret_cast<std::intptr_t>(head.data()));

  void* high = host::AllocateHigh(kHeadSize);
  if (high == nullptr) {
    std::fprintf(stderr, "spi_dump: cannot allocate a head block\n");
    std::exit(3);
  }
  if (sizeof(void*) == 8 &&
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(high)) >> 32 == 0) {
    std::fprintf(stderr, "spi_dump: the head block is not above 4 GiB\n");
    std::exit(3);
  }
  std::memcpy(high, head.data(), kHeadSize);
  const std::int32_t byHigh = isSupported(path.c_str(), reinterpret_cast<std::intptr_t>(high));
  host::FreeHigh(high, kHeadSize);

  std::intptr_t handle = host::OpenReadHandleW(file.wide.c_str());
  const std::int32_t byHandle = handle == -1 ? -99 : isSupported(path.c_str(), handle);
  host::CloseReadHandle(handle);
  return "\thead=" + std::to_string(byAddress) + "\thigh=" + std::to_string(byHigh) +
         "\thandle=" + std::to_string(byHandle);
}

template <typename Char>
void DumpSupport(Dumper& d, const FileArg& file) {
  const auto& x = Family<Char>::Of(d);
  Line(d, "supported\t" + file.shown + Support<Char>(file, x.isSupported));
  if (x.isSupportedPicture != nullptr) {
    Line(d, "picture-supported\t" + file.shown + Support<Char>(file, x.isSupportedPicture));
  }
}

// GetFile as a host calls it. A 64-bit host also passes the position back
// with all of its upper 32 bits set, as `(int)position` arrives for a
// negative int: the plug-in reads only the low 32 bits, so the bytes must be
// the same (the line says so, in every build).
template <typename Char>
void DumpGetFile(Dumper& d, const FileArg& file, const std::string& label, std::uint64_t position,
                 const std::string& outName) {
  const auto& x = Family<Char>::Of(d);
  const auto& path = Family<Char>::Path(file);
  void* block = kUntouched;
  std::int32_t result =
      x.getFile(path.c_str(), static_cast<LongPtr>(position), &block, kMemoryOutput, nullptr, 0);
  std::vector<std::uint8_t> bytes;
  std::string taken = TakeBlock(d, result, block, outName, &bytes);

  LongPtr extended = static_cast<LongPtr>(position);
  if constexpr (sizeof(LongPtr) == 8) extended |= static_cast<LongPtr>(~std::uint64_t{0} << 32);
  block = kUntouched;
  std::int32_t again = x.getFile(path.c_str(), extended, &block, kMemoryOutput, nullptr, 0);
  std::vector<std::uint8_t> bytesAgain;
  TakeBlock(d, again, block, "-", &bytesAgain);
  const bool same = again == result && bytesAgain == bytes;
  Line(d, "get\t" + file.shown + "\t" + label + "\t" + Hex(position) + "\t" +
              std::to_string(result) + "\t" + taken +
              (same ? "" : "\tHIGH-BITS-CHANGE-THE-RESULT"));
}

// GetFileInfo for `name`; on success its record is saved and, when `extract`,
// the entry it points at is fetched.
template <typename Char>
std::int32_t DumpFileInfo(Dumper& d, const FileArg& file, const std::basic_string<Char>& name,
                          const std::string& outStem, bool extract, Record* out = nullptr,
                          bool announce = true) {
  const RecordLayout& l = Family<Char>::kRecord;
  std::vector<std::uint8_t> record(l.size + 4, 0xA5);
  std::int32_t result = Family<Char>::Of(d).getFileInfo(Family<Char>::Path(file).c_str(), 0,
                                                        name.c_str(), 0, record.data());
  Record decoded = DecodeRecord<Char>(record.data());
  const std::string after = HexBytes(record.data() + l.size, 4);
  if (out != nullptr) *out = decoded;
  if (!announce) return result;
  std::string saved =
      d.records ? SaveText(d, outStem + ".rec", decoded.text + " after=" + after + "\n") : "-";
  Line(d, "fileinfo\t" + file.shown + "\t" + Family<Char>::Shown(name) + "\t" +
              std::to_string(result) + "\t" + saved);
  if (result == 0 && extract) {
    DumpGetFile<Char>(d, file, Family<Char>::Shown(name), decoded.position, outStem + ".bmp");
  }
  return result;
}

// Large archives are sampled: the ends, and the entries around the 16-bit
// index boundary.
bool Selected(std::size_t index, std::size_t count) {
  if (count <= 1000) return true;
  return index < 3 || index + 3 >= count || (index >= 65533 && index <= 65538);
}

// The flag values the exports turn away, and what they leave in the host's
// pointers when they do.
template <typename Char>
void DumpRejectedFlags(Dumper& d, const FileArg& file) {
  const auto& x = Family<Char>::Of(d);
  const auto& path = Family<Char>::Path(file);
  const std::uint32_t getFileFlags[] = {0, 0x101, 0x200, 0x100 | 0x10000};
  for (std::uint32_t flags : getFileFlags) {
    void* block = kUntouched;
    std::int32_t result = x.getFile(path.c_str(), 0, &block, flags, nullptr, 0);
    Line(d, "rejected\t" + file.shown + "\tGetFile\t" + Hex(flags) + "\t" + std::to_string(result) +
                "\t" + TakeBlock(d, result, block, "-"));
  }
  void* list = kUntouched;
  std::int32_t result = x.getArchiveInfo(path.c_str(), 0, kMemoryInput, &list);
  Line(d, "rejected\t" + file.shown + "\tGetArchiveInfo\t" + Hex(kMemoryInput) + "\t" +
              std::to_string(result) + "\t" + TakeBlock(d, result, list, "-"));
  std::vector<std::uint8_t> record(Family<Char>::kRecord.size, 0xA5);
  const auto name = Family<Char>::Text("x");
  result = x.getFileInfo(path.c_str(), 0, name.c_str(), kMemoryInput, record.data());
  Line(d, "rejected\t" + file.shown + "\tGetFileInfo\t" + Hex(kMemoryInput) + "\t" +
              std::to_string(result) + "\trecord " + (record[0] == 0xA5 ? "untouched" : "written"));
}

// The listing as records, or empty with the line written on failure.
template <typename Char>
bool List(Dumper& d, const FileArg& file, const std::string& listName, std::vector<Record>& records,
          std::vector<std::basic_string<Char>>* names) {
  const RecordLayout& l = Family<Char>::kRecord;
  void* list = kUntouched;
  std::int32_t result =
      Family<Char>::Of(d).getArchiveInfo(Family<Char>::Path(file).c_str(), 0, 0, &list);
  std::vector<std::uint8_t> bytes;
  std::string taken = TakeBlock(d, result, list, "-", &bytes);
  if (result != 0 || bytes.empty()) {
    if (!listName.empty()) {
      Line(d, "list\t" + file.shown + "\t" + std::to_string(result) + "\t" + taken);
    }
    return false;
  }
  // Walk as a host does: up to the first record whose method begins with 0.
  std::string text;
  std::size_t count = 0;
  for (; (count + 1) * l.size <= bytes.size(); ++count) {
    const std::uint8_t* at = bytes.data() + count * l.size;
    Record r = DecodeRecord<Char>(at);
    text += r.text + "\n";
    if (at[0] == 0) break;
    if (names != nullptr) {
      std::basic_string<Char> name;
      for (std::size_t i = 0; i < host::kTextChars; ++i) {
        Char c{};
        std::memcpy(&c, at + l.fileNameAt + i * l.charSize, l.charSize);
        if (c == 0) break;
        name += c;
      }
      names->push_back(name);
    }
    records.push_back(r);
  }
  // The block's size in records of the host's own layout.
  text += "records=" + std::to_string(count + 1) +
          " remainder=" + std::to_string(bytes.size() - (count + 1) * l.size) + "\n";
  if (!listName.empty()) {
    Line(d, "list\t" + file.shown + "\t0\t" + SaveText(d, listName, text));
  }
  return true;
}

// With both families at hand (W mode): the ANSI listing carries the same
// positions, sizes and methods entry for entry, every W name finds its own
// entry through GetFileInfoW, and the W GetFile of each ANSI position returns
// the bytes of the ANSI GetFile.
void DumpMix(Dumper& d, const FileArg& file, const std::vector<Record>& wide,
             const std::vector<WideText>& wideNames) {
  // A path beyond ASCII may not exist in the ANSI code page at all.
  for (char c : file.shown) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      Line(d, "mix\t" + file.shown + "\tunicode-path");
      return;
    }
  }
  std::vector<Record> ansi;
  if (!List<char>(d, file, "", ansi, nullptr)) {
    Line(d, "mix\t" + file.shown + "\tANSI-LISTING-FAILED");
    return;
  }
  std::string listing = ansi.size() == wide.size() ? "same" : "COUNTS-DIFFER";
  for (std::size_t i = 0; i < ansi.size() && i < wide.size(); ++i) {
    if (ansi[i].method != wide[i].method || ansi[i].position != wide[i].position ||
        ansi[i].packedSize != wide[i].packedSize || ansi[i].unpackedSize != wide[i].unpackedSize) {
      listing = "DIFFERS-AT-" + std::to_string(i);
      break;
    }
  }
  Line(d, "mix\t" + file.shown + "\tlistings\t" + listing);

  std::string found = "all-found";
  std::string bytes = "same";
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (!Selected(i, wide.size())) continue;
    std::vector<std::uint8_t> record(host::kWideRecord.size, 0);
    std::int32_t result =
        d.plugin.wide.getFileInfo(file.wide.c_str(), 0, wideNames[i].c_str(), 0, record.data());
    // Shadowed names (two entries, one name) find the first; positions agree.
    if (result != 0 || DecodeRecord<WideChar>(record.data()).position != wide[i].position) {
      // A later duplicate resolves to an earlier entry of the same name.
      bool earlier = false;
      for (std::size_t j = 0; j < i; ++j) earlier = earlier || wideNames[j] == wideNames[i];
      if (result != 0 || !earlier) {
        found = "MISSING-" + std::to_string(i) + "-" + host::ToUtf8(wideNames[i]);
      }
    }
    void* a = kUntouched;
    void* w = kUntouched;
    std::int32_t ra = d.plugin.ansi.getFile(
        file.ansi.c_str(), static_cast<LongPtr>(ansi[i].position), &a, kMemoryOutput, nullptr, 0);
    std::int32_t rw = d.plugin.wide.getFile(
        file.wide.c_str(), static_cast<LongPtr>(ansi[i].position), &w, kMemoryOutput, nullptr, 0);
    std::vector<std::uint8_t> ba, bw;
    TakeBlock(d, ra, a, "-", &ba);
    TakeBlock(d, rw, w, "-", &bw);
    if (ra != rw || ba != bw) bytes = "DIFFER-AT-" + std::to_string(i);
  }
  Line(d, "mix\t" + file.shown + "\tnames\t" + found);
  Line(d, "mix\t" + file.shown + "\tgetfile\t" + bytes);
}

template <typename Char>
void DumpArchive(Dumper& d, const FileArg& file) {
  const std::string stem = SafeName(BaseName(file.shown));
  std::vector<Record> records;
  std::vector<std::basic_string<Char>> names;
  if (!List<Char>(d, file, stem + ".list", records, &names)) return;
  if constexpr (!std::is_same_v<Char, char>) {
    if (d.records) DumpMix(d, file, records, names);
  }

  const std::size_t count = records.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!Selected(i, count)) continue;
    const Record& r = records[i];
    char number[24];
    std::snprintf(number, sizeof number, "%05zu", i);
    std::string outStem = stem + "." + number + "." + SafeName(r.name);
    Line(d, "entry\t" + file.shown + "\t" + std::to_string(i) + "\t" + r.name + "\t" +
                Hex(r.position) + "\t" + std::to_string(r.packedSize) + "\t" +
                std::to_string(r.unpackedSize));
    DumpGetFile<Char>(d, file, r.name, r.position, outStem);
    if (d.records) DumpFileInfo<Char>(d, file, names[i], outStem + ".info", false);
    const auto key = LookupKey(names[i]);
    DumpFileInfo<Char>(d, file, key + Family<Char>::Text(".bmp4d"), outStem + ".bmp4d", true);
    DumpFileInfo<Char>(d, file, key + Family<Char>::Text(".bmpA"), outStem + ".bmpA", true);
  }
  if (count > 1000 || !d.records) return;
  for (std::uint32_t n = 1; n <= 15; ++n) {
    const std::string name = kVirtualNames[n - 1];
    const std::string outStem = stem + ".virtual" + std::to_string(n);
    Record r;
    std::int32_t result =
        DumpFileInfo<Char>(d, file, Family<Char>::Text(name), outStem, false, &r, false);
    Line(d, "virtual-info\t" + file.shown + "\t" + name + "\t" + std::to_string(result));
    if (result == 0) {
      SaveText(d, outStem + ".rec", r.text + "\n");
      DumpGetFile<Char>(d, file, name, r.position, outStem + ".bmp");
    } else {
      // Asked directly by position, as a host holding a stored position would.
      DumpGetFile<Char>(d, file, name, std::uint64_t{n} << 24, outStem + ".direct.bmp");
    }
  }
}

// The picture-information record, decoded field by field.
std::string DecodePictureInfo(const std::uint8_t* p) {
  const auto s32 = [p](std::size_t at) {
    return std::to_string(static_cast<std::int32_t>(host::LoadLe(p + at, 4)));
  };
  const auto u16 = [p](std::size_t at) { return std::to_string(host::LoadLe(p + at, 2)); };
  return "left=" + s32(0) + " top=" + s32(4) + " width=" + s32(8) + " height=" + s32(12) +
         " density=" + u16(16) + "x" + u16(18) + " depth=" + u16(20) + " textinfo=" +
         (AllZero(p + host::kPictureInfoHandleAt, host::kPictureInfoHandleWidth) ? "null" : "SET") +
         " padding=" + (AllZero(p + 22, host::kPictureInfoHandleAt - 22) ? "zero" : "SET") +
         " after=" + HexBytes(p + host::kPictureInfoSize, 4);
}

// GetPictureInfo from the file and from memory, checked against the bitmap
// GetPicture returned for the same file; GetPreview, which is not offered.
template <typename Char>
void DumpPictureInfo(Dumper& d, const FileArg& file, const std::vector<std::uint8_t>& bitmapInfo) {
  const auto& x = Family<Char>::Of(d);
  std::vector<std::uint8_t> info(host::kPictureInfoSize + 4, 0xA5);
  std::int32_t result = x.getPictureInfo(Family<Char>::Path(file).c_str(), 0, 0, info.data());
  std::string text = "picture-info\t" + file.shown + "\tfile\t" + std::to_string(result);
  if (result == 0) {
    const std::uint8_t* p = info.data();
    // BITMAPINFOHEADER: width @4, height @8, bit count @14. A header GetPicture
    // cannot decode (CZ2) still has its size told.
    const bool matches = bitmapInfo.size() >= 40 &&
                         host::LoadLe(p + 8, 4) == host::LoadLe(bitmapInfo.data() + 4, 4) &&
                         host::LoadLe(p + 12, 4) == host::LoadLe(bitmapInfo.data() + 8, 4) &&
                         host::LoadLe(p + 20, 2) == host::LoadLe(bitmapInfo.data() + 14, 2);
    text += "\t" + DecodePictureInfo(p) +
            (bitmapInfo.empty() ? "\tno-bitmap"
                                : (matches ? "\tmatches-bitmap" : "\tDIFFERS-FROM-BITMAP"));
  }
  Line(d, text);

  std::vector<std::uint8_t> bytes = FileBytes(file, 64u << 20);
  std::fill(info.begin(), info.end(), 0xA5);
  const Char* address = reinterpret_cast<const Char*>(bytes.data());
  result = x.getPictureInfo(address, static_cast<LongPtr>(bytes.size()), kMemoryInput, info.data());
  Line(d, "picture-info\t" + file.shown + "\tmemory\t" + std::to_string(result) +
              (result == 0 ? "\t" + DecodePictureInfo(info.data()) : ""));

  void* a = kUntouched;
  void* b = kUntouched;
  result = x.getPreview(Family<Char>::Path(file).c_str(), 0, 0, &a, &b, nullptr, 0);
  Line(d, "preview\t" + file.shown + "\t" + std::to_string(result) + "\t" + PointerState(a) + "\t" +
              PointerState(b));
}

template <typename Char>
void DumpPicture(Dumper& d, const FileArg& file) {
  const auto& x = Family<Char>::Of(d);
  const auto& path = Family<Char>::Path(file);
  const std::string stem = SafeName(BaseName(file.shown));
  void* info = kUntouched;
  void* pixels = kUntouched;
  std::int32_t result = x.getPicture(path.c_str(), 0, 0, &info, &pixels, nullptr, 0);
  std::vector<std::uint8_t> bitmapInfo;
  Line(d, "picture\t" + file.shown + "\tfile\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, stem + ".pic.info", &bitmapInfo) + "\t" +
              TakeBlock(d, result, pixels, stem + ".pic.pixels"));

  std::vector<std::uint8_t> bytes = FileBytes(file, 64u << 20);
  // An offset at the end of the file leaves no image.
  info = kUntouched;
  pixels = kUntouched;
  result =
      x.getPicture(path.c_str(), static_cast<LongPtr>(bytes.size()), 0, &info, &pixels, nullptr, 0);
  Line(d, "picture\t" + file.shown + "\tat-end\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, "-") + "\t" + TakeBlock(d, result, pixels, "-"));

  info = kUntouched;
  pixels = kUntouched;
  result =
      x.getPicture(reinterpret_cast<const Char*>(bytes.data()), static_cast<LongPtr>(bytes.size()),
                   kMemoryInput, &info, &pixels, nullptr, 0);
  Line(d, "picture\t" + file.shown + "\tmemory\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, stem + ".mem.info") + "\t" +
              TakeBlock(d, result, pixels, stem + ".mem.pixels"));

  if (x.getPictureInfo != nullptr) DumpPictureInfo<Char>(d, file, bitmapInfo);
}

template <typename Char>
void DumpFile(Dumper& d, const FileArg& file, host::PluginKind kind) {
  DumpSupport<Char>(d, file);
  if (kind == host::PluginKind::Archive) {
    if (d.records) DumpRejectedFlags<Char>(d, file);
    DumpArchive<Char>(d, file);
  }
  DumpPicture<Char>(d, file);
}

int Usage() {
  std::fprintf(stderr,
               "usage: spi_dump --plugin PLUGIN --out DIR [--picture] [--wide] [-q]\n"
               "                [--no-records] FILE...\n"
               "Loads PLUGIN (an archive plug-in, or with --picture a picture plug-in),\n"
               "asks it about each FILE through its ANSI exports (--wide: its W exports)\n"
               "and writes every returned block and DIR/manifest.txt. --no-records keeps\n"
               "only the extracted entries and pictures.\n");
  return 2;
}

// The command line in the forms the families need: on Windows the W exports
// get the UTF-16 command line, which holds names the ANSI code page cannot.
std::vector<FileArg> FileArgs(char** argv, const std::vector<int>& at) {
  std::vector<FileArg> files;
#if defined(_WIN32)
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i : at) {
    FileArg f;
    f.ansi = argv[i];
    if (wide != nullptr && i < count) f.wide = reinterpret_cast<const WideChar*>(wide[i]);
    f.shown = host::ToUtf8(f.wide);
    files.push_back(f);
  }
  ::LocalFree(wide);
#else
  for (int i : at) files.push_back(FileArg{argv[i], argv[i], host::ToUtf16(argv[i])});
#endif
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  Dumper d;
  std::string pluginPath;
  host::PluginKind kind = host::PluginKind::Archive;
  std::vector<int> fileAt;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc) {
      pluginPath = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      d.outDir = argv[++i];
    } else if (arg == "-q") {
      d.quiet = true;
    } else if (arg == "--no-records") {
      d.records = false;
    } else if (arg == "--wide") {
      d.wide = true;
    } else if (arg == "--picture") {
      kind = host::PluginKind::Picture;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      fileAt.push_back(i);
    }
  }
  if (pluginPath.empty() || d.outDir.empty() || fileAt.empty()) return Usage();
  const std::vector<FileArg> files = FileArgs(argv, fileAt);

  std::string error;
  if (!host::LoadSusiePlugin(pluginPath.c_str(), kind, d.wide, d.plugin, error)) {
    std::fprintf(stderr, "spi_dump: %s\n", error.c_str());
    return 1;
  }
  std::string manifestPath = d.outDir + "/manifest.txt";
  d.manifest = std::fopen(manifestPath.c_str(), "wb");
  if (d.manifest == nullptr) {
    std::fprintf(stderr, "spi_dump: cannot write %s (does the directory exist?)\n",
                 manifestPath.c_str());
    return 1;
  }
  if (d.wide) {
    DumpPluginInfo<WideChar>(d);
  } else {
    DumpPluginInfo<char>(d);
  }
  for (const FileArg& file : files) {
    if (!d.quiet) std::printf("%s\n", file.shown.c_str());
    if (d.wide) {
      DumpFile<WideChar>(d, file, kind);
    } else {
      DumpFile<char>(d, file, kind);
    }
  }
  std::fclose(d.manifest);
  host::UnloadSusiePlugin(d.plugin);
  if (!d.quiet) std::printf("wrote %d files and %s\n", d.written, manifestPath.c_str());
  return 0;
}
