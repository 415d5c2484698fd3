/*
 * Turns the code tree into an array, then works out for each window of kLookupBits bits what it
 * decodes to. Flatten numbers the inner nodes in preorder and gathers code lengths; Walk follows
 * window bits through that array, so Flatten must run first. BuildDecodeTables restarts Walk where
 * each code ended to fill multi and ends, then walks once from bit 0 for single and byteCodes.
 */
#include "huffman/decode_tables.h"

#include <algorithm>

namespace {

int32_t Flatten(const EncodingNode* node, DecodeTables& tables, int depth) {
  if (node->zero == nullptr || node->one == nullptr) {
    tables.depth = std::max(tables.depth, depth);
    if (node->symbol != END_SYMBOL) tables.longestByteCode = std::max(tables.longestByteCode, depth);
    tables.shortest = tables.shortest == 0 ? depth : std::min(tables.shortest, depth);
    return ~node->symbol;
  }
  int32_t index = static_cast<int32_t>(tables.child.size());
  // Taking the slot before recursing gives the root index 0, where Walk starts.
  tables.child.push_back({0, 0});
  int32_t zero = Flatten(node->zero, tables, depth + 1);
  int32_t one = Flatten(node->one, tables, depth + 1);
  // Indexed afresh, since the recursion may have reallocated child.
  tables.child[static_cast<size_t>(index)] = {zero, one};
  return index;
}

// The node reached from the root by the bits of `window` from bit `from`
// on, at most up to bit kLookupBits; `to` is where the walk stopped.
int32_t Walk(const DecodeTables& tables, uint32_t window, uint32_t from, uint32_t& to) {
  int32_t node = 0;
  uint32_t bit = from;
  while (bit < kLookupBits && node >= 0)
    node = tables.child[static_cast<size_t>(node)][(window >> bit++) & 1];
  to = bit;
  return node;
}

}  // namespace

DecodeTables BuildDecodeTables(const EncodingNode* root) {
  DecodeTables tables;
  Flatten(root, tables, 0);
  size_t windows = size_t{1} << kLookupBits;
  tables.multi.resize(windows);
  tables.single.resize(windows);
  tables.ends.resize(windows);
  tables.byteCodes.resize(windows);
  for (uint32_t window = 0; window < windows; window++) {
    uint32_t used = 0, decoded = 0, bytes = 0, ends = 0;
    while (decoded < 3) {
      uint32_t to;
      int32_t node = Walk(tables, window, used, to);
      // A cut-off code or the end symbol stays out of multi; `used` still counts only whole byte
      // codes.
      if (node >= 0 || ~node == END_SYMBOL) break;
      bytes |= static_cast<uint32_t>(~node) << (8 * decoded);
      decoded++;
      used = to;
      ends |= 1u << (to - 1);
    }
    // Codes of 3 and 5 bits give used 8, decoded 2 and ends 0x84 (bits 2 and 7).
    tables.multi[window] = decoded == 0 ? 0 : (bytes << 8) | (decoded << 6) | used;
    tables.ends[window] = static_cast<uint16_t>(ends);
    uint32_t to;
    int32_t node = Walk(tables, window, 0, to);
    tables.single[window] = node >= 0 ? static_cast<uint16_t>(static_cast<uint32_t>(node) << 4)
                                      : static_cast<uint16_t>((static_cast<uint32_t>(~node) << 4) | to);
    if (node < 0 && ~node != END_SYMBOL)
      tables.byteCodes[window] = static_cast<uint16_t>((static_cast<uint32_t>(~node) << 8) | to);
  }
  // Shortest 6 gives 12, so two codes can still fit; 7 gives 14 and they cannot.
  tables.oneCodePerWindow = 2 * tables.shortest > kLookupBits;
  return tables;
}
