// The one store of glyph ink for all fonts: at most kGlyphInkBudget bytes,
// the least recently used ink given up first when more is wanted.
//
// Hot path: a glyph drawn again only has its use stamped (one store); the
// store's work happens only when new ink comes in beyond the budget, and
// then it gives up a quarter of the budget at once, so that its cost is
// spread over many glyphs. Invariant: bytes() is the sum of Cost() over the
// filled slots it knows, and every filled slot is known. Not locked itself:
// its callers hold the fonts' lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One glyph's ink: `rows` rows of `pitch` bytes, one bit per pixel, the
// leftmost pixel in the most significant bit.
struct GlyphInk {
  int pitch = 0;
  int rows = 0;
  std::vector<std::uint8_t> bits;
  std::uint64_t lastUse = 0;
  std::size_t storeIndex = 0;  // place in the store's list of slots

  bool At(int x, int y) const {
    return (bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                 static_cast<std::size_t>(x >> 3)] >>
            (7 - (x & 7))) &
           1;
  }
  // Memory held, with the record itself and the allocator's overhead.
  std::size_t Cost() const { return sizeof(GlyphInk) + bits.capacity() + 32; }
};

class GlyphInkStore {
 public:
  explicit GlyphInkStore(std::size_t budget) : budget_(budget) {}

  // Fills an empty slot, giving up the least recently used ink of other
  // slots when the budget would be exceeded. The new ink counts as just used.
  void Put(std::unique_ptr<GlyphInk>& slot, std::unique_ptr<GlyphInk> ink);
  // Empties a slot (its owner is going).
  void Release(std::unique_ptr<GlyphInk>& slot);
  void Touch(GlyphInk& ink) { ink.lastUse = ++clock_; }

  std::size_t bytes() const { return bytes_; }
  std::size_t budget() const { return budget_; }

 private:
  void Remove(std::size_t index);
  void ShrinkTo(std::size_t target);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::vector<std::unique_ptr<GlyphInk>*> slots_;
};

}  // namespace platform
