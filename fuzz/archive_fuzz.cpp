// Fuzz target for archive bytes: the head check, the listing, lookups of
// listed and virtual names, and raw and converted extraction of listed
// entries. Entries per input are capped so one input stays cheap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kit/entry_positions.h"
#include "kit/little_endian.h"
#include "pak/pak_index.h"
#include "platform/file.h"
#include "plugin/exports.h"

namespace {

constexpr std::size_t kRecordSize = 428;
constexpr std::size_t kNameOffset = 224;
constexpr std::size_t kNameField = 200;
constexpr std::size_t kPositionOffset = 8;
constexpr std::size_t kHeadSize = 2048;
constexpr std::size_t kMaxEntries = 12;   // entries fetched raw per input
constexpr std::size_t kMaxConverted = 3;  // of them also converted (bitmaps cost)
constexpr std::uint32_t kMemoryOutput = 0x100;
constexpr std::uint32_t kPlaced = kit::kPlacedPosition;
constexpr std::uint32_t kUnplaced = kit::kUnplacedPosition;

// Header byte 8, which the loader does not interpret, picks the folder the
// archive lies in, so the title profiles (virtual names, rules) take part.
constexpr const char* kPaths[] = {"plain/fuzz.pak",   "charcg/fuzz.pak", "bgcg/fuzz.pak",
                                  "eventcg/fuzz.pak", "syscg/fuzz.pak",  "othcg/fuzz.pak"};

constexpr const char* kVirtualNames[] = {
    "#kuro.bmp4d",    "#siro.bmp4d",    "#tate_1.bmp4d",      "#tate_2.bmp4d",   "#tate_3.bmp4d",
    "#tate_1y.bmp4d", "#tate_2y.bmp4d", "#tate_3y.bmp4d",     "#d_002a.bmp4d",   "#r2_30.bmp4d",
    "#fly_04.bmp4d",  "#fly_05.bmp4d",  "#tt_tta_bg02.bmp4d", "#lb_bg001.bmp4d", "#cgkg24h2.bmp4d"};

void Fetch(const char* path, std::uint32_t position) {
  void* data = nullptr;
  GetFile(path, static_cast<std::int32_t>(position), &data, kMemoryOutput, nullptr, 0);
  fuzz::ReleaseHostBlock(data);
}

// Asks for `name` and fetches what the answer points at.
void LookUpAndFetch(const char* path, const std::string& name) {
  std::uint8_t record[kRecordSize];
  if (GetFileInfo(path, 0, name.c_str(), 0, record) == 0) {
    Fetch(path, kit::LoadU32(record + kPositionOffset));
  }
}

std::string WithSuffix(const std::string& name, const char* suffix) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

// Whether any entry of the archive declares a huge picture; conversions of
// such archives are skipped (see ClaimsLargePicture).
bool AnyLargePicture(const char* path, const std::uint8_t* data, std::size_t size) {
  vesmar::ScopedFile file(vesmar::OpenFileForRead(path));
  vesmar::PakIndex index;
  if (!file.IsOpen() || !vesmar::LoadPakIndex(file.Get(), index)) return false;
  for (std::uint32_t i = 0; i < vesmar::PakEntryCount(index); ++i) {
    const std::uint64_t offset = vesmar::PakEntryOffset(index, i);
    if (offset >= size) continue;
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(size - offset, vesmar::PakEntryAt(index, i).size));
    if (fuzz::ClaimsLargePicture(data + offset, length)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BlockBalance balance;
  static const std::string* paths = [] {
    auto* made = new std::string[std::size(kPaths)];
    for (std::size_t i = 0; i < std::size(kPaths); ++i) made[i] = fuzz::ScratchPath(kPaths[i]);
    return made;
  }();
  const char* path = paths[size > 8 ? data[8] % std::size(kPaths) : 0].c_str();

  std::vector<std::uint8_t> head(kHeadSize, 0);
  std::memcpy(head.data(), data, std::min(size, kHeadSize));
  IsSupported(path, reinterpret_cast<std::intptr_t>(head.data()));

  fuzz::WriteWholeFile(path, data, size);

  void* list = nullptr;
  std::vector<std::string> names;
  std::vector<std::uint32_t> positions;
  if (GetArchiveInfo(path, 0, 0, &list) == 0 && list != nullptr) {
    const auto* records = static_cast<const std::uint8_t*>(list);
    const std::size_t count = LocalSize(list) / kRecordSize;
    for (std::size_t i = 0; i < count && names.size() < kMaxEntries; ++i) {
      const std::uint8_t* record = records + i * kRecordSize;
      const char* name = reinterpret_cast<const char*>(record + kNameOffset);
      if (record[kNameOffset] == 0) break;  // the closing zero record
      names.emplace_back(name, strnlen(name, kNameField));
      positions.push_back(kit::LoadU32(record + kPositionOffset));
    }
  }
  fuzz::ReleaseHostBlock(list);

  const bool convert = !AnyLargePicture(path, data, size);
  for (std::size_t i = 0; i < names.size(); ++i) {
    LookUpAndFetch(path, names[i]);
    Fetch(path, positions[i]);
    if (convert && i < kMaxConverted) {
      LookUpAndFetch(path, WithSuffix(names[i], ".bmp4d"));
      LookUpAndFetch(path, WithSuffix(names[i], ".BMPA"));
      Fetch(path, positions[i] | kUnplaced);
    }
  }
  if (names.empty()) {
    // An archive that does not list may still load far enough for these.
    Fetch(path, 0);
    if (convert) {
      Fetch(path, kPlaced);
      LookUpAndFetch(path, "00001.bmp4d");
    }
  }
  if (convert) {
    for (const char* name : kVirtualNames) LookUpAndFetch(path, name);
  }
  return 0;
}
