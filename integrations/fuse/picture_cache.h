// The mount's pictures as PNG files: each encoded at most once while it stays
// in a cache bounded by bytes (least recently used out first), and its size
// remembered after it leaves, so stat stays exact without encoding it again.
// Open files hold their own reference, so eviction never cuts a read short.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vesmar_mount {

using PngBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// 256 MiB: a few hundred full-screen CG pictures.
inline constexpr std::uint64_t kDefaultCacheBytes = 256ull << 20;

class PictureCache {
  static constexpr std::int64_t kUnknown = -1;
  static constexpr std::int64_t kFailed = -2;

 public:
  PictureCache(std::uint64_t limitBytes, std::size_t pictureCount);
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The cached file, made the most recently used; null when not held.
  PngBytes Find(std::size_t picture);
  // Keeps `png` (unless it alone exceeds the limit), dropping the least
  // recently used until the rest fits, and remembers its size.
  void Insert(std::size_t picture, PngBytes png);
  // The size of a picture encoded before, or false.
  bool KnownSize(std::size_t picture, std::uint64_t& size);
  // A picture that cannot be made is not tried again: the archive does not change.
  void MarkFailed(std::size_t picture);
  bool HasFailed(std::size_t picture);

  std::uint64_t HeldBytes();
  std::uint64_t Limit() const { return limit_; }

 private:
  struct Held {
    std::list<std::size_t>::iterator use;
    PngBytes png;
  };
  std::mutex mutex_;
  std::uint64_t limit_;
  std::uint64_t held_ = 0;
  std::list<std::size_t> uses_;  // most recent first
  std::unordered_map<std::size_t, Held> cached_;
  std::vector<std::int64_t> sizes_;  // kUnknown until encoded once, or kFailed
};

}  // namespace vesmar_mount
