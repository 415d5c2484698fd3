// The code tree, the bit patterns, the two lookups, and the byte count of a
// file to compress. The count is fast because it takes whole blocks from the
// stream buffer instead of one get per byte, and counts them with 64-bit
// loads into eight interleaved histograms.
#include "huffman/encoding.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "bitstream/read_block.h"
#include "huffman/limits.h"
#include "huffman/pqueue.h"
#include "vx/support.h"

namespace {

// Smaller weight first; equal weights rank equal and the queue's tie-breaks
// decide. Weights sum to less than 2^31, so the subtraction cannot wrap.
int compareNodes(EncodingNode* a, EncodingNode* b) { return b->frequency - a->frequency; }

inline uint64_t Load64(const unsigned char* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Eight interleaved histograms of 32-bit counts (a block is far shorter than
// 2^32 bytes): an increment seldom waits for the one before it on the same
// counter, even in long runs of one byte value.
using PartialCounts = uint32_t[8][256];

// Counts the eight bytes of `word` into histograms `first` to `first + 3`,
// two bytes to each.
inline void CountWord(PartialCounts& partial, uint64_t word, int first) {
  partial[first][word & 0xFF]++;
  partial[first + 1][(word >> 8) & 0xFF]++;
  partial[first + 2][(word >> 16) & 0xFF]++;
  partial[first + 3][(word >> 24) & 0xFF]++;
  partial[first][(word >> 32) & 0xFF]++;
  partial[first + 1][(word >> 40) & 0xFF]++;
  partial[first + 2][(word >> 48) & 0xFF]++;
  partial[first + 3][word >> 56]++;
}

// Adds the byte counts of data[0..length) to counts. Sixteen bytes per step
// as two 64-bit words, the next step's words loaded before this step's are
// counted, so the loads never wait behind the increments.
void AddHistogram(const unsigned char* data, size_t length, uint64_t counts[256]) {
  PartialCounts partial = {};
  size_t i = 0;
  if (length >= 32) {
    uint64_t low = Load64(data), high = Load64(data + 8);
    // Invariant: low and high are the bytes at i and i + 8, i + 32 <= length.
    for (; i + 32 <= length; i += 16) {
      uint64_t nextLow = Load64(data + i + 16), nextHigh = Load64(data + i + 24);
      CountWord(partial, low, 0);
      CountWord(partial, high, 4);
      low = nextLow;
      high = nextHigh;
    }
  }
  for (; i < length; i++) partial[0][data[i]]++;
  for (int v = 0; v < 256; v++) {
    uint64_t sum = 0;
    for (const auto& histogram : partial) sum += histogram[v];
    counts[v] += sum;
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
