#include "text/glyph_ink_store.h"

#include <algorithm>
#include <utility>

namespace platform {

void GlyphInkStore::Put(std::unique_ptr<GlyphInk>& slot, std::unique_ptr<GlyphInk> ink) {
  Release(slot);
  const std::size_t cost = ink->Cost();
  if (bytes_ + cost > budget_) ShrinkTo(budget_ - std::min(budget_, cost + budget_ / 4));
  Touch(*ink);
  ink->storeIndex = slots_.size();
  slots_.push_back(&slot);
  bytes_ += cost;
  slot = std::move(ink);
}

void GlyphInkStore::Release(std::unique_ptr<GlyphInk>& slot) {
  if (slot) Remove(slot->storeIndex);
}

// Takes the slot at `index` out of the list (the last one moves in) and
// frees its ink.
void GlyphInkStore::Remove(std::size_t index) {
  std::unique_ptr<GlyphInk>& slot = *slots_[index];
  bytes_ -= slot->Cost();
  slot.reset();
  slots_[index] = slots_.back();
  slots_.pop_back();
  if (index < slots_.size()) (*slots_[index])->storeIndex = index;
}

// Gives up the least recently used ink until at most `target` bytes remain.
void GlyphInkStore::ShrinkTo(std::size_t target) {
  std::vector<std::pair<std::uint64_t, std::unique_ptr<GlyphInk>*>> byAge;
  byAge.reserve(slots_.size());
  for (std::unique_ptr<GlyphInk>* slot : slots_) byAge.emplace_back((*slot)->lastUse, slot);
  std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [age, slot] : byAge) {
    if (bytes_ <= target) break;
    Remove((*slot)->storeIndex);
  }
}

}  // namespace platform
