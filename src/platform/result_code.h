// The result codes the exports hand to the host. They live at the bottom so
// the picture decoder, which reports allocation failures as such, can use them.
#pragma once

#include <cstdint>

namespace vesmar {

enum ResultCode : std::int32_t {
  Success = 0,
  NotImplemented = -1,
  UnknownFormat = 2,
  OutOfMemory = 4,
  ReadFailure = 6,
  Failure = 8,
};

}  // namespace vesmar
