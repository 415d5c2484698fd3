// The code tree, the bit patterns, the two lookups, and the byte count of a
// file to compress. The count is fast because it takes whole blocks from the
// stream buffer instead of one get per byte, and counts them into four
// interleaved histograms.
#include "huffman/encoding.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "huffman/limits.h"
#include "huffman/pqueue.h"
#include "vx/support.h"

namespace {

// Smaller weight first; equal weights rank equal and the queue's tie-breaks
// decide. Weights sum to less than 2^31, so the subtraction cannot wrap.
int compareNodes(EncodingNode* a, EncodingNode* b) { return b->frequency - a->frequency; }

// Adds the byte counts of data[0..length) to counts, into four interleaved
// histograms so that an increment seldom waits for the one before it on the
// same counter (runs of one byte value are common).
void AddHistogram(const unsigned char* data, size_t length, uint64_t counts[256]) {
  uint32_t partial[4][256] = {};
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    uint32_t words[4];
    std::memcpy(words, data + i, sizeof words);
    for (uint32_t word : words) {
      partial[0][word & 0xFF]++;
      partial[1][(word >> 8) & 0xFF]++;
      partial[2][(word >> 16) & 0xFF]++;
      partial[3][word >> 24]++;
    }
  }
  for (; i < length; i++) partial[0][data[i]]++;
  for (int v = 0; v < 256; v++) {
    counts[v] += uint64_t{partial[0][v]} + partial[1][v] + partial[2][v] + partial[3][v];
  }
}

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
    std::streambuf* buffer = input.rdbuf();
    for (;;) {
      std::streamsize got = buffer->sgetn(reinterpret_cast<char*>(block.data()), kCountBlockSize);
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
  if (queue.size() < 2) FatalError("Encoding failed. File contains less than 2 distinct characters.\n");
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
    FatalError(std::string("Encoding failed. No bitpattern for char. Char ") + static_cast<char>(symbol & 0xFF) +
               " is out of range!");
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
