// Encoding: the Huffman code of one file over the 256 byte values and the end
// symbol. Filled either by counting a file's bytes or by reading the encoding
// table at the head of a compressed file; both end in the same tree
// construction, so compressor and decompressor build the identical code.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"

struct ParallelDecodeResult;

template <typename ElemType>
class pqueue;

constexpr int END_SYMBOL = 256;  // marks the end of the compressed data
constexpr int NUM_SYMBOLS = 257;

// One node of the code tree. A leaf has both children null; an inner node has
// both set and symbol 0.
struct EncodingNode {
  int frequency;  // a leaf's count, or the sum of its children's weights
  int symbol;     // a leaf's symbol (0 to 256)
  EncodingNode* zero;
  EncodingNode* one;
};

class Encoding {
 public:
  Encoding();
  ~Encoding();  // frees the tree in post-order

  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;

  // Counts every byte of `input` to its end; the end symbol's count is 1.
  void countFrequencies(std::istream& input);
  // Builds the tree and the bit patterns from the counts.
  void buildEncoding();
  // countFrequencies, then buildEncoding.
  void buildFromStream(std::istream& input);

  // A copy of the symbol's code as '0'/'1' characters; empty if it has none.
  std::string bitpatternForChar(int symbol);
  // The symbol whose code is exactly `pattern`, or -1 if it is not a whole code.
  int charForBitpattern(std::string pattern);

  // The table: "SE", then "v=count|" for each byte value that occurs, then "-1=".
  void writeEncodingTable(std::ostream& output);
  // Reads a table from the stream's position and builds the encoding.
  void readEncodingTable(std::istream& input);

  // Writes the table and the bit data of `input` (positioned at its start) to
  // the new, empty `output`.
  void compress(ibitstream& input, obitstream& output);
  // Reads the table and the bit data of `input` and writes the restored bytes.
  void decompress(ibitstream& input, obitstream& output);

  // The codecs over memory, for checking the threaded and single-threaded
  // ways against each other (fuzzing, tests). compressBytes gives the whole
  // compressed file of `plain`; decodeBitData decodes the bit data that
  // follows the table of this built encoding into `restored` and tells
  // whether the end symbol was met (false: the data ends before it).
  // `threads` 1 decodes on the calling thread alone; segmentOutput, if not 0, sets
  // the output bytes per parallel segment (small values make many segments).
  static std::string compressBytes(const std::string& plain, int threads);
  bool decodeBitData(const unsigned char* data, size_t length, int threads, std::string& restored,
                     size_t segmentOutput = 0, ParallelDecodeResult* details = nullptr);

 private:
  static void freeTree(EncodingNode* node);
  void addLeaves(pqueue<EncodingNode*>& queue);
  EncodingNode* combineNodes(pqueue<EncodingNode*>& queue);
  void assignBitpatterns(EncodingNode* node, const std::string& prefix);
  int findCharInTree(EncodingNode* node, const std::string& pattern, size_t index);
  // The mean code length of the byte values, weighted by their counts.
  double meanCodeLength() const;

  EncodingNode* root;
  bool built;
  std::string bitpatterns[NUM_SYMBOLS];
  int frequencies[NUM_SYMBOLS];
};
