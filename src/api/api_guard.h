// How the library's own interface meets an exception: as the Susie exports
// do (plugin/export_guard.h), at its boundary and nowhere below it. Each
// function of api/ runs its body here, so no exception ever reaches the
// programs over it (gdk-pixbuf and Qt call them from C and from their event
// loops); its outputs are emptied and its `error`, where it has one, says why.
#pragma once

#include <new>
#include <string>

namespace vesmar::api {

// `clear` empties the outputs (it runs first, and again after an exception,
// so it must not throw); body() does the work and says whether it succeeded.
template <typename Clear, typename Body>
bool GuardApi(std::string* error, Clear&& clear, Body&& body) noexcept {
  clear();
  try {
    return body();
  } catch (const std::bad_alloc&) {
    clear();
    // Short texts, held in the string itself: setting them allocates nothing.
    if (error != nullptr) *error = "out of memory";
  } catch (...) {
    clear();
    if (error != nullptr) *error = "internal error";
  }
  return false;
}

}  // namespace vesmar::api
