// Writing one output file so that a final name never holds a partial file:
// the bytes go to a hidden temporary name in the same directory, which is
// renamed to the final name only when everything was written and closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesmar_cli {

// `directory` must exist; `name` is a safe single component (output_names.h).
// On failure nothing is left under either name and `error` says why.
bool WriteFileAtomically(const std::string& directory, const std::string& name,
                         const std::uint8_t* bytes, std::size_t size, std::string& error);

// Same for a full output path chosen by the user (picture -o OUT).
bool WritePathAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                         std::string& error);

// Creates the output directory (and its parents) when missing.
bool EnsureDirectory(const std::string& directory, std::string& error);

}  // namespace vesmar_cli
