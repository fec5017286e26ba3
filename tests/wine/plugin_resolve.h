// Resolving the exports of one plug-in kind by name, shared by the two
// loaders: `lookup(name)` returns the address of an export or null.
#pragma once

#include <string>

#include "plugin_loader.h"

namespace host {

// Turns export names into typed function pointers in a SusiePlugin. ResolveExports picks the names
// by plug-in kind and passes each through Resolve, which takes the pointer type from the field it
// fills. The && chains stop at the first missing name, so error names that one. Fields set before
// a failure stay set; both loaders therefore pass a local struct and drop it on false.
template <typename Lookup, typename Fn>
bool Resolve(Lookup& lookup, const char* name, Fn& out, std::string& error) {
  void* address = lookup(name);
  if (address == nullptr) {
    error = std::string("export not found: ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(address);
  return true;
}

template <typename Lookup>
bool ResolveExports(Lookup& lookup, PluginKind kind, bool wide, SusiePlugin& plugin,
                    std::string& error) {
  Exports<char>& a = plugin.ansi;
  Exports<WideChar>& w = plugin.wide;
  bool ok = Resolve(lookup, "GetPluginInfo", a.getPluginInfo, error) &&
            Resolve(lookup, "IsSupported", a.isSupported, error) &&
            Resolve(lookup, "GetPicture", a.getPicture, error) &&
            Resolve(lookup, "GetLastFailureReason", a.getLastFailureReason, error);
  if (kind == PluginKind::Archive) {
    // Starting with ok keeps an earlier failure: no further lookup runs and error is not
    // overwritten.
    ok = ok && Resolve(lookup, "GetArchiveInfo", a.getArchiveInfo, error) &&
         Resolve(lookup, "GetFileInfo", a.getFileInfo, error) &&
         Resolve(lookup, "GetFile", a.getFile, error) &&
         Resolve(lookup, "IsSupportedPicture", a.isSupportedPicture, error);
  } else {
    ok = ok && Resolve(lookup, "GetPictureInfo", a.getPictureInfo, error) &&
         Resolve(lookup, "GetPreview", a.getPreview, error);
  }
  // Without wide, the W pointers stay null and must not be called.
  if (!ok || !wide) return ok;
  ok = Resolve(lookup, "GetPluginInfoW", w.getPluginInfo, error) &&
       Resolve(lookup, "IsSupportedW", w.isSupported, error) &&
       Resolve(lookup, "GetPictureW", w.getPicture, error) &&
       Resolve(lookup, "GetLastFailureReasonW", w.getLastFailureReason, error);
  if (kind == PluginKind::Archive) {
    // IsSupportedPicture has no W lookup, so w.isSupportedPicture stays null; DumpSupport tests
    // for that before calling.
    ok = ok && Resolve(lookup, "GetArchiveInfoW", w.getArchiveInfo, error) &&
         Resolve(lookup, "GetFileInfoW", w.getFileInfo, error) &&
         Resolve(lookup, "GetFileW", w.getFile, error);
  } else {
    ok = ok && Resolve(lookup, "GetPictureInfoW", w.getPictureInfo, error) &&
         Resolve(lookup, "GetPreviewW", w.getPreview, error);
  }
  return ok;
}

}  // namespace host
