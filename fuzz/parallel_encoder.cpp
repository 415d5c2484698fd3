// The threaded encoder against one packer, in memory: any bytes, coded by a
// code built from a first part of them (so that later bytes may have no
// code), encoded in slices of a few bytes on 1 to 8 threads, with a read
// that may fail. Both must give the same bytes and the same byte in
// progress, and stop at the same byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/refusal.h"
#include "huffman/code_packer.h"
#include "huffman/encoding.h"
#include "huffman/parallel/parallel_encoder.h"
#include "huffman/parallel/worker_pool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first three bytes shape the run: 1 to 8 threads; slices of 1 to 64
  // bytes; the code from the first 1/8 to 8/8 of the bytes; and, with bit 3
  // of the third byte, a read that fails at one of 16 points of the input.
  const int threads = 1 + (data[0] & 7);
  const std::size_t sliceBytes = 1 + (data[1] & 63);
  const std::string plain(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t codedFrom = plain.size() * static_cast<std::size_t>(1 + (data[2] & 7)) / 8;
  const bool failing = (data[2] & 8) != 0;
  const std::size_t failAt = plain.size() * static_cast<std::size_t>(data[2] >> 4) / 16;

  Encoding encoding;
  std::istringstream coded(plain.substr(0, codedFrom));
  try {
    encoding.buildFromStream(coded);
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {"Encoding failed. File contains less than 2 distinct characters."});
    return 0;
  }
  std::string patterns[NUM_SYMBOLS];
  int counts[NUM_SYMBOLS] = {};
  for (std::size_t i = 0; i < codedFrom; i++) counts[static_cast<unsigned char>(plain[i])]++;
  for (int symbol = 0; symbol < NUM_SYMBOLS; symbol++) patterns[symbol] = encoding.bitpatternForChar(symbol);
  const CodeTable table(patterns, counts);
  if (table.longest > CodePacker::kLongestCode) return 0;  // the coders take these bit by bit

  // One packer over what can be read: the slices before the one that fails.
  const std::size_t readable = failing ? failAt / sliceBytes * sliceBytes : plain.size();
  std::vector<unsigned char> out(8 * readable + 16);
  CodePacker packer(out.data(), 0, 0);
  const std::size_t encoded =
      packer.encode(reinterpret_cast<const unsigned char*>(plain.data()), readable, table);
  const std::string expected(reinterpret_cast<const char*>(out.data()),
                             static_cast<std::size_t>(packer.to - out.data()));

  OffsetSource source = [&plain, failing, failAt](std::uint64_t offset, unsigned char* to,
                                                  std::size_t length) -> long {
    if (failing && offset <= failAt && failAt < offset + length) return -1;
    if (offset >= plain.size()) return 0;
    length = std::min<std::size_t>(length, plain.size() - static_cast<std::size_t>(offset));
    std::memcpy(to, plain.data() + offset, length);
    return static_cast<long>(length);
  };
  std::string written;
  WorkerPool pool(threads);
  const EncodeResult result = ParallelEncoder(table, pool, sliceBytes)
                                  .encode(source, plain.size(), [&written](std::vector<Piece> pieces) {
                                    for (const Piece& piece : pieces)
                                      written.append(reinterpret_cast<const char*>(piece.data), piece.length);
                                  });

  fuzz::Require(written == expected, "the threaded encoder writes the bytes of one packer");
  fuzz::Require(result.bits == packer.bits && result.count == packer.count,
                "both leave the same byte in progress");
  fuzz::Require(result.bytesRead == encoded && result.complete == (encoded == readable),
                "both stop at the same byte");
  fuzz::Require(result.complete || result.badByte == static_cast<unsigned char>(plain[encoded]),
                "the byte without a code is the one reported");
  // A byte without a code before the slice that fails ends the pass first.
  fuzz::Require(result.readFailed == (failing && failAt < plain.size() && encoded == readable),
                "a read that fails is reported");
  return 0;
}
