// Names for parameterised cases, so that gtest and ctest show what a case is
// ("Sizes/CreateDibRefuses.AndAllocatesNothing/bits16_4x4") rather than its
// index or bytes. gtest takes letters, digits and '_' only; every other
// character of a description becomes '_'. A case's name depends on its own
// fields alone, so it stays put when cases are added around it.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace kit {

inline std::string TestName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  if (name.empty()) name.push_back('_');
  return name;
}

inline void AppendPiece(std::string& name, std::string_view text) {
  name += text;
}

// A number as a name can hold it: 5, and m5 for -5.
template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
void AppendPiece(std::string& name, Number value) {
  if constexpr (std::is_signed_v<Number>) {
    if (value < 0) {
      name += 'm';
      // Negated unsigned, so the most negative value has a name too.
      name += std::to_string(0ull - static_cast<unsigned long long>(value));
      return;
    }
  }
  name += std::to_string(value);
}

// The pieces, texts and numbers, one after another as a test name:
// NameOf("bits", 16, "_", 4, "x", 4) is "bits16_4x4".
template <typename... Pieces>
std::string NameOf(const Pieces&... pieces) {
  std::string name;
  (AppendPiece(name, pieces), ...);
  return TestName(name);
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function of the case:
//   INSTANTIATE_TEST_SUITE_P(Lengths, CutTest, testing::Values(...),
//                            kit::NamedBy([](const CutCase& c) {
//                              return kit::NameOf("cut_at_", c.length);
//                            }));
template <typename Describe>
auto NamedBy(Describe describe) {
  return [describe](const auto& info) { return TestName(describe(info.param)); };
}

// For a bool parameter that says whether the archive stores names.
inline std::string NamesOrNumbers(bool names) {
  return names ? "with_names" : "numbers_only";
}

}  // namespace kit
