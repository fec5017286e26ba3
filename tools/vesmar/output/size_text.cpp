// Formatting and parsing of sizes; the units are binary throughout.
#include "output/size_text.h"

#include <cstdio>

namespace vesmar_cli {

// Converts byte counts and seconds to short text, and typed sizes back to byte counts. The
// functions share no state; ParseByteSize sets its result only when it returns true.
std::string HumanBytes(std::uint64_t bytes) {
  static constexpr const char* kUnits = "KMGTPE";
  if (bytes < 1024) return std::to_string(bytes);
  double value = static_cast<double>(bytes);
  int unit = -1;
  // Stopping at unit 5 keeps the index inside kUnits; 1536 bytes become 1.5 with unit 0, "1.5K".
  while (value >= 1024.0 && unit < 5) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  // One decimal below 10, as ls -h does; whole numbers above.
  if (value < 9.95) {
    std::snprintf(text, sizeof text, "%.1f%c", value, kUnits[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.0f%c", value, kUnits[unit]);
  }
  return text;
}

std::string Duration(double seconds) {
  char text[48];
  if (seconds < 0) seconds = 0;
  if (seconds < 10) {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
  }
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
  }
  // Rounds before splitting, so 3599.6 becomes 3600 and prints "1:00:00", not "59:60".
  auto whole = static_cast<unsigned long long>(seconds + 0.5);
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60,
                  whole % 60);
  }
  return text;
}

bool ParseByteSize(const std::string& text, std::uint64_t& bytes) {
  std::size_t i = 0;
  std::uint64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Leaves room for any next digit, 9 included, before multiplying.
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++i;
  }
  if (i == 0 || value == 0) return false;
  int shift = 0;
  if (i < text.size()) {
    // Setting bit 0x20 folds ASCII capitals to lower case.
    switch (text[i] | 0x20) {
      case 'k':
        shift = 10;
        break;
      case 'm':
        shift = 20;
        break;
      case 'g':
        shift = 30;
        break;
      case 't':
        shift = 40;
        break;
      case 'b':
        // Marks a plain "B", after which no "i" or second "B" may follow; it becomes shift 0
        // below.
        shift = -1;
        break;
      default:
        return false;
    }
    ++i;
    if (shift > 0 && i < text.size() && (text[i] | 0x20) == 'i') ++i;
    if (shift > 0 && i < text.size() && (text[i] | 0x20) == 'b') ++i;
    if (shift < 0) shift = 0;
  }
  if (i != text.size()) return false;
  // Refuses sizes whose high bits the shift would lose: 16777215T passes, 16777216T does not.
  if (shift > 0 && value > (UINT64_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

}  // namespace vesmar_cli
