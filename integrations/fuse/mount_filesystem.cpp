// The FUSE operations over a MountTree: attributes, listings, opening and
// reading. Raw entries are read from the archive by range; pictures are
// decoded and encoded to PNG when first asked for (stat included, so sizes
// are exact before any read) and then served from the picture cache. A
// failure is EIO with its reason in the log, never a crash of the mount.
#define FUSE_USE_VERSION 31
#include "mount_filesystem.h"

#include <fuse.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "api/archive_access.h"
#include "api/picture_access.h"
#include "mount_tree.h"
#include "output/picture_files.h"
#include "picture_cache.h"

namespace vesmar_mount {
namespace {

// The file system never changes while mounted: the kernel may keep what it
// was told for as long as it likes.
constexpr double kCacheSeconds = 86400.0;

// One lives for the whole mount and is shared by the FUSE threads. The tree, the owner and
// foreground are set before the loop starts and only read afterwards, so they need no lock; the
// archive is used under archiveLock, and the cache locks itself.
struct MountContext {
  MountContext(std::uint64_t cacheBytes, std::size_t pictureCount)
      : cache(cacheBytes, pictureCount) {}
  vesmar::api::Archive archive;
  std::mutex archiveLock;  // the archive's one file position
  MountTree tree;
  PictureCache cache;
  bool foreground = false;
  struct stat owner {};  // the archive's: every file shows its owner and times
};

// What an open file reads from: a picture keeps its PNG for as long as it is open.
struct OpenFile {
  const MountNode* node = nullptr;
  // Null for a raw entry, which is how Read tells the two kinds apart.
  PngBytes png;
};

// Works only inside a FUSE callback: the pointer is the one given to fuse_new and handed back by
// Init.
MountContext& Context() {
  return *static_cast<MountContext*>(fuse_get_context()->private_data);
}

void Log(const MountContext& context, const std::string& what, const std::string& reason) {
  const std::string line = context.archive.path + ": " + what + ": " + reason;
  if (context.foreground) {
    std::fprintf(stderr, "vesmar mount: %s\n", line.c_str());
  } else {
    // The line goes through "%s" because a path may hold a percent sign, which syslog would
    // otherwise take as a conversion.
    syslog(LOG_ERR, "%s", line.c_str());
  }
}

// The picture's PNG, from the cache or made now.
int PicturePng(MountContext& context, const MountNode& node, const char* path, PngBytes& png) {
  png = context.cache.Find(node.picture);
  if (png) return 0;
  // A failed picture also comes back null from Find, so this test must come before the decoding or
  // each stat would repeat the work and the log line.
  if (context.cache.HasFailed(node.picture)) return -EIO;  // logged the first time
  std::string error;
  vesmar::Dib dib;
  {
    // The lock ends with this block, so the slower PNG encoding does not hold up reads of raw
    // entries. Two threads may therefore encode the same picture at once; Insert then keeps the
    // first copy, and each caller still gets valid bytes.
    std::lock_guard<std::mutex> lock(context.archiveLock);
    if (!vesmar::api::DecodePictureDib(context.archive, context.tree.pictures[node.picture], dib,
                                       error)) {
      Log(context, path, error);
      context.cache.MarkFailed(node.picture);
      return -EIO;
    }
  }
  vesmar_cli::BmpView view;
  auto encoded = std::make_shared<std::vector<std::uint8_t>>();
  if (!vesmar_cli::ParseBmp(dib.block.Bytes(), vesmar::HostBlockSize(dib.block.Get()), view,
                            error) ||
      !vesmar_cli::EncodePng(view, *encoded, error)) {
    Log(context, path, error);
    // Reached only for a reported failure. An exception such as bad_alloc skips it and goes to
    // Guarded, so a shortage of memory does not condemn the picture and a later call tries again.
    context.cache.MarkFailed(node.picture);
    return -EIO;
  }
  png = encoded;
  // Insert may decline to hold the PNG, for instance with a cache limit of 0; the caller's own
  // reference keeps the bytes alive either way.
  context.cache.Insert(node.picture, png);
  return 0;
}

void CommonAttributes(const MountContext& context, struct stat* st) {
  st->st_uid = context.owner.st_uid;
  st->st_gid = context.owner.st_gid;
  st->st_atim = context.owner.st_atim;
  st->st_mtim = context.owner.st_mtim;
  st->st_ctim = context.owner.st_ctim;
}

void FolderAttributes(const MountContext& context, struct stat* st) {
  CommonAttributes(context, st);
  st->st_mode = S_IFDIR | 0555;
  st->st_nlink = 2;
}

// Leaves st_size alone: each caller sets it, or in a listing leaves it at zero without claiming
// the attributes are complete.
void FileAttributes(const MountContext& context, struct stat* st) {
  CommonAttributes(context, st);
  st->st_mode = S_IFREG | 0444;
  st->st_nlink = 1;
}

// Guards each operation: no exception leaves a FUSE callback.
template <typename Body>
int Guarded(const char* path, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    Log(Context(), path, "out of memory");
    return -ENOMEM;
  } catch (...) {
    Log(Context(), path, "unexpected error");
    return -EIO;
  }
}

void* Init(struct fuse_conn_info*, struct fuse_config* config) {
  config->kernel_cache = 1;
  config->entry_timeout = kCacheSeconds;
  config->attr_timeout = kCacheSeconds;
  config->negative_timeout = kCacheSeconds;
  // libfuse replaces private_data with what init returns, so returning anything else would break
  // Context() in every later callback.
  return fuse_get_context()->private_data;
}

int GetAttributes(const char* path, struct stat* st, struct fuse_file_info*) {
  return Guarded(path, [&] {
    MountContext& context = Context();
    std::memset(st, 0, sizeof *st);
    const MountNode* node = FindNode(context.tree, path);
    if (node == nullptr) return -ENOENT;
    if (node->kind == NodeKind::Folder) {
      FolderAttributes(context, st);
      return 0;
    }
    FileAttributes(context, st);
    if (node->kind == NodeKind::RawEntry) {
      st->st_size = static_cast<off_t>(node->size);
      return 0;
    }
    std::uint64_t size = 0;
    // Answers even after the PNG has left the cache, so a repeated stat costs no decoding. A
    // failed picture has no known size and goes on to PicturePng, which returns EIO at once.
    if (!context.cache.KnownSize(node->picture, size)) {
      PngBytes png;
      if (const int result = PicturePng(context, *node, path, png); result != 0) return result;
      size = png->size();
    }
    st->st_size = static_cast<off_t>(size);
    return 0;
  });
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
               enum fuse_readdir_flags flags) {
  return Guarded(path, [&] {
    MountContext& context = Context();
    const MountNode* node = FindNode(context.tree, path);
    if (node == nullptr) return -ENOENT;
    if (node->kind != NodeKind::Folder) return -ENOTDIR;
    // Comparing addresses is enough because the nodes do not move once mounted. There are at most
    // two folders, so one that is not the root is the pictures folder.
    const bool root = node == &context.tree.nodes[0];
    struct stat st {};
    FolderAttributes(context, &st);
    const bool plus = (flags & FUSE_READDIR_PLUS) != 0;
    const auto folderFlags = plus ? FUSE_FILL_DIR_PLUS : static_cast<fuse_fill_dir_flags>(0);
    fill(buffer, ".", &st, 0, folderFlags);
    fill(buffer, "..", &st, 0, folderFlags);
    // Offset 0 is passed to fill for each name, which has libfuse collect the whole listing in one
    // call; that is why the offset parameter is ignored and a nonzero result means memory ran out.
    for (const std::uint32_t child : root ? context.tree.rootFiles : context.tree.pictureFiles) {
      const MountNode& file = context.tree.nodes[child];
      std::memset(&st, 0, sizeof st);
      // Sizes known without decoding go along with the listing.
      auto fillFlags = static_cast<fuse_fill_dir_flags>(0);
      if (file.kind == NodeKind::Folder) {
        FolderAttributes(context, &st);
        fillFlags = FUSE_FILL_DIR_PLUS;
      } else if (file.kind == NodeKind::RawEntry) {
        FileAttributes(context, &st);
        st.st_size = static_cast<off_t>(file.size);
        fillFlags = FUSE_FILL_DIR_PLUS;
      } else {
        // The size is not filled in and the PLUS flag stays off, so the kernel asks GetAttributes
        // for it when needed. Listing a folder thus decodes no picture.
        FileAttributes(context, &st);
      }
      if (fill(buffer, file.name.c_str(), &st, 0,
               plus ? fillFlags : static_cast<fuse_fill_dir_flags>(0)) != 0) {
        return -ENOMEM;
      }
    }
    return 0;
  });
}

int Open(const char* path, struct fuse_file_info* info) {
  return Guarded(path, [&] {
    MountContext& context = Context();
    const MountNode* node = FindNode(context.tree, path);
    if (node == nullptr) return -ENOENT;
    if (node->kind == NodeKind::Folder) return -EISDIR;
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    auto file = std::make_unique<OpenFile>();
    file->node = node;
    // Encoding here makes a bad picture fail at open, and lets every read use this file's own
    // reference without going back to the cache.
    if (node->kind == NodeKind::Picture) {
      if (const int result = PicturePng(context, *node, path, file->png); result != 0)
        return result;
    }
    info->keep_cache = 1;
    // Ownership passes to the kernel's handle only once nothing more can fail; on the earlier
    // returns the unique_ptr frees the file. Release deletes it.
    info->fh = reinterpret_cast<std::uint64_t>(file.release());
    return 0;
  });
}

int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* info) {
  return Guarded(path, [&] {
    MountContext& context = Context();
    const auto* file = reinterpret_cast<const OpenFile*>(info->fh);
    if (file == nullptr || offset < 0) return -EIO;
    const auto at = static_cast<std::uint64_t>(offset);
    // The cap keeps the count within both the 32-bit argument and the int returned: a request for
    // 3 GiB is cut to 1073741824 bytes.
    const auto count = static_cast<std::uint32_t>(std::min<size_t>(size, 1u << 30));
    if (file->png) {
      // This must precede the subtraction below, which would wrap around past the end. For a PNG
      // of 1000 bytes, a read of 4096 at 900 gives 100 bytes, and one at 1000 gives 0, the end of
      // the file.
      if (at >= file->png->size()) return 0;
      const std::size_t length = std::min<std::size_t>(count, file->png->size() - at);
      std::memcpy(buffer, file->png->data() + at, length);
      return static_cast<int>(length);
    }
    std::uint32_t got = 0;
    // Taken after the picture branch, so reading an open PNG never waits for the archive.
    std::lock_guard<std::mutex> lock(context.archiveLock);
    if (!vesmar::api::ReadEntryBytes(context.archive, file->node->entry, at, buffer, count, got)) {
      Log(context, path,
          "the entry's bytes cannot be read from the archive (cut short or damaged)");
      return -EIO;
    }
    return static_cast<int>(got);
  });
}

