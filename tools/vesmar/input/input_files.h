// Reading a whole input file that is small by nature (a template picture),
// with a limit on its size checked before anything is allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesmar_cli {

// A CZ picture is never near this; a file larger than it is refused.
inline constexpr std::uint64_t kMaxTemplateBytes = std::uint64_t{1} << 30;

// The whole file at `path`, at most `limit` bytes. False with `error` (naming
// the file) when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

}  // namespace vesmar_cli
