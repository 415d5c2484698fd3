// The code tree, the bit patterns, the two lookups, and the byte count of a
// file to compress. The count is fast because it takes whole blocks from the
// stream buffer instead of one get per byte (AddHistogram counts them).
#include "huffman/encoding.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "bitstream/read_block.h"
#include "huffman/byte_histogram.h"
#include "huffman/limits.h"
#include "huffman/pqueue.h"
#include "vx/support.h"

namespace {

// Smaller weight first; equal weights rank equal and the queue's tie-breaks
// decide. Weights sum to less than 2^31, so the subtraction cannot wrap.
int compareNodes(EncodingNode* a, EncodingNode* b) { return b->frequency - a->frequency; }

}  // namespace

Encoding::Encoding() : root(nullptr), built(false) {}

Encoding::~Encoding() { freeTree(root); }

void Encoding::freeTree(EncodingNode* node) {
  if (node == nullptr) return;
  freeTree(node->zero);
  freeTree(node->one);
  delete node;
}

void Encoding::countFrequencies(std::istream& input) {
  for (int s = 0; s < NUM_SYMBOLS; s++) frequencies[s] = 0;

  // Whole blocks straight from the stream buffer; the result is what reading
  // byte by byte with get until end of file gives, stream state included.
  uint64_t counts[256] = {};
  uint64_t total = 0;
  if (input.good() && input.rdbuf() != nullptr) {
    if (input.tie() != nullptr) input.tie()->flush();
    std::vector<unsigned char> block(kCountBlockSize);
    for (;;) {
      // A read error ends the count with badbit set, as it would end get.
      std::streamsize got = ReadBlock(input, block.data(), kCountBlockSize);
      if (got <= 0) break;
      total += static_cast<uint64_t>(got);
      if (total >= kInputLimit) FatalError(InputTooLargeMessage("Encoding failed."));
      AddHistogram(block.data(), static_cast<size_t>(got), counts);
    }
  }
  input.setstate(std::ios::eofbit | std::ios::failbit);

  for (int v = 0; v < 256; v++) frequencies[v] = static_cast<int>(counts[v]);
  frequencies[END_SYMBOL] = 1;
}

void Encoding::buildFromStream(std::istream& input) {
  countFrequencies(input);
  buildEncoding();
}

void Encoding::buildEncoding() {
  pqueue<EncodingNode*> queue(compareNodes);
  addLeaves(queue);
  EncodingNode* newRoot = combineNodes(queue);
  freeTree(root);
  root = newRoot;
  for (int s = 0; s < NUM_SYMBOLS; s++) bitpatterns[s].clear();
  assignBitpatterns(root, "");
  built = true;
}

void Encoding::addLeaves(pqueue<EncodingNode*>& queue) {
  for (int s = 0; s < NUM_SYMBOLS; s++) {
    if (frequencies[s] != 0) queue.insert(new EncodingNode{frequencies[s], s, nullptr, nullptr});
  }
}

EncodingNode* Encoding::combineNodes(pqueue<EncodingNode*>& queue) {
  if (queue.size() < 2) {
    // The one leaf there may be goes before the refusal, for a caller that
    // outlives it (an in-process harness).
    while (queue.size() > 0) delete queue.extract();
    FatalError("Encoding failed. File contains less than 2 distinct characters.\n");
  }
  while (queue.size() > 1) {
    EncodingNode* first = queue.extract();
    EncodingNode* second = queue.extract();
    queue.insert(new EncodingNode{first->frequency + second->frequency, 0, first, second});
  }
  return queue.extract();
}

void Encoding::assignBitpatterns(EncodingNode* node, const std::string& prefix) {
  if (node == nullptr) return;
  if (node->zero == nullptr && node->one == nullptr) bitpatterns[node->symbol] = prefix;
  assignBitpatterns(node->zero, prefix + '0');
  assignBitpatterns(node->one, prefix + '1');
}

std::string Encoding::bitpatternForChar(int symbol) {
  if (!built) FatalError("Encoding failed. No bitpattern for char. Encoding is empty!");
  if (symbol < 0 || symbol > END_SYMBOL) {
    FatalError(std::string("Encoding failed. No bitpattern for char. Char ") +
               static_cast<char>(symbol & 0xFF) + " is out of range!");
  }
  return bitpatterns[symbol];
}

int Encoding::charForBitpattern(std::string pattern) {
  if (pattern.empty()) FatalError("Decoding failed. No char for bitpattern of empty string!");
  for (char c : pattern) {
    if (c != '0' && c != '1') {
      FatalError("Decoding failed. No char for bitpattern \"" + pattern +
                 "\" which contains characters other than 0 and 1.");
    }
  }
  if (!built) FatalError("Decoding failed. No char for bitpattern. Encoding is empty!");
  return findCharInTree(root, pattern, 0);
}

int Encoding::findCharInTree(EncodingNode* node, const std::string& pattern, size_t index) {
  if (node == nullptr) return -1;
  if (index == pattern.size()) return (node->zero != nullptr && node->one != nullptr) ? -1 : node->symbol;
  return findCharInTree(pattern[index] == '0' ? node->zero : node->one, pattern, index + 1);
}
