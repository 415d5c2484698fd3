// The segmented decoder against itself with one thread and the default
// segments, in memory: any bytes as a compressed file, whose bit data both
// decode (the second with small segments on 1 to 8 threads, so that even a
// short input is split many times). Both
// must restore the same bytes, meet or miss the end symbol alike and stop at
// the same bit, and agree with a walk of the code by its patterns.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/refusal.h"
#include "huffman/encoding.h"
#include "huffman/parallel/parallel_decoder.h"

namespace {

// Decodes bit by bit with charForBitpattern, first bit of a byte lowest.
bool DecodeByPatterns(Encoding& encoding, const unsigned char* data, std::size_t length,
                      std::string& restored) {
  std::string pattern;
  for (std::size_t bit = 0; bit < length * 8; ++bit) {
    pattern += static_cast<char>('0' + ((data[bit / 8] >> (bit % 8)) & 1));
    const int symbol = encoding.charForBitpattern(pattern);
    if (symbol == END_SYMBOL) return true;
    if (symbol != -1) {
      restored += static_cast<char>(symbol);
      pattern.clear();
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte shapes the second run: 1 to 8 threads (1: the calling
  // thread decodes several segments at once), segments of 1 to 32 output
  // bytes each.
  const int threads = 1 + (data[0] & 7);
  const std::size_t segmentOutput = 1 + (data[0] >> 3);
  std::istringstream file(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  Encoding encoding;
  try {
    encoding.readEncodingTable(file);
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {"Decoding failed. Can't read encoding table.",
                                  "Encoding failed. File contains less than 2 distinct characters."});
    return 0;
  }
  const std::size_t tableEnd = 1 + static_cast<std::size_t>(file.tellg());
  const unsigned char* bits = data + tableEnd;
  const std::size_t length = size - tableEnd;

  std::string single, threaded, walked;
  ParallelDecodeResult singleDetails, threadedDetails;
  const bool singleFinished = encoding.decodeBitData(bits, length, 1, single, 0, &singleDetails);
  const bool threadedFinished =
      encoding.decodeBitData(bits, length, threads, threaded, segmentOutput, &threadedDetails);
  const bool walkedFinished = DecodeByPatterns(encoding, bits, length, walked);

  fuzz::Require(singleFinished == walkedFinished && single == walked,
                "the single-threaded decoder decodes what the code's patterns give");
  fuzz::Require(threadedFinished == singleFinished, "both decoders meet or miss the end symbol alike");
  fuzz::Require(threaded == single, "both decoders restore the same bytes");
  if (singleFinished)
    fuzz::Require(threadedDetails.endBit == singleDetails.endBit, "both decoders stop at the same bit");
  return 0;
}
