// The fonts made for the surface: at most kMaxFonts of them, the least
// recently used given up first, and the one selected for text. Entries are
// shared: one given up while a text is drawn in it lives until that text is
// done. Safe to use from several threads at once (its own lock).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace graphics {

struct FontEntry;

class FontCache {
 public:
  // Enough for a program that switches among many faces, sizes and styles;
  // few enough that fonts and their glyphs stay within tens of MB.
  static constexpr std::size_t kMaxFonts = 32;

  // Selects the entry with exactly this key, requested size and style,
  // which becomes the most recently used; false when there is none (the
  // selection stays).
  // Gives the entry's character height.
  bool FindAndSelect(const std::string& key, int size, int style, int& emHeight);
  // Adds a new entry as the most recently used, giving up the least
  // recently used beyond kMaxFonts. When an equal entry came in meanwhile
  // (another thread), that one is kept and returned instead.
  std::shared_ptr<const FontEntry> Add(std::shared_ptr<const FontEntry> entry);

  void Select(std::shared_ptr<const FontEntry> entry);
  // The font selected for text; null before any font could be selected.
  std::shared_ptr<const FontEntry> Selected() const;

  std::size_t size() const;

 private:
  mutable std::mutex lock_;
  // Most recently used first.
  std::vector<std::shared_ptr<const FontEntry>> entries_;
  std::shared_ptr<const FontEntry> selected_;
};

}  // namespace graphics
