// The two export families behind one set of calls. Records of the ANSI
// exports carry the stored name's bytes, which are decoded here; records of
// the Unicode exports carry the name the plug-in decoded, whose bytes are
// recovered with the same codec, so both give the host the same EntryRecord.
#include "host/plugin_calls.h"

#include <cstring>

#include "host/stored_names.h"
#include "platform/utf_text.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

constexpr std::uint32_t kMemoryOutput = 0x100;  // GetFile: file input, memory output
constexpr std::int32_t kReasonUnits = 256;      // always holds a reason's whole text

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

const SusieWideChar* Wide(const std::u16string& text) {
  return reinterpret_cast<const SusieWideChar*>(text.c_str());
}

// The result of an export that returned `code`, on the thread that called
// it: a failure takes the reason the plug-in recorded (the Unicode text when
// it has both, else the ANSI one, whose name bytes are code page 932).
PluginResult ResultOf(const PluginApi& api, std::int32_t code) {
  PluginResult result;
  result.code = code;
  if (code == 0) return result;
  std::int32_t number = 0;
  std::string text;
  if (api.getLastFailureReasonW != nullptr) {
    SusieWideChar wide[kReasonUnits] = {};
    number = api.getLastFailureReasonW(wide, kReasonUnits);
    std::u16string units;
    for (std::int32_t i = 0; i < kReasonUnits && wide[i] != 0; ++i) {
      units.push_back(static_cast<char16_t>(wide[i]));
    }
    if (!vesmar::Utf16ToUtf8(units, text)) text.clear();
  } else if (api.getLastFailureReason != nullptr) {
    char ansi[kReasonUnits] = {};
    number = api.getLastFailureReason(ansi, kReasonUnits);
    ansi[kReasonUnits - 1] = 0;
    text = DecodedName(ansi);
  }
  // 0 ("no failure") after a failure code would explain nothing.
  if (number != 0 && !text.empty()) {
    result.reason = number;
    result.why = text;
  }
  return result;
}

// The records of one listing block, up to the all-zero record that ends it.
PluginResult DecodeList(const PluginBlock& list, std::size_t recordSize,
                        EntryRecord (*decode)(const std::uint8_t*),
                        std::vector<EntryRecord>& entries) {
  PluginResult unusable;
  if (list.Empty()) {
    unusable.why = "the plug-in reported success but handed over no listing";
    return unusable;
  }
  const std::size_t size = list.Size();
  const std::uint8_t* bytes = list.Bytes();
  for (std::size_t offset = 0; offset + recordSize <= size; offset += recordSize) {
    if (AllZero(bytes + offset, recordSize)) return PluginResult{};
    EntryRecord entry = decode(bytes + offset);
    entry.listIndex = entries.size();
    entries.push_back(entry);
  }
  entries.clear();
  unusable.why = "the plug-in's listing has no closing record";
  return unusable;
}

}  // namespace

std::string Explained(const PluginResult& result) {
  std::string text;
  if (!result.why.empty()) text.append(": ").append(result.why);
  text.append(" (").append(ResultCodeText(result.code)).append(")");
  return text;
}

bool TargetOf(const PluginApi& api, const std::string& path, PluginTarget& target,
              std::string& error) {
  target = PluginTarget{};
  target.path = path;
  target.hasAnsi = AnsiPathOf(path, target.ansi);
  // The Unicode exports take any name that is text; a Linux path whose bytes
  // are not UTF-8 still goes by the ANSI ones, which take bytes.
  target.useWide = api.HasUnicodeExports() && vesmar::Utf8ToUtf16(path, target.wide);
  if (!target.useWide && !target.hasAnsi) {
    error =
        ShownPath(path) + ": the name cannot be given to the plug-in in this system's code page";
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

PluginResult PluginListArchive(const PluginApi& api, const PluginTarget& target,
                               std::vector<EntryRecord>& entries) {
  entries.clear();
  PluginBlock list(api);
  if (target.useWide) {
    const PluginResult result =
        ResultOf(api, api.getArchiveInfoW(Wide(target.wide), 0, 0, list.Out()));
    if (result.Failed()) return result;
    return DecodeList(list, kFileInfoRecordWSize, &DecodeFileInfoRecordW, entries);
  }
  const PluginResult result =
      ResultOf(api, api.getArchiveInfo(target.ansi.c_str(), 0, 0, list.Out()));
  if (result.Failed()) return result;
  return DecodeList(list, kFileInfoRecordSize, &DecodeFileInfoRecord, entries);
}

PluginResult PluginLookUp(const PluginApi& api, const PluginTarget& target,
                          const std::string& rawName, EntryRecord& entry) {
  entry = EntryRecord{};
  if (target.useWide) {
    alignas(8) std::uint8_t record[kFileInfoRecordWSize] = {};
    const std::u16string name = WideNameOf(rawName);
    const PluginResult result =
        ResultOf(api, api.getFileInfoW(Wide(target.wide), 0, Wide(name), 0, record));
    if (!result.Failed()) entry = DecodeFileInfoRecordW(record);
    return result;
  }
  alignas(8) std::uint8_t record[kFileInfoRecordSize] = {};
  const PluginResult result =
      ResultOf(api, api.getFileInfo(target.ansi.c_str(), 0, rawName.c_str(), 0, record));
  if (!result.Failed()) entry = DecodeFileInfoRecord(record);
  return result;
}

PluginResult PluginGetFile(const PluginApi& api, const PluginTarget& target, std::uint32_t position,
                           PluginBlock& block) {
  // Passed as the int hosts keep it in; only its low 32 bits are read.
  const auto value = static_cast<std::int32_t>(position);
  PluginResult result = ResultOf(
      api, target.useWide
               ? api.getFileW(Wide(target.wide), value, block.Out(), kMemoryOutput, nullptr, 0)
               : api.getFile(target.ansi.c_str(), value, block.Out(), kMemoryOutput, nullptr, 0));
  if (!result.Failed() && block.Empty()) {
    result.why = "the plug-in reported success but handed over no data";
  }
  return result;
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

PluginResult PluginGetPicture(const PluginApi& api, const PluginTarget& target, PluginBlock& info,
                              PluginBlock& pixels) {
  PluginResult result = ResultOf(
      api, target.useWide
               ? api.getPictureW(Wide(target.wide), 0, 0, info.Out(), pixels.Out(), nullptr, 0)
               : api.getPicture(target.ansi.c_str(), 0, 0, info.Out(), pixels.Out(), nullptr, 0));
  if (!result.Failed() && (info.Empty() || pixels.Empty())) {
    result.why = "the plug-in reported success but handed over no picture";
  }
  return result;
}

}  // namespace vesmar_cli
