// Writing the manifest. The output depends only on the manifest, so the same
// archive always unpacks to the same text.
#include <cstdio>
#include <cstring>

#include "pak/hex_text.h"
#include "pak/manifest_json.h"

namespace vesmar {
namespace {

// Builds the manifest text in one string, the helpers each appending to its end, with members in a
// fixed order. Separators are written by FormatPakManifest and not by the helpers, so an optional
// member brings its own comma and can be left out whole. The manifest must hold one file per
// entry, and names and extras, when not empty, must cover all the entries, because they are walked
// in step without a check.
void AppendString(std::string_view value, std::string& out) {
  out.push_back('"');
  for (char c : value) {
    // char may be signed; without the cast a UTF-8 byte such as 0xC3 could be negative and be
    // escaped as a control character.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

void AppendHexString(const std::uint8_t* bytes, std::size_t size, std::string& out) {
  out.push_back('"');
  AppendHex(bytes, size, out);
  out.push_back('"');
}

// The key is written unescaped, so it must hold no quote, backslash or control character.
void AppendMember(const char* key, std::string& out) {
  out += "\"";
  out += key;
  out += "\": ";
}

}  // namespace

std::string FormatPakManifest(const PakManifest& manifest) {
  const PakParts& parts = manifest.parts;
  const PakHeader header = PakPartsHeader(parts);
  std::string out = "{\n  ";
  AppendMember("format", out);
  AppendString(kPakManifestFormat, out);
  out += ",\n  ";
  AppendMember("version", out);
  out += std::to_string(kPakManifestVersion) + ",\n  ";
  AppendMember("blockSize", out);
  out += std::to_string(header.blockSize) + ",\n  ";
  AppendMember("header", out);
  AppendHexString(parts.header, kPakHeaderSize, out);
  out += ",\n  ";
  AppendMember("stretch", out);
  AppendHexString(parts.stretch.data(), parts.stretch.size(), out);
  out += ",\n  ";
  if (!parts.leadString.empty()) {
    AppendMember("leadString", out);
    // The stored string ends in a zero that the text leaves out and the reader adds again. The
    // test for empty keeps the subtraction from wrapping around.
    AppendHexString(parts.leadString.data(), parts.leadString.size() - 1, out);
    out += ",\n  ";
  }
  AppendMember("indexEnd", out);
  out += std::to_string(parts.indexEnd) + ",\n  ";
  AppendMember("fileSize", out);
  out += std::to_string(parts.fileSize) + ",\n  ";
  AppendMember("fillers", out);
  out += "[";
  for (std::size_t k = 0; k < manifest.fillers.size(); ++k) {
    const FillerRun& run = manifest.fillers[k];
    out += k == 0 ? "\n    {" : ",\n    {";
    AppendMember("at", out);
    out += std::to_string(run.at) + ", ";
    AppendMember("hex", out);
    AppendHexString(run.bytes.data(), run.bytes.size(), out);
    out += "}";
  }
  out += manifest.fillers.empty() ? "],\n  " : "\n  ],\n  ";
  AppendMember("entries", out);
  out += "[";
  const char* name = reinterpret_cast<const char*>(parts.names.data());
  for (std::size_t i = 0; i < parts.entries.size(); ++i) {
    const ManifestEntryFile& file = manifest.files[i];
    out += i == 0 ? "\n    {" : ",\n    {";
    AppendMember("file", out);
    AppendString(file.file, out);
    if (!parts.names.empty()) {
      // Names lie one behind another, each ended by a zero. For ab and c the first length is 2,
      // and stepping by 3 lands on the c.
      const std::size_t length = std::strlen(name);
      out += ", ";
      AppendMember("name", out);
      AppendHexString(reinterpret_cast<const std::uint8_t*>(name), length, out);
      name += length + 1;
    }
    out += ", ";
    AppendMember("blockOffset", out);
    out += std::to_string(parts.entries[i].blockOffset) + ", ";
    AppendMember("size", out);
    out += std::to_string(parts.entries[i].size);
    if (!parts.extras.empty()) {
      out += ", ";
      AppendMember("extra", out);
      AppendHexString(parts.extras.data() + i * kPakExtraRecordSize, kPakExtraRecordSize, out);
    }
    // Written only when set, since the reader takes the presence of this member as the flag.
    if (file.unwrapped) {
      out += ", ";
      AppendMember("wrapper", out);
      AppendHexString(file.wrapper, kOggPakHeadSize, out);
    }
    out += ", ";
    AppendMember("sha256", out);
    AppendHexString(file.sha256.data(), file.sha256.size(), out);
    out += "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace vesmar
