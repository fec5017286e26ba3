// Stored entry names are bytes (Shift-JIS, code page 932, where not ASCII);
// the host shows them, matches patterns on them and names files after them as
// UTF-8 text. The library's codec (names/) does both directions, so bytes that do
// not decode survive as private-use characters and come back unchanged.
#pragma once

#include <string>

namespace vesmar_cli {

// A stored name's bytes as UTF-8 text; never fails.
std::string DecodedName(const std::string& rawName);

// The inverse, for names typed by the user; false when a character has no code.
bool StoredNameOf(const std::string& text, std::string& rawName);

// The decoded UTF-16 name of the Unicode exports, and back. A name the codec
// cannot encode (never one the plug-in listed) keeps its UTF-8 bytes.
std::u16string WideNameOf(const std::string& rawName);
std::string StoredNameOfWide(const std::u16string& name);

}  // namespace vesmar_cli
