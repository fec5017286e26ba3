// A small Susie host: loads the plug-in by path, asks it about every file it is
// given, and writes every block it gets back plus a manifest of the calls, so
// that the Windows build under Wine and the Linux build can be compared byte
// for byte. It judges nothing itself; the comparison is the caller's job.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin_loader.h"

namespace {

constexpr std::size_t kRecordSize = 428;
constexpr std::size_t kNameOffset = 224;
constexpr std::size_t kNameSize = 200;
constexpr std::uint32_t kMemoryOutput = 0x100;
constexpr std::uint32_t kMemoryInput = 1;
// A host never sees this value from the plug-in; it tells "left as passed"
// apart from "set to null" after a failure.
void* const kUntouched = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x5A5A5A5A));

constexpr const char* kVirtualNames[] = {
    "#kuro.bmp4d",    "#siro.bmp4d",    "#tate_1.bmp4d",      "#tate_2.bmp4d",   "#tate_3.bmp4d",
    "#tate_1y.bmp4d", "#tate_2y.bmp4d", "#tate_3y.bmp4d",     "#d_002a.bmp4d",   "#r2_30.bmp4d",
    "#fly_04.bmp4d",  "#fly_05.bmp4d",  "#tt_tta_bg02.bmp4d", "#lb_bg001.bmp4d", "#cgkg24h2.bmp4d",
};

struct Dumper {
  host::SusiePlugin plugin;
  std::string outDir;
  std::FILE* manifest = nullptr;
  bool quiet = false;
  bool records = true;  // also save GetFileInfo records and try the virtual names
  int written = 0;
};

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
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

