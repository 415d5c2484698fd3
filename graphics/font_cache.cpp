// A linear scan of at most kMaxFonts entries, most recently used first: a
// program's current few fonts are found in the first places.
#include "graphics/font_cache.h"

#include <algorithm>

#include "graphics/text.h"

namespace graphics {

namespace {

// Finds, adds and selects shared font entries, each operation under one lock. FindAndSelect and
// Add use the same match and the same move to the front, which keeps the entry to give up at the
// back. The selection is a pointer of its own: Add leaves it alone, and a selected entry dropped
// from the list lives on through it.
bool Matches(const FontEntry& entry, const std::string& key, int size, int style) {
  return entry.requestedSize == size && entry.style == style && entry.key == key;
}

}  // namespace

bool FontCache::FindAndSelect(const std::string& key, int size, int style, int& emHeight) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!Matches(**it, key, size, style)) continue;
    // Moves the match to the front and keeps the others in order: A, B, C with a match at C
    // becomes C, A, B. The iterator then no longer points at the match, so front() is read.
    std::rotate(entries_.begin(), it, it + 1);
    selected_ = entries_.front();
    emHeight = selected_->emHeight;
    return true;
  }
  return false;
}

std::shared_ptr<const FontEntry> FontCache::Add(std::shared_ptr<const FontEntry> entry) {
  std::shared_ptr<const FontEntry> dropped;  // closed after the lock is given back
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!Matches(**it, entry->key, entry->requestedSize, entry->style)) continue;
    std::rotate(entries_.begin(), it, it + 1);
    return entries_.front();
  }
  entries_.insert(entries_.begin(), std::move(entry));
  if (entries_.size() > kMaxFonts) {
    dropped = std::move(entries_.back());
    entries_.pop_back();
  }
  return entries_.front();
}

void FontCache::Select(std::shared_ptr<const FontEntry> entry) {
  std::lock_guard<std::mutex> guard(lock_);
  selected_ = std::move(entry);
}

std::shared_ptr<const FontEntry> FontCache::Selected() const {
  std::lock_guard<std::mutex> guard(lock_);
  return selected_;
}

std::size_t FontCache::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

}  // namespace graphics