// Called once per successful open, after the last descriptor is closed. If the cache has already
// dropped the PNG, its memory can go here.
int Release(const char*, struct fuse_file_info* info) {
  delete reinterpret_cast<OpenFile*>(info->fh);
  info->fh = 0;
  return 0;
}

int OpenFolder(const char* path, struct fuse_file_info*) {
  return Guarded(path, [&] {
    const MountNode* node = FindNode(Context().tree, path);
    if (node == nullptr) return -ENOENT;
    return node->kind == NodeKind::Folder ? 0 : -ENOTDIR;
  });
}

struct fuse_operations Operations() {
  struct fuse_operations ops {};
  ops.init = Init;
  ops.getattr = GetAttributes;
  ops.readdir = ReadFolder;
  ops.opendir = OpenFolder;
  ops.open = Open;
  ops.read = Read;
  ops.release = Release;
  return ops;
}

// libfuse's arguments: our fixed options, then the user's.
struct FuseArguments {
  // Starts empty; fuse_opt_add_arg copies each string into memory that the destructor frees.
  fuse_args args = FUSE_ARGS_INIT(0, nullptr);
  ~FuseArguments() { fuse_opt_free_args(&args); }
  bool Add(const std::string& arg) { return fuse_opt_add_arg(&args, arg.c_str()) == 0; }
};

}  // namespace