std::string LookupKey(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void Line(Dumper& d, const std::string& text) {
  std::fprintf(d.manifest, "%s\n", text.c_str());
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

// What a failed call left in the host's output pointer.
std::string PointerState(void* pointer) {
  if (pointer == kUntouched) return "untouched";
  return pointer == nullptr ? "null" : "block";
}

// Saves a block the plug-in handed over and releases it as a host does.
std::string TakeBlock(Dumper& d, std::int32_t result, void* block, const std::string& fileName) {
  if (result != 0 || block == kUntouched || block == nullptr) {
    if (block != kUntouched && block != nullptr) {
      // A failing call must never leave a block behind; report and release it.
      std::string state = "LEAKED-BLOCK";
      d.plugin.localFree(block);
      return state;
    }
    return PointerState(block);
  }
  std::size_t size = d.plugin.localSize(block);
  std::string saved = Save(d, fileName, block, size);
  d.plugin.localFree(block);
  return std::to_string(size) + "\t" + saved;
}

void DumpPluginInfo(Dumper& d) {
  struct Ask {
    std::int32_t index;
    std::int32_t length;
  };
  const Ask asks[] = {{-1, 64}, {0, 64}, {1, 64}, {2, 64}, {3, 64}, {4, 64}, {1, 5}, {3, 1}};
  for (const Ask& ask : asks) {
    char buffer[64];
    std::memset(buffer, '~', sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    std::int32_t result = d.plugin.getPluginInfo(ask.index, buffer, ask.length);
    Line(d, "info\t" + std::to_string(ask.index) + "\t" + std::to_string(ask.length) + "\t" +
                std::to_string(result) + "\t[" + std::string(buffer) + "]");
  }
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (!in) return bytes;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

void DumpSupport(Dumper& d, const std::string& file) {
  std::vector<std::uint8_t> head = ReadFileBytes(file, 2048);
  head.resize(2048, 0);
  std::intptr_t address = reinterpret_cast<std::intptr_t>(head.data());

  std::intptr_t handle = host::OpenReadHandle(file.c_str());
  std::int32_t byHandle = handle == -1 ? -99 : d.plugin.isSupported(file.c_str(), handle);
  host::CloseReadHandle(handle);
  handle = host::OpenReadHandle(file.c_str());
  std::int32_t pictureByHandle =
      handle == -1 ? -99 : d.plugin.isSupportedPicture(file.c_str(), handle);
  host::CloseReadHandle(handle);

  Line(d, "supported\t" + file +
              "\thead=" + std::to_string(d.plugin.isSupported(file.c_str(), address)) +
              "\thandle=" + std::to_string(byHandle));
  Line(d, "picture-supported\t" + file +
              "\thead=" + std::to_string(d.plugin.isSupportedPicture(file.c_str(), address)) +
              "\thandle=" + std::to_string(pictureByHandle));
}

std::string RecordName(const std::uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(record + kNameOffset);
  std::size_t length = 0;
  while (length < kNameSize && name[length] != 0) ++length;
  return std::string(name, length);
}

std::uint32_t RecordU32(const std::uint8_t* record, std::size_t offset) {
  return static_cast<std::uint32_t>(record[offset]) |
         static_cast<std::uint32_t>(record[offset + 1]) << 8 |
         static_cast<std::uint32_t>(record[offset + 2]) << 16 |
         static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

void DumpGetFile(Dumper& d, const std::string& file, const std::string& label,
                 std::uint32_t position, const std::string& outName) {
  void* block = kUntouched;
  std::int32_t result = d.plugin.getFile(file.c_str(), static_cast<std::int32_t>(position), &block,
                                         kMemoryOutput, nullptr, 0);
  Line(d, "get\t" + file + "\t" + label + "\t" + Hex(position) + "\t" + std::to_string(result) +
              "\t" + TakeBlock(d, result, block, outName));
}

// GetFileInfo for `name`; on success its record is saved and, when `extract`,
// the entry it points at is fetched.
void DumpFileInfo(Dumper& d, const std::string& file, const std::string& name,
                  const std::string& outStem, bool extract) {
  std::uint8_t record[kRecordSize + 4];
  std::memset(record, 0xA5, sizeof record);
  std::int32_t result = d.plugin.getFileInfo(file.c_str(), 0, name.c_str(), 0, record);
  std::string saved = d.records ? Save(d, outStem + ".rec", record, sizeof record) : "-";
  Line(d, "fileinfo\t" + file + "\t" + name + "\t" + std::to_string(result) + "\t" + saved);
  if (result == 0 && extract) {
    DumpGetFile(d, file, name, RecordU32(record, 8), outStem + ".bmp");
  }
}

// Large archives are sampled: the ends, and the entries around the 16-bit
// index boundary.
bool Selected(std::size_t index, std::size_t count) {
  if (count <= 1000) return true;
  return index < 3 || index + 3 >= count || (index >= 65533 && index <= 65538);
}

// The flag values the exports turn away, and what they leave in the host's
// pointers when they do.
void DumpRejectedFlags(Dumper& d, const std::string& file) {
  const std::uint32_t getFileFlags[] = {0, 0x101, 0x200, 0x100 | 0x10000};
  for (std::uint32_t flags : getFileFlags) {
    void* block = kUntouched;
    std::int32_t result = d.plugin.getFile(file.c_str(), 0, &block, flags, nullptr, 0);
    Line(d, "rejected\t" + file + "\tGetFile\t" + Hex(flags) + "\t" + std::to_string(result) +
                "\t" + TakeBlock(d, result, block, "-"));
  }
  void* list = kUntouched;
  std::int32_t result = d.plugin.getArchiveInfo(file.c_str(), 0, kMemoryInput, &list);
  Line(d, "rejected\t" + file + "\tGetArchiveInfo\t" + Hex(kMemoryInput) + "\t" +
              std::to_string(result) + "\t" + TakeBlock(d, result, list, "-"));
  std::uint8_t record[kRecordSize];
  std::memset(record, 0xA5, sizeof record);
  result = d.plugin.getFileInfo(file.c_str(), 0, "x", kMemoryInput, record);
  Line(d, "rejected\t" + file + "\tGetFileInfo\t" + Hex(kMemoryInput) + "\t" +
              std::to_string(result) + "\trecord " + (record[0] == 0xA5 ? "untouched" : "written"));
}

void DumpArchive(Dumper& d, const std::string& file) {
  const std::string stem = SafeName(BaseName(file));
  void* list = kUntouched;
  std::int32_t result = d.plugin.getArchiveInfo(file.c_str(), 0, 0, &list);
  if (result != 0 || list == nullptr || list == kUntouched) {
    Line(d,
         "list\t" + file + "\t" + std::to_string(result) + "\t" + TakeBlock(d, result, list, ""));
    return;
  }
  std::size_t size = d.plugin.localSize(list);
  std::vector<std::uint8_t> records(static_cast<std::uint8_t*>(list),
                                    static_cast<std::uint8_t*>(list) + size);
  Line(d, "list\t" + file + "\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, list, stem + ".list"));

  // Walk as a host does: up to the first record whose method begins with 0.
  std::size_t count = 0;
  while ((count + 1) * kRecordSize <= records.size() && records[count * kRecordSize] != 0) {
    ++count;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = records.data() + i * kRecordSize;
    if (!Selected(i, count)) continue;
    std::string name = RecordName(record);
    std::uint32_t position = RecordU32(record, 8);
    char number[24];
    std::snprintf(number, sizeof number, "%05zu", i);
    std::string outStem = stem + "." + number + "." + SafeName(name);
    Line(d, "entry\t" + file + "\t" + std::to_string(i) + "\t" + name + "\t" + Hex(position) +
                "\t" + std::to_string(RecordU32(record, 12)) + "\t" +
                std::to_string(RecordU32(record, 16)));
    DumpGetFile(d, file, name, position, outStem);
    if (d.records) DumpFileInfo(d, file, name, outStem + ".info", false);
    std::string key = LookupKey(name);
    DumpFileInfo(d, file, key + ".bmp4d", outStem + ".bmp4d", true);
    DumpFileInfo(d, file, key + ".bmpA", outStem + ".bmpA", true);
  }
  if (count > 1000 || !d.records) return;
  for (std::uint32_t n = 1; n <= 15; ++n) {
    const std::string name = kVirtualNames[n - 1];
    std::uint8_t record[kRecordSize + 4];
    std::memset(record, 0xA5, sizeof record);
    result = d.plugin.getFileInfo(file.c_str(), 0, name.c_str(), 0, record);
    std::string outStem = stem + ".virtual" + std::to_string(n);
    Line(d, "virtual-info\t" + file + "\t" + name + "\t" + std::to_string(result));
    if (result == 0) {
      Save(d, outStem + ".rec", record, sizeof record);
      DumpGetFile(d, file, name, RecordU32(record, 8), outStem + ".bmp");
    } else {
      // Asked directly by position, as a host holding a stored position would.
      DumpGetFile(d, file, name, n << 24, outStem + ".direct.bmp");
    }
  }
}

void DumpPicture(Dumper& d, const std::string& file) {
  const std::string stem = SafeName(BaseName(file));
  void* info = kUntouched;
  void* pixels = kUntouched;
  std::int32_t result = d.plugin.getPicture(file.c_str(), 0, 0, &info, &pixels, nullptr, 0);
  Line(d, "picture\t" + file + "\tfile\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, stem + ".pic.info") + "\t" +
              TakeBlock(d, result, pixels, stem + ".pic.pixels"));

  std::vector<std::uint8_t> bytes = ReadFileBytes(file, 64u << 20);
  // An offset at the end of the file leaves no image.
  info = kUntouched;
  pixels = kUntouched;
  result = d.plugin.getPicture(file.c_str(), static_cast<std::int32_t>(bytes.size()), 0, &info,
                               &pixels, nullptr, 0);
  Line(d, "picture\t" + file + "\tat-end\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, "-") + "\t" + TakeBlock(d, result, pixels, "-"));

  info = kUntouched;
  pixels = kUntouched;
  result = d.plugin.getPicture(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()), kMemoryInput, &info,
                               &pixels, nullptr, 0);
  Line(d, "picture\t" + file + "\tmemory\t" + std::to_string(result) + "\t" +
              TakeBlock(d, result, info, stem + ".mem.info") + "\t" +
              TakeBlock(d, result, pixels, stem + ".mem.pixels"));
}

int Usage() {
  std::fprintf(stderr,
               "usage: spi_dump --plugin PLUGIN --out DIR [-q] [--no-records] FILE...\n"
               "Loads PLUGIN, asks it about each FILE (archive and picture exports) and\n"
               "writes every returned block and DIR/manifest.txt. --no-records keeps\n"
               "only the extracted entries and pictures.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Dumper d;
  std::string pluginPath;
  std::vector<std::string> files;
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
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (pluginPath.empty() || d.outDir.empty() || files.empty()) return Usage();

  std::string error;
  if (!host::LoadSusiePlugin(pluginPath.c_str(), d.plugin, error)) {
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
  DumpPluginInfo(d);
  for (const std::string& file : files) {
    if (!d.quiet) std::printf("%s\n", file.c_str());
    DumpSupport(d, file);
    if (d.records) DumpRejectedFlags(d, file);
    DumpArchive(d, file);
    DumpPicture(d, file);
  }
  std::fclose(d.manifest);
  host::UnloadSusiePlugin(d.plugin);
  if (!d.quiet) std::printf("wrote %d files and %s\n", d.written, manifestPath.c_str());
  return 0;
}
