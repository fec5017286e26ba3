// Name decoding through the library's code page 932 codec and UTF-8 conversion.
#include "host/stored_names.h"

#include "names/name_codec.h"
#include "platform/utf_text.h"

namespace vesmar_cli {

std::string DecodedName(const std::string& rawName) {
  std::string text;
  // If the decoded name has no UTF-8 form, the stored bytes are returned as they are, so the
  // result may then not be UTF-8.
  if (!vesmar::Utf16ToUtf8(vesmar::DecodeEntryName(rawName), text)) return rawName;
  return text;
}

std::u16string WideNameOf(const std::string& rawName) {
  return vesmar::DecodeEntryName(rawName);
}

std::string StoredNameOfWide(const std::u16string& name) {
  std::string bytes;
  if (vesmar::EncodeEntryName(name, bytes)) return bytes;
  vesmar::Utf16ToUtf8(name, bytes);
  return bytes;
}

bool StoredNameOf(const std::string& text, std::string& rawName) {
  std::u16string wide;
  // Text that is not valid UTF-8 fails before the codec is tried; use `rawName` only after true.
  return vesmar::Utf8ToUtf16(text, wide) && vesmar::EncodeEntryName(wide, rawName);
}

}  // namespace vesmar_cli
