// The codecs over memory: the same packers and decoders as the file paths,
// with a byte buffer as the source and a string as the sink.
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "huffman/byte_histogram.h"
#include "huffman/code_packer.h"
#include "huffman/decode_tables.h"
#include "huffman/encoding.h"
#include "huffman/limits.h"
#include "huffman/parallel/parallel_decoder.h"
#include "huffman/parallel/parallel_encoder.h"
#include "huffman/parallel/parallel_limits.h"
#include "huffman/parallel/worker_pool.h"
#include "vx/support.h"

namespace {

// The read position sits behind a shared pointer, so copies of the returned callable go on from
// one common place. At the end of the data a call gives 0.
ByteSource MemorySource(const unsigned char* data, size_t length) {
  auto offset = std::make_shared<size_t>(0);
  return [data, length, offset](unsigned char* to, size_t wanted) {
    size_t n = std::min(wanted, length - *offset);
    std::memcpy(to, data + *offset, n);
    *offset += n;
    return n;
  };
}

// Keeps no position, unlike MemorySource: each call names its own offset, so calls may come in any
// order. With length 10, offset 8 and 4 bytes wanted, it copies 2.
OffsetSource MemoryAt(const unsigned char* data, size_t length) {
  return [data, length](uint64_t offset, unsigned char* to, size_t wanted) -> long {
    if (offset >= length) return 0;
    size_t n = std::min<size_t>(wanted, length - static_cast<size_t>(offset));
    std::memcpy(to, data + offset, n);
    return static_cast<long>(n);
  };
}

// Holds a reference, so the string must outlive the sink. Pieces are appended in the order they
// are handed in.
PieceSink AppendTo(std::string& text) {
  return [&text](std::vector<Piece> pieces) {
    for (const Piece& piece : pieces) text.append(reinterpret_cast<const char*>(piece.data), piece.length);
  };
}

}  // namespace

std::string Encoding::compressBytes(const std::string& plain, int threads) {
  if (plain.size() >= kInputLimit) FatalError(InputTooLargeMessage("Compression failed."));
  const auto* data = reinterpret_cast<const unsigned char*>(plain.data());
  bool parallel = threads > 1 && plain.size() >= kParallelCompressFrom;
  // Stays null on the single-threaded way; counting and encoding share the one pool.
  std::unique_ptr<WorkerPool> pool;
  if (parallel) pool = std::make_unique<WorkerPool>(threads);

  Encoding encoding;
  uint64_t counts[256] = {};
  if (parallel) {
    CountInParallel(MemoryAt(data, plain.size()), plain.size(), *pool, counts, kInputLimit);
  } else {
    for (size_t at = 0; at < plain.size(); at += kCountBlockSize) {
      AddHistogram(data + at, std::min<size_t>(kCountBlockSize, plain.size() - at), counts);
    }
  }
  for (int v = 0; v < 256; v++) encoding.frequencies[v] = static_cast<int>(counts[v]);
  encoding.frequencies[END_SYMBOL] = 1;
  // Needs two symbols with a count. The end symbol is one of them, so an empty `plain` ends in a
  // FatalError here, while "aaa" gets two codes of one bit each.
  encoding.buildEncoding();
  std::ostringstream table;
  encoding.writeEncodingTable(table);
  std::string file = table.str();

  CodeTable codes(encoding.bitpatterns, encoding.frequencies);
  // The end symbol's code goes through the packer too, so its length counts here.
  if (std::max(codes.longest, codes.end.length) > CodePacker::kLongestCode) {
    // Bit by bit, as writebit packs them.
    size_t bits = 0;
    auto append = [&](const std::string& pattern) {
      for (char bit : pattern) {
        // A fresh zero byte comes before the first bit; without it the bits would go into the
        // table's closing '='. Bits fill each byte from the lowest up: "1011" gives 0x0D.
        if (bits % 8 == 0) file += '\0';
        if (bit == '1') file.back() = static_cast<char>(file.back() | (1 << (bits % 8)));
        bits++;
      }
    };
    for (char c : plain) append(encoding.bitpatterns[static_cast<unsigned char>(c)]);
    append(encoding.bitpatterns[END_SYMBOL]);
    return file;
  }

  EncodeResult encoded;
  if (parallel) {
    ParallelEncoder encoder(codes, *pool);
    encoded = encoder.encode(MemoryAt(data, plain.size()), plain.size(), AppendTo(file));
  } else {
    const size_t chunk = 64 * 1024;
    // Eight output bytes per input byte hold codes of up to 64 bits.
    std::vector<unsigned char> out(8 * chunk + 16);
    for (size_t at = 0; at < plain.size(); at += chunk) {
      // Each chunk's packer writes from the start of `out` again but takes over the bits left from
      // the chunk before, so codes run on across chunks without padding.
      CodePacker packer(out.data(), encoded.bits, encoded.count);
      packer.encode(data + at, std::min(chunk, plain.size() - at), codes);
      file.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(packer.to - out.data()));
      encoded.bits = packer.bits;
      encoded.count = packer.count;
    }
  }
  unsigned char tail[16];
  // Both ways leave their last unwritten bits in `encoded`; the end symbol's code must follow
  // directly on them.
  CodePacker packer(tail, encoded.bits, encoded.count);
  packer.put(codes.end);
  if (packer.count > 0) *packer.to++ = static_cast<unsigned char>(packer.bits);
  file.append(reinterpret_cast<const char*>(tail), static_cast<size_t>(packer.to - tail));
  return file;
}

// Decoded bytes are appended to `restored`, which is not cleared first. `details` is filled only
// when the tables are used, not on the walk for long codes.
bool Encoding::decodeBitData(const unsigned char* data, size_t length, int threads, std::string& restored,
                             size_t segmentOutput, ParallelDecodeResult* details) {
  if (!built) FatalError("Decoding failed. No char for bitpattern. Encoding is empty!");
  DecodeTables tables = BuildDecodeTables(root);
  if (tables.depth > 56) {
    // Codes too long for the bit buffer: down the tree bit by bit.
    const EncodingNode* node = root;
    for (size_t bit = 0; bit < length * 8; bit++) {
      // Bit 10, for example, is bit 2 of data[1].
      node = ((data[bit / 8] >> (bit % 8)) & 1) ? node->one : node->zero;
      // An inner node has both children, so testing one tells a leaf. The root is always an inner
      // node, as buildEncoding refuses fewer than two symbols.
      if (node->zero != nullptr) continue;
      if (node->symbol == END_SYMBOL) return true;
      restored += static_cast<char>(node->symbol);
      node = root;
    }
    return false;
  }
  // One thread: the pool has none of its own, and this thread decodes.
  WorkerPool pool(threads > 1 ? threads : 0);
  ParallelDecoder decoder(tables, pool, meanCodeLength(), segmentOutput);
  ParallelDecodeResult result = decoder.decode(MemorySource(data, length), AppendTo(restored));
  if (details != nullptr) *details = result;
  return result.finished;
}
