// The gdk-pixbuf loader module for CZ pictures (libpixbufloader-cz.so):
// whole-file and incremental loading. Incremental loads gather the bytes,
// announce the size as soon as the header has arrived (and refuse there
// what the header already rules out), and decode once at the end.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <new>
#include <vector>

#include "cz_pixbuf.h"

namespace {

constexpr std::size_t kHeaderBytes = 36;  // base header, extension and tail: the shown size

struct LoadContext {
  GdkPixbufModuleSizeFunc sizeFunc = nullptr;
  GdkPixbufModulePreparedFunc preparedFunc = nullptr;
  GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
  gpointer userData = nullptr;
  // Grows with each LoadIncrement and is decoded once, as a whole, in StopLoad.
  std::vector<std::uint8_t> bytes;
  // Set once the header has been accepted, even without a size function, so the callback runs at
  // most once per load.
  bool sizeAnnounced = false;
  bool sizeDeclined = false;  // the caller wants no pixels (it asked for 0 x 0)
};

void TooLarge(GError** error) {
  g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
              "File too large for a CZ picture");
}

// The returned pointer is the handle that LoadIncrement and StopLoad get back as `data`; StopLoad
// deletes it.
gpointer BeginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
  // The caller is C code, so a failed allocation must come back as null with a GError, not as an
  // exception.
  auto* context = new (std::nothrow) LoadContext;
  if (context == nullptr) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Out of memory");
    return nullptr;
  }
  context->sizeFunc = sizeFunc;
  context->preparedFunc = preparedFunc;
  context->updatedFunc = updatedFunc;
  context->userData = userData;
  return context;
}

// The size, once the header is there; false (error set) when it rules the picture out.
bool AnnounceSize(LoadContext& context, bool final, GError** error) {
  // True here can also mean "not yet": with increments of 20 and 20 bytes the first returns true
  // with nothing announced, and the second, at 40 bytes, parses the header. With `final` set no
  // more bytes will come, so even a shorter buffer goes to the header check.
  if (context.sizeAnnounced || (!final && context.bytes.size() < kHeaderBytes)) return true;
  int width = 0, height = 0;
  if (!vesmar_pixbuf::CzHeaderSize(context.bytes.data(), context.bytes.size(), width, height,
                                   error)) {
    return false;
  }
  context.sizeAnnounced = true;
  if (context.sizeFunc != nullptr) {
    // The callback may overwrite both numbers. Only a zero is acted on; with other values the
    // pixbuf still comes out at the picture's own size.
    context.sizeFunc(&width, &height, context.userData);
    context.sizeDeclined = width == 0 || height == 0;
  }
  return true;
}

gboolean LoadIncrement(gpointer data, const guchar* buffer, guint size, GError** error) {
  auto& context = *static_cast<LoadContext*>(data);
  try {
    // Tested before the insert, so the buffer never holds more than the limit; exactly
    // kMaxInputBytes is still accepted.
    if (context.bytes.size() + size > vesmar_pixbuf::kMaxInputBytes) {
      TooLarge(error);
      return FALSE;
    }
    // Growing the vector can throw, and the exception must stop here, before the C caller. The
    // context is not freed on failure; that stays with StopLoad.
    context.bytes.insert(context.bytes.end(), buffer, buffer + size);
  } catch (const std::bad_alloc&) {
    TooLarge(error);
    return FALSE;
  }
  return AnnounceSize(context, false, error) ? TRUE : FALSE;
}

gboolean StopLoad(gpointer data, GError** error) {
  auto* context = static_cast<LoadContext*>(data);
  gboolean done = FALSE;
  if (AnnounceSize(*context, true, error)) {
    // Declining the pixels counts as success: nothing is decoded and neither of the two callbacks
    // below runs.
    if (context->sizeDeclined) {
      done = TRUE;
    } else if (GdkPixbuf* pixbuf = vesmar_pixbuf::PixbufFromCz(context->bytes.data(),
                                                               context->bytes.size(), error)) {
      // The order matters: the caller learns of the pixbuf through the prepared callback before an
      // update refers to it. The pixels are already complete, so one update covers the whole area.
      if (context->preparedFunc != nullptr) {
        context->preparedFunc(pixbuf, nullptr, context->userData);
      }
      if (context->updatedFunc != nullptr) {
        context->updatedFunc(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf),
                             gdk_pixbuf_get_height(pixbuf), context->userData);
      }
      // Drops the reference PixbufFromCz gave; a callback that wants to keep the pixbuf takes its
      // own.
      g_object_unref(pixbuf);
      done = TRUE;
    }
  }
  // Reached on success and failure alike; `data` must not be used after this call.
  delete context;
  return done;
}

GdkPixbuf* LoadFile(FILE* file, GError** error) {
  std::vector<std::uint8_t> bytes;
  try {
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    // fread returns 0 both at the end of the file and on an error, so the loop ends the same way
    // for both and ferror tells them apart afterwards.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      if (bytes.size() + got > vesmar_pixbuf::kMaxInputBytes) {
        TooLarge(error);
        return nullptr;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    TooLarge(error);
    return nullptr;
  }
  if (std::ferror(file)) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, "The CZ picture cannot be read");
    return nullptr;
  }
  // An empty file gets this far with a possibly null data pointer; the header check refuses it.
  return vesmar_pixbuf::PixbufFromCz(bytes.data(), bytes.size(), error);
}

}  // namespace

extern "C" {

// gdk-pixbuf looks this function and fill_info up by name, hence the C linkage and the export.
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->load = LoadFile;
  module->begin_load = BeginLoad;
  module->stop_load = StopLoad;
  module->load_increment = LoadIncrement;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  // "CZ0" to "CZ4" (never CZ2's file) and a zero byte; 'z' asks for the zero.
  static GdkPixbufModulePattern signature[] = {
      {const_cast<char*>("CZ0x"), const_cast<char*>("   z"), 100},
      {const_cast<char*>("CZ1x"), const_cast<char*>("   z"), 100},
      {const_cast<char*>("CZ3x"), const_cast<char*>("   z"), 100},
      {const_cast<char*>("CZ4x"), const_cast<char*>("   z"), 100},
      {nullptr, nullptr, 0},
  };
  // Static like the signature table, because `info` keeps the pointers after this function
  // returns; a null ends each list.
  static const gchar* mimeTypes[] = {"image/x-cz", nullptr};
  static const gchar* extensions[] = {"cz", "cz0", "cz1", "cz3", "cz4", nullptr};
  info->name = const_cast<gchar*>("cz");
  info->signature = signature;
  info->description = const_cast<gchar*>("CZ picture");
  info->mime_types = const_cast<gchar**>(mimeTypes);
  info->extensions = const_cast<gchar**>(extensions);
  // Each load keeps its state in its own LoadContext or on the stack, so loads in this module
  // share nothing they write to.
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("Other");
}
}
