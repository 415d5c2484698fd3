// Decompression. Fast because no bit goes through readbit and no code is
// looked up by walking the tree from the root bit by bit: whole blocks come
// from the stream buffer into a 64-bit bit buffer, and a table indexed by
// the next 12 bits gives up to three bytes and the bits they use in one
// lookup. Codes longer than 12 bits, and the end symbol, take a walk down the
// tree. Decoded blocks go to the file on a writer thread while the next block
// is decoded. With more than one thread and enough data, the data is decoded
// from many points at once (ParallelDecoder). The bytes written, and the
// streams' state afterwards, are exactly those of decoding with readbit and
// charForBitpattern.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bitstream/bit_state.h"
#include "bitstream/read_block.h"
#include "huffman/codec_threads.h"
#include "huffman/decode_tables.h"
#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "huffman/parallel/parallel_decoder.h"
#include "huffman/parallel/parallel_limits.h"
#include "huffman/parallel/piece_writer.h"
#include "huffman/parallel/worker_pool.h"
#include "vx/support.h"

namespace {

[[noreturn]] void CannotWriteUncompressedFile() { FatalError(kCannotWriteUncompressedFile); }

// A read error of the compressed file, reported once the bytes decoded
// before it are in the output.
[[noreturn]] void CannotReadCompressedFile() { FatalError(kCannotReadCompressedFile); }

constexpr std::streamsize kReadBlockSize = 64 * 1024;
constexpr size_t kReadSlack = 16;
constexpr size_t kOutputBlockSize = 256 * 1024;
constexpr size_t kOutputSlack = 64;
// The bit buffer holds at least 56 unread bits after a refill; a walk down
// the tree may need a whole code from it.
constexpr int kLongestBulkCode = 56;

inline void Store32(unsigned char* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

[[noreturn]] void LeftoverBits() {
  FatalError("Decompression failed. Leftover bits at end of file have no match in encoding table.");
}

std::streamoff PositionOf(std::streambuf* buffer) {
  return std::streamoff(buffer->pubseekoff(0, std::ios::cur, std::ios::in));
}

// The per-bit way, for code words longer than the bit buffer takes (counts
// within the input limit never give them).
bool DecodeBitByBit(Encoding& encoding, ibitstream& input, obitstream& output) {
  std::string pattern;
  int bit;
  while ((bit = input.readbit()) != -1) {
    pattern += static_cast<char>('0' + bit);
    int symbol = encoding.charForBitpattern(pattern);
    if (symbol == END_SYMBOL) return true;
    if (symbol != -1) {
      output.put(static_cast<char>(symbol));
      pattern.clear();
    }
  }
  return false;
}

// Streams the bit data from the input's buffer through the tables.
class BulkDecoder {
 public:
  BulkDecoder(const DecodeTables& tables, ibitstream& stream, BlockWriter& blocks)
      : tree(tables),
        table(tables.multi),
        input(stream),
        source(stream.rdbuf()),
        writer(blocks),
        block(static_cast<size_t>(kReadBlockSize) + kReadSlack) {
    ptr = end = block.data();
    blockOffset = dataStart = PositionOf(source);
    streaming = blockOffset < 0;
    // readbit would go on with the byte it fetched last if the stream still
    // stands right behind it: its unread bits come first.
    BitState state = BitStreamAccess::get(input);
    if (state.bitIndex < 8 && state.currentByte >= 0 && input.tellg() == state.recordedPosition) {
      buffer = static_cast<uint64_t>(state.currentByte) >> state.bitIndex;
      bitCount = 8 - static_cast<unsigned>(state.bitIndex);
      hadPendingBits = true;
    }
    out = writer.block();
    outEnd = out + kOutputBlockSize;
  }

  // Decodes up to the end symbol; false if the data ends before it.
  bool run() {
    for (;;) {
      if (decodeBulk()) return true;
      if (outEnd - out < static_cast<std::ptrdiff_t>(kOutputSlack)) {
        flushOutput();
      } else if (!atEndOfFile) {
        if (streaming && source->in_avail() <= 0) {
          // Nothing more has come yet: what the bits at hand give goes out
          // before the wait for more.
          if (decodeAtHand()) return true;
          flushOutput(true);
        }
        refillBlock();
      } else {
        return decodeAtHand();
      }
    }
  }

  // Hands the decoded bytes not yet written to the writer; `thenSync`
  // makes them, and those handed over before, reach the output's reader.
  void flushOutput(bool thenSync = false) {
    unsigned char* start = writer.block();
    if (out > start || thenSync) writer.submit(static_cast<size_t>(out - start), thenSync);
    if (writer.failed()) {
      writer.finish();
      CannotWriteUncompressedFile();
    }
    out = writer.block();
    outEnd = out + kOutputBlockSize;
  }

  // The stream bit position right after the last bit used.
  std::streamoff bitsUsed() const { return (blockOffset + (ptr - block.data())) * 8 - bitCount; }
  std::streamoff dataEnd() const { return blockOffset + (end - block.data()); }
  bool fetchedAnyByte() const { return hadPendingBits || dataEnd() > dataStart; }

 private:
  // Invariants: the bits of the stream used so far number
  // (blockOffset + (ptr - block)) * 8 - bitCount; the low bitCount bits of
  // buffer are the next unused bits, first bit lowest; the bits above them
  // are 0 or the stream's own bits at those places.
  //
  // Returns true at the end symbol; false when the block or the output block
  // runs short.
  bool decodeBulk() {
    const uint32_t* lookup = table.data();
    while (end - ptr >= 16 && outEnd - out >= static_cast<std::ptrdiff_t>(kOutputSlack)) {
      refill();
      // Four lookups of at most 12 bits each from the 56 bits at hand. An
      // entry that decodes nothing uses no bits, so the lookups after it
      // find the same entry again and add nothing: one test after the four
      // finds it (the stores beyond `out` are scratch).
      uint32_t entry = lookupAndPut(lookup);
      entry = lookupAndPut(lookup);
      entry = lookupAndPut(lookup);
      entry = lookupAndPut(lookup);
      if (BytesDecoded(entry) != 0) continue;
      // A long code or the end symbol: a second refill is safe (16 bytes
      // were at hand) and gives the whole code.
      refill();
      uint32_t length;
      int symbol = DecodeCode(tree, buffer, length);
      buffer >>= length;
      bitCount -= length;
      if (symbol == END_SYMBOL) return true;
      *out++ = static_cast<unsigned char>(symbol);
    }
    return false;
  }

  // One lookup: stores its bytes at out and takes its bits from the buffer.
  inline uint32_t lookupAndPut(const uint32_t* lookup) {
    uint32_t entry = lookup[buffer & kLookupMask];
    Store32(out, entry >> 8);
    out += BytesDecoded(entry);
    buffer >>= BitsUsed(entry);
    bitCount -= BitsUsed(entry);
    return entry;
  }

  inline void refill() {
    buffer |= LoadWord(ptr) << bitCount;
    ptr += (63 - bitCount) >> 3;
    bitCount |= 56;
  }

  // Keeps the unread bytes and reads the next block behind them.
  void refillBlock() {
    size_t kept = static_cast<size_t>(end - ptr);
    blockOffset += ptr - block.data();
    std::memmove(block.data(), ptr, kept);
    ptr = block.data();
    // A read error ends the data here; the stream's badbit tells it apart.
    // An input that cannot seek (a pipe) gives what has come, not a block.
    const std::streamsize room = kReadBlockSize - static_cast<std::streamsize>(kept);
    std::streamsize got = streaming ? ReadAvailable(input, block.data() + kept, room)
                                    : ReadBlock(input, block.data() + kept, room);
    if (got <= 0) atEndOfFile = true;
    end = block.data() + kept + (got > 0 ? got : 0);
  }

  // The bytes at hand, one bit at a time, up to a code that runs past them
  // (at the end of the file, such a code is not complete); that code's bits
  // stay unused. True at the end symbol.
  bool decodeAtHand() {
    buffer &= (uint64_t{1} << bitCount) - 1;
    for (;;) {
      if (outEnd - out < static_cast<std::ptrdiff_t>(kOutputSlack)) flushOutput();
      unsigned char* const codeStart = ptr;
      const uint64_t bufferAtStart = buffer;
      const unsigned bitCountAtStart = bitCount;
      int32_t node = 0;
      do {
        if (bitCount == 0) {
          if (ptr == end) {
            ptr = codeStart;
            buffer = bufferAtStart;
            bitCount = bitCountAtStart;
            return false;
          }
          buffer = *ptr++;
          bitCount = 8;
        }
        node = tree.child[static_cast<size_t>(node)][buffer & 1];
        buffer >>= 1;
        bitCount--;
      } while (node >= 0);
      if (~node == END_SYMBOL) return true;
      *out++ = static_cast<unsigned char>(~node);
    }
  }

  const DecodeTables& tree;
  const std::vector<uint32_t>& table;
  ibitstream& input;
  std::streambuf* source;
  BlockWriter& writer;
  std::vector<unsigned char> block;
  unsigned char* ptr;
  unsigned char* end;
  std::streamoff blockOffset;  // file offset of block[0]
  std::streamoff dataStart;    // file offset of the first byte of bit data
  bool streaming;              // the input cannot seek: it is read as it comes
  bool atEndOfFile = false;
  bool hadPendingBits = false;
  uint64_t buffer = 0;
  unsigned bitCount = 0;
  unsigned char* out;
  unsigned char* outEnd;
};

// True if the bit data can go to the parallel decoder: readbit has no byte
// in progress, the stream can seek and enough data follows.
bool FitsTheParallelDecoder(ibitstream& input) {
  BitState state = BitStreamAccess::get(input);
  if (state.bitIndex < 8 && state.currentByte >= 0 && input.tellg() == state.recordedPosition) return false;
  std::streambuf* source = input.rdbuf();
  std::streamoff here = PositionOf(source);
  if (here < 0) return false;
  std::streamoff end = std::streamoff(source->pubseekoff(0, std::ios::end, std::ios::in));
  source->pubseekpos(here, std::ios::in);
  return end >= here && static_cast<uint64_t>(end - here) >= kParallelDecompressFrom;
}

// Leaves the input as readbit would have after decoding the data the way
// `decoded` tells: the byte holding the end symbol's last bit fetched last,
// or the end of the file met.
void LeaveInputAsReadbitWould(ibitstream& input, bool finished, std::streamoff lastBit, bool fetchedAnyByte,
                              std::streamoff dataEnd) {
  if (finished) {
    int lastByte = ReadByteAt(input, lastBit / 8);
    BitStreamAccess::set(input, {static_cast<int>(lastBit % 8) + 1, lastByte, input.tellg()});
    return;
  }
  BitState state = BitStreamAccess::get(input);
  if (fetchedAnyByte) {
    state.bitIndex = 8;
    if (dataEnd > 0) state.recordedPosition = dataEnd;
  }
  state.currentByte = -1;
  BitStreamAccess::set(input, state);
  input.setstate(std::ios::eofbit | std::ios::failbit);
}

}  // namespace

double Encoding::meanCodeLength() const {
  double bits = 0, count = 0;
  for (int v = 0; v < 256; v++) {
    bits += static_cast<double>(frequencies[v]) * static_cast<double>(bitpatterns[v].size());
    count += frequencies[v];
  }
  return count > 0 ? bits / count : 8;
}

void Encoding::decompress(ibitstream& input, obitstream& output) {
  readEncodingTable(input);

  DecodeTables tables = BuildDecodeTables(root);
  if (tables.depth > kLongestBulkCode || !input.good()) {
    bool finished = DecodeBitByBit(*this, input, output);
    output.flush();
    if (!output.good()) CannotWriteUncompressedFile();
    if (!finished && input.bad()) CannotReadCompressedFile();
    if (!finished) LeftoverBits();
    return;
  }

  // One thread decodes several segments at once too: then the pool has no
  // thread of its own and this thread runs its tasks.
  int threads = std::min(CodecThreads(), kMostDecompressThreads);
  if (FitsTheParallelDecoder(input)) {
    std::streambuf* source = input.rdbuf();
    std::streamoff dataStart = PositionOf(source);
    const std::ios::iostate stateBefore = input.rdstate();
    PieceWriter writer(output.rdbuf());
    ParallelDecodeResult decoded;
    bool handedOver = false;
    bool refused = RefusedBeforeOutput(handedOver, [&] {
      WorkerPool pool(threads > 1 ? threads : 0);
      ParallelDecoder decoder(tables, pool, meanCodeLength());
      decoded = decoder.decode(
          [&input](unsigned char* to, size_t length) {
            // In blocks as the single-threaded decoder reads: a read error
            // ends the data at the same block (badbit tells it apart).
            size_t got = 0;
            while (got < length) {
              std::streamsize block =
                  std::min<std::streamsize>(kReadBlockSize, static_cast<std::streamsize>(length - got));
              std::streamsize more = ReadBlock(input, to + got, block);
              if (more <= 0) break;
              got += static_cast<size_t>(more);
            }
            return got;
          },
          [&writer, &handedOver](std::vector<Piece> pieces) {
            handedOver = handedOver || !pieces.empty();
            writer.submit(std::move(pieces));
            if (writer.failed()) {
              writer.finish();
              CannotWriteUncompressedFile();
            }
          });
    });
    if (!refused) {
      bool written = writer.finish();
      std::streamoff dataEnd = dataStart + static_cast<std::streamoff>(decoded.bytesRead);
      LeaveInputAsReadbitWould(input, decoded.finished,
                               dataStart * 8 + static_cast<std::streamoff>(decoded.endBit) - 1,
                               decoded.bytesRead > 0, dataEnd);
      output.flush();
      if (!written || !output.good()) CannotWriteUncompressedFile();
      if (!decoded.finished && input.bad()) CannotReadCompressedFile();
      if (!decoded.finished) LeftoverBits();
      return;
    }
    // No room for the threads' buffers: this thread decodes from the data's
    // start.
    writer.finish();
    source->pubseekpos(dataStart, std::ios::in);
    input.clear(stateBefore);
  }

  BlockWriter writer(output.rdbuf(), kOutputBlockSize + kOutputSlack);
  BulkDecoder decoder(tables, input, writer);
  bool finished = decoder.run();
  decoder.flushOutput();
  bool written = writer.finish();
  LeaveInputAsReadbitWould(input, finished, decoder.bitsUsed() - 1, decoder.fetchedAnyByte(),
                           decoder.dataEnd());

  // What was decoded is in the file before any failure is reported.
  output.flush();
  if (!written || !output.good()) CannotWriteUncompressedFile();
  if (!finished && input.bad()) CannotReadCompressedFile();
  if (!finished) LeftoverBits();
}
