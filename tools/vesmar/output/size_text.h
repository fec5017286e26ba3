// Numbers for people and from people: byte counts as "1.5K"/"234M" (powers of
// 1024, as ls -h and du -h print them), rates, durations, and sizes typed on
// the command line ("512M", "2G", "1048576").
#pragma once

#include <cstdint>
#include <string>

namespace vesmar_cli {

std::string HumanBytes(std::uint64_t bytes);  // "999", "1.0K", "12K", "1.5M"
std::string Duration(double seconds);         // "0.42 s", "12 s", "3:05", "1:02:03"

// "123", "64K", "512M", "2G", "1T" (k/m/g/t in either case, an optional "B"
// or "iB"); false for anything else, zero included.
bool ParseByteSize(const std::string& text, std::uint64_t& bytes);

}  // namespace vesmar_cli