int RunMountedArchive(const MountSettings& settings) {
  struct stat folder {};
  if (stat(settings.directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    std::fprintf(stderr, "vesmar: %s: not a folder to mount on\n", settings.directory.c_str());
    return 1;
  }
  vesmar::api::Archive archive;
  std::string error;
  if (!vesmar::api::OpenArchive(settings.archive, archive, error)) {
    std::fprintf(stderr, "vesmar: %s: %s\n", settings.archive.c_str(), error.c_str());
    return 1;
  }
  MountTree tree;
  BuildMountTree(archive, tree);
  // The tree is built first because the cache needs the picture count. Moving the archive and tree
  // in afterwards is harmless, since nodes refer to entries and pictures by index.
  MountContext context(settings.cacheBytes, tree.pictures.size());
  context.archive = std::move(archive);
  context.tree = std::move(tree);
  context.foreground = settings.foreground;
  if (stat(settings.archive.c_str(), &context.owner) != 0) {
    std::fprintf(stderr, "vesmar: %s: cannot read its attributes\n", settings.archive.c_str());
    return 1;
  }

  FuseArguments arguments;
  // The subtype makes the mount appear as fuse.vesmar in /proc/self/mounts, which UnmountFolder
  // looks for. With a user option allow_other the string ends in "subtype=vesmar,allow_other".
  std::string options = "ro,default_permissions,fsname=vesmar,subtype=vesmar";
  for (const std::string& option : settings.fuseOptions) options += "," + option;
  if (!arguments.Add("vesmar") || !arguments.Add("-o") || !arguments.Add(options)) return 1;
  const struct fuse_operations ops = Operations();
  struct fuse* fuse = fuse_new(&arguments.args, &ops, sizeof ops, &context);
  if (fuse == nullptr) return 1;  // libfuse said why on stderr
  int status = 1;
  if (fuse_mount(fuse, settings.directory.c_str()) == 0) {
    if (!settings.foreground) openlog("vesmar", LOG_PID, LOG_USER);
    // The mount comes before the fork so its errors still reach the terminal. The loop comes after
    // it, because threads started earlier would not survive into the background process.
    if (fuse_daemonize(settings.foreground ? 1 : 0) == 0 &&
        fuse_set_signal_handlers(fuse_get_session(fuse)) == 0) {
      status = fuse_loop_mt(fuse, 0) == 0 ? 0 : 1;
      fuse_remove_signal_handlers(fuse_get_session(fuse));
    }
    fuse_unmount(fuse);
    if (!settings.foreground) closelog();
  }
  // Must follow the unmount and run while context still exists, as the callbacks use it until the
  // loop has ended.
  fuse_destroy(fuse);
  return status;
}

}  // namespace vesmar_mount
