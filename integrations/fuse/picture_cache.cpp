// The bounded picture cache: a list in order of use and a map into it, under
// one lock, since FUSE calls come from several threads.
#include "picture_cache.h"

namespace vesmar_mount {

// Holds encoded pictures up to a byte limit and remembers, per picture number, a size or a
// failure. Find and Insert keep the use list, the map and the byte total in step under one lock.
// The sizes sit apart from the held files, so eviction leaves them in place.
PictureCache::PictureCache(std::uint64_t limitBytes, std::size_t pictureCount)
    : limit_(limitBytes), sizes_(pictureCount, kUnknown) {}

PngBytes PictureCache::Find(std::size_t picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = cached_.find(picture);
  if (found == cached_.end()) return nullptr;
  // Splicing moves the list node itself, so the iterator stored in the map stays valid.
  uses_.splice(uses_.begin(), uses_, found->second.use);
  return found->second.png;
}

void PictureCache::Insert(std::size_t picture, PngBytes png) {
  if (!png) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the return below, so a picture too large to hold still has a known size.
  if (picture < sizes_.size()) sizes_[picture] = static_cast<std::int64_t>(png->size());
  if (cached_.count(picture) != 0 || png->size() > limit_) return;
  // With a limit of 100, 90 held and 30 arriving, dropping an oldest file of 25 leaves 65, and 95
  // fits.
  while (!uses_.empty() && held_ + png->size() > limit_) {
    const auto oldest = cached_.find(uses_.back());
    held_ -= oldest->second.png->size();
    cached_.erase(oldest);
    uses_.pop_back();
  }
  uses_.push_front(picture);
  held_ += png->size();
  cached_.emplace(picture, Held{uses_.begin(), std::move(png)});
}

bool PictureCache::KnownSize(std::size_t picture, std::uint64_t& size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (picture >= sizes_.size() || sizes_[picture] < 0) return false;
  size = static_cast<std::uint64_t>(sizes_[picture]);
  return true;
}

std::uint64_t PictureCache::HeldBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

}  // namespace vesmar_mount

namespace vesmar_mount {

void PictureCache::MarkFailed(std::size_t picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (picture < sizes_.size()) sizes_[picture] = kFailed;
}

bool PictureCache::HasFailed(std::size_t picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  return picture < sizes_.size() && sizes_[picture] == kFailed;
}

}  // namespace vesmar_mount
