// The two export families behind one set of calls. Records of the ANSI
// exports carry the stored name's bytes, which are decoded here; records of
// the Unicode exports carry the name the plug-in decoded, whose bytes are
// recovered with the same codec, so both give the host the same EntryRecord.
#include "plugin_calls.h"

#include <cstring>

#include "native_files.h"
#include "platform/utf_text.h"
#include "stored_names.h"
#include "utf8_paths.h"

namespace vesmar_cli {

namespace {

constexpr std::uint32_t kMemoryOutput = 0x100;  // GetFile: file input, memory output

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

const SusieWideChar* Wide(const std::u16string& text) {
  return reinterpret_cast<const SusieWideChar*>(text.c_str());
}

// The records of one listing block, up to the all-zero record that ends it.
std::int32_t DecodeList(const PluginBlock& list, std::size_t recordSize,
                        EntryRecord (*decode)(const std::uint8_t*),
                        std::vector<EntryRecord>& entries) {
  if (list.Empty()) return 8;
  const std::size_t size = list.Size();
  const std::uint8_t* bytes = list.Bytes();
  for (std::size_t offset = 0; offset + recordSize <= size; offset += recordSize) {
    if (AllZero(bytes + offset, recordSize)) return 0;
    EntryRecord entry = decode(bytes + offset);
    entry.listIndex = entries.size();
    entries.push_back(entry);
  }
  entries.clear();
  return 8;  // no closing record
}

}  // namespace

bool TargetOf(const PluginApi& api, const std::string& path, PluginTarget& target,
              std::string& error) {
  target = PluginTarget{};
  target.path = path;
  target.hasAnsi = AnsiPathOf(path, target.ansi);
  // The Unicode exports take any name that is text; a Linux path whose bytes
  // are not UTF-8 still goes by the ANSI ones, which take bytes.
  target.useWide = api.HasUnicodeExports() && vesmar::Utf8ToUtf16(path, target.wide);
  if (!target.useWide && !target.hasAnsi) {
    error = path + ": the name cannot be given to the plug-in in this system's code page";
    return false;
  }
  return true;
}

std::int32_t PluginIsSupported(const PluginApi& api, const PluginTarget& target,
                               const std::uint8_t* head) {
  // The head is passed by address, as hosts that read it themselves do.
  const auto address = reinterpret_cast<std::intptr_t>(head);
  if (target.useWide) return api.isSupportedW(Wide(target.wide), address);
  return api.isSupported(target.ansi.c_str(), address);
}

std::int32_t PluginListArchive(const PluginApi& api, const PluginTarget& target,
                               std::vector<EntryRecord>& entries) {
  entries.clear();
  PluginBlock list(api);
  if (target.useWide) {
    std::int32_t code = api.getArchiveInfoW(Wide(target.wide), 0, 0, list.Out());
    if (code != 0) return code;
    return DecodeList(list, kFileInfoRecordWSize, &DecodeFileInfoRecordW, entries);
  }
  std::int32_t code = api.getArchiveInfo(target.ansi.c_str(), 0, 0, list.Out());
  if (code != 0) return code;
  return DecodeList(list, kFileInfoRecordSize, &DecodeFileInfoRecord, entries);
}

std::int32_t PluginLookUp(const PluginApi& api, const PluginTarget& target,
                          const std::string& rawName, EntryRecord& entry) {
  entry = EntryRecord{};
  if (target.useWide) {
    alignas(8) std::uint8_t record[kFileInfoRecordWSize] = {};
    const std::u16string name = WideNameOf(rawName);
    std::int32_t code = api.getFileInfoW(Wide(target.wide), 0, Wide(name), 0, record);
    if (code == 0) entry = DecodeFileInfoRecordW(record);
    return code;
  }
  alignas(8) std::uint8_t record[kFileInfoRecordSize] = {};
  std::int32_t code = api.getFileInfo(target.ansi.c_str(), 0, rawName.c_str(), 0, record);
  if (code == 0) entry = DecodeFileInfoRecord(record);
  return code;
}

std::int32_t PluginGetFile(const PluginApi& api, const PluginTarget& target, std::uint32_t position,
                           PluginBlock& block) {
  // Passed as the int hosts keep it in; only its low 32 bits are read.
  const auto value = static_cast<std::int32_t>(position);
  if (target.useWide) {
    return api.getFileW(Wide(target.wide), value, block.Out(), kMemoryOutput, nullptr, 0);
  }
  return api.getFile(target.ansi.c_str(), value, block.Out(), kMemoryOutput, nullptr, 0);
}

std::int32_t PluginIsSupportedPicture(const PluginApi& api, const PluginTarget& target,
                                      const std::uint8_t* head) {
  // There is no Unicode twin; with the head given by address only the name's
  // extension matters, so a name the code page cannot hold goes as "x.EXT".
  std::string name = target.ansi;
  if (!target.hasAnsi) {
    std::string extension = TextOf(PathOf(target.path).extension());
    bool ascii = true;
    for (char c : extension) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    name.assign(1, 'x');
    if (ascii) name.append(extension);
  }
  return api.isSupportedPicture(name.c_str(), reinterpret_cast<std::intptr_t>(head));
}

std::int32_t PluginGetPicture(const PluginApi& api, const PluginTarget& target, PluginBlock& info,
                              PluginBlock& pixels) {
  if (target.useWide) {
    return api.getPictureW(Wide(target.wide), 0, 0, info.Out(), pixels.Out(), nullptr, 0);
  }
  return api.getPicture(target.ansi.c_str(), 0, 0, info.Out(), pixels.Out(), nullptr, 0);
}

}  // namespace vesmar_cli
