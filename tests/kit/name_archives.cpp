// The stored names are Shift-JIS (code page 932) as the titles write them.
#include "kit/name_archives.h"

#include <initializer_list>

namespace kit {

namespace {

std::string Repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// ｱｲｳｴｵ, one byte each, as many as asked.
std::string HalfWidthKatakana(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>(0xB1 + i % 5);
  return text;
}

// Appends rather than adds: GCC 12 misreads a chain of + on short strings.
std::string Join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) text += part;
  return text;
}

const std::string kKan = "\x8a\xbf";  // 漢
const std::string kJi = "\x8e\x9a";   // 字

PakPlan PlanOf(const std::vector<std::string>& names) {
  PakPlan plan;
  for (std::size_t i = 0; i < names.size(); ++i) {
    plan.entries.push_back({names[i], NamedEntryBytes(i), {}, {}});
  }
  return plan;
}

}  // namespace

std::vector<std::uint8_t> NamedEntryBytes(std::size_t index) {
  return Bytes("the bytes of entry " + std::to_string(index));
}

PakPlan LongNamesArchive() {
  return PlanOf({
      HalfWidthKatakana(79) + ".DATA",
      HalfWidthKatakana(150) + ".DATA",
      HalfWidthKatakana(149) + "\xb6.DATA",  // differs from the one above in its last character
      Repeat(kKan, 80) + ".DATA",
      Repeat(kKan, 99),
      Repeat(kKan, 98) + kJi,  // differs from the one above in its last character
      Repeat(kKan, 97) + ".DATA",
      std::string(194, 'n') + ".DATA",
      Join({"x", Repeat(Join({kKan, kJi}), 49), kKan}),  // every character boundary odd
      Repeat(kJi, 99) + "A",
  });
}

PakPlan CaseNamesArchive() {
  return PlanOf({
      "\x82\x60\x82\x61\x82\x62.DATA",  // ＡＢＣ
      "\x82\x81\x82\x82\x82\x83.DATA",  // ａｂｃ
      "\x83\x9f.DATA",                  // Α (Greek)
      "\x83\xbf.DATA",                  // α
      "\x84\x40.DATA",                  // А (Cyrillic)
      "\x84\x70.DATA",                  // а
      "\x87\x54.DATA",                  // Ⅰ (Roman numeral one)
      "\xfa\x40.DATA",                  // ⅰ
      "\x83\xb0.DATA",                  // Σ
      "\x83\xd0.DATA",                  // σ
      "ABC.DATA",
      "abc.DATA",
  });
}

PakPlan PatternNamesArchive() {
  return PlanOf({
      "\x95\x5c.DATA",                          // 表
      "\x83\x41.DATA",                          // ア
      "\x83\x5c\x83\x74\x83\x40\x81\x5b.DATA",  // ソファー
      "plain.DATA",
  });
}

}  // namespace kit
