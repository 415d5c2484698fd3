// Compression. Fast because the bits never go through writebit: CodePacker
// packs the code words into memory blocks that a writer thread hands to the
// file while the next block is encoded, and the input is read in whole
// blocks. With more than one thread and a large enough input, both passes
// run on every thread (ParallelEncoder). The bytes written are exactly those
// of writing each bit with writebit.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "bitstream/bit_state.h"
#include "bitstream/read_block.h"
#include "huffman/code_packer.h"
#include "huffman/codec_threads.h"
#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "huffman/limits.h"
#include "huffman/parallel/parallel_encoder.h"
#include "huffman/parallel/parallel_limits.h"
#include "huffman/parallel/piece_writer.h"
#include "huffman/parallel/worker_pool.h"
#include "platform/files.h"
#include "vx/support.h"

namespace {

constexpr std::streamsize kReadBlockSize = 64 * 1024;
constexpr size_t kWriteBlockSize = 256 * 1024;
// Input bytes encoded between two checks of the output block's fill; each
// byte adds at most 8 bytes to the block.
constexpr size_t kEncodeChunkSize = 4096;

[[noreturn]] void CannotWriteCompressedFile() { FatalError(kCannotWriteCompressedFile); }

// The input's own failures: a read error in either pass, and a second pass
// that reads another number of bytes than the first one counted (the file
// changed in between; the table would not describe the data).
[[noreturn]] void CannotReadInputFile() { FatalError(kCannotReadInputFile); }

void RequireCountedLength(uint64_t bytesRead, uint64_t bytesCounted) {
  if (bytesRead != bytesCounted) FatalError("Compression failed. The input file changed while it was read.");
}

[[noreturn]] void NoBitpatternFor(unsigned char c) {
  FatalError(std::string("Compression failed. Char ") + static_cast<char>(c) +
             " from input stream doesn't have bitpattern in the encoding!");
}

// The input's length if it can seek (the read position kept), else -1.
int64_t LengthOf(ibitstream& input) {
  if (!input.is_open()) return -1;
  std::streambuf* buffer = input.rdbuf();
  std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return -1;
  std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
  buffer->pubseekpos(here, std::ios::in);
  return end == std::streampos(-1) ? -1 : static_cast<int64_t>(std::streamoff(end));
}

// Reads the file at `fd` at given offsets, on any thread; -1 at a read error.
OffsetSource FileAt(int fd) {
  return [fd](uint64_t offset, unsigned char* to, size_t length) -> long {
    std::int64_t got = platform::ReadFileAt(fd, to, length, static_cast<std::int64_t>(offset));
    return got < 0 ? -1 : static_cast<long>(got);
  };
}

// Packs code words into blocks that `writer` takes to the stream buffer,
// starting on a fresh byte, and at the end hands back to writebit (the
// stream's bit fields) as if every bit had gone through it. finish() is
// called once, at the end.
class CodeWriter {
 public:
  // The size of a block that `writer` hands out.
  static constexpr size_t kBlockSize = kWriteBlockSize + 8 * kEncodeChunkSize + 16;

  CodeWriter(obitstream& stream, BlockWriter& blocks)
      : output(stream), writer(blocks), base(blocks.block()), packer(base, 0, 0) {}

  // Encodes data[0..length); returns the number of bytes encoded, less than
  // length only at a byte that has no code.
  size_t encode(const unsigned char* data, size_t length, const CodeTable& table) {
    size_t done = 0;
    while (done < length) {
      size_t chunk = std::min(length - done, kEncodeChunkSize);
      size_t encoded = packer.encode(data + done, chunk, table);
      done += encoded;
      if (packer.to - base >= static_cast<std::ptrdiff_t>(kWriteBlockSize)) writeBlock();
      if (encoded < chunk) break;
    }
    return done;
  }

  void put(const CodeWord& word) { packer.put(word); }

  // Writes everything, the byte in progress with its unused high bits 0, and
  // leaves the stream's bit fields as writebit would have.
  void finish() {
    if (packer.to == base && packer.count == 0 && bytesWritten == 0) return;
    bool partial = packer.count > 0;
    if (partial) *packer.to++ = static_cast<unsigned char>(packer.bits);
    unsigned char lastByte = packer.to > base ? packer.to[-1] : lastWritten;
    writeBlock();
    if (!writer.finish()) CannotWriteCompressedFile();
    BitStreamAccess::set(output, {partial ? static_cast<int>(packer.count) : 8, lastByte, output.tellp()});
  }

 private:
  void writeBlock() {
    std::streamsize length = packer.to - base;
    if (length == 0) return;
    lastWritten = packer.to[-1];
    writer.submit(static_cast<size_t>(length));
    if (writer.failed()) {
      writer.finish();
      CannotWriteCompressedFile();
    }
    bytesWritten += static_cast<uint64_t>(length);
    base = writer.block();
    packer.to = base;  // the byte in progress is still whole in the bit buffer
  }

  obitstream& output;
  BlockWriter& writer;
  unsigned char* base;
  CodePacker packer;
  unsigned char lastWritten = 0;
  uint64_t bytesWritten = 0;
};

// True if writebit would go on with a byte in progress: the stream stands
// exactly where the last bit left it (only after a seek back over the table).
bool ContinuesAByteInProgress(obitstream& output) {
  BitState state = BitStreamAccess::get(output);
  return state.bitIndex < 8 && output.tellp() == state.recordedPosition;
}

// The per-bit way, for code words longer than the bit buffer takes (counts
// within the input limit never give them) and for a byte in progress.
// Returns the number of bytes read, which stops one past `bytesCounted`.
uint64_t WriteCodesBitByBit(ibitstream& input, obitstream& output, const std::string* bitpatterns,
                            uint64_t bytesCounted) {
  uint64_t bytesRead = 0;
  int c;
  while ((c = input.get()) != EOF) {
    if (++bytesRead > bytesCounted) break;
    const std::string& pattern = bitpatterns[c];
    if (pattern.empty()) NoBitpatternFor(static_cast<unsigned char>(c));
    for (char bit : pattern) output.writebit(bit == '1' ? 1 : 0);
  }
  if (input.bad()) {
    output.flush();
    CannotReadInputFile();
  }
  for (char bit : bitpatterns[END_SYMBOL]) output.writebit(bit == '1' ? 1 : 0);
  return bytesRead;
}

// The end code after the byte in progress of `encoded`: the bytes it
// completes, and the byte left in progress.
struct EndBytes {
  unsigned char bytes[16];
  size_t length;  // the partial byte included
  unsigned partialBits;
};
EndBytes WithEndCode(const EncodeResult& encoded, const CodeWord& end) {
  EndBytes tail{};
  CodePacker packer(tail.bytes, encoded.bits, encoded.count);
  packer.put(end);
  tail.partialBits = packer.count;
  if (packer.count > 0) *packer.to++ = static_cast<unsigned char>(packer.bits);
  tail.length = static_cast<size_t>(packer.to - tail.bytes);
  return tail;
}

// The pool for compressing on many threads, or none: the threads read the
// file itself at their own offsets, so it must have a descriptor and a
// length, and be large enough to pay for them.
std::unique_ptr<WorkerPool> PoolForCompressing(ibitstream& input, int fd, int64_t length) {
  int threads = CodecThreads();
  bool parallel = threads > 1 && fd >= 0 && length >= 0 &&
                  static_cast<uint64_t>(length) >= kParallelCompressFrom && input.good();
  return parallel ? std::make_unique<WorkerPool>(threads) : nullptr;
}

// The byte counts of the file, counted on the pool's threads; the stream is
// left as reading it to its end leaves it.
void CountOnThreads(ibitstream& input, int fd, int64_t length, WorkerPool& pool, uint64_t counts[256]) {
  if (input.tie() != nullptr) input.tie()->flush();
  CountResult counted = CountInParallel(FileAt(fd), static_cast<uint64_t>(length), pool, counts, kInputLimit);
  if (counted.tooLong) FatalError(InputTooLargeMessage("Encoding failed."));
  if (counted.readFailed) {
    input.setstate(std::ios::badbit);
    CannotReadInputFile();
  }
  input.setstate(std::ios::eofbit | std::ios::failbit);
}

// Writes the pieces to `target`, in order.
void WritePieces(std::streambuf* target, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    const auto length = static_cast<std::streamsize>(piece.length);
    if (target->sputn(reinterpret_cast<const char*>(piece.data), length) != length)
      CannotWriteCompressedFile();
  }
}

// The second pass on the pool's threads, each reading its slices of the
// file; returns the bytes read, or nothing when the system refused the
// threads' memory before any code was written. The streams are left as the single-threaded
// way leaves them.
std::optional<uint64_t> EncodeOnThreads(ibitstream& input, obitstream& output, const CodeTable& table,
                                        uint64_t inputLength, int fd, WorkerPool& pool) {
  output.flush();
  std::streambuf* target = output.rdbuf();
  ParallelEncoder encoder(table, pool);
  EncodeResult encoded;
  bool handedOver = false;
  if (RefusedBeforeOutput(handedOver, [&] {
        encoded = encoder.encode(FileAt(fd), inputLength, [target, &handedOver](std::vector<Piece> pieces) {
          handedOver = handedOver || !pieces.empty();
          WritePieces(target, pieces);
        });
      })) {
    return std::nullopt;
  }
  const bool readFailed = encoded.readFailed;
  // The stream stands where reading it to the end leaves it: its position
  // tells the bytes read (the threads read the file beside it).
  input.rdbuf()->pubseekpos(static_cast<std::streamoff>(encoded.bytesRead), std::ios::in);
  input.setstate(readFailed ? std::ios::eofbit | std::ios::failbit | std::ios::badbit
                            : std::ios::eofbit | std::ios::failbit);
  EndBytes tail{};
  if (encoded.complete && !readFailed) {
    tail = WithEndCode(encoded, table.end);
  } else {
    // The file changed since it was counted, or a read failed: what is
    // encoded stays in the file, as with writebit.
    tail.partialBits = encoded.count;
    if (encoded.count > 0) tail.bytes[tail.length++] = static_cast<unsigned char>(encoded.bits);
  }
  WritePieces(target, {{tail.bytes, tail.length}});
  if (encoded.bytesOut + tail.length > 0) {
    unsigned char lastByte = tail.length > 0 ? tail.bytes[tail.length - 1] : encoded.lastByte;
    BitStreamAccess::set(
        output, {tail.partialBits > 0 ? static_cast<int>(tail.partialBits) : 8, lastByte, output.tellp()});
  }
  if (!encoded.complete) {
    output.flush();
    NoBitpatternFor(encoded.badByte);
  }
  if (readFailed) {
    output.flush();
    CannotReadInputFile();
  }
  return encoded.bytesRead;
}

// The second pass on this thread, block by block from the stream, and the
// end code; returns the bytes read.
uint64_t EncodeInBlocks(ibitstream& input, obitstream& output, const CodeTable& table, uint64_t inputLength) {
  BlockWriter blocks(output.rdbuf(), CodeWriter::kBlockSize);
  CodeWriter writer(output, blocks);
  std::vector<unsigned char> block(kReadBlockSize);
  uint64_t bytesRead = 0;
  bool readable = input.good();
  while (readable) {
    std::streamsize got = ReadBlock(input, block.data(), kReadBlockSize);
    if (got <= 0) break;
    size_t blockLength = static_cast<size_t>(got);
    bytesRead += blockLength;
    size_t encoded = writer.encode(block.data(), blockLength, table);
    if (encoded < blockLength) {
      // The file changed since it was counted: what is encoded stays in
      // the file, as with writebit.
      writer.finish();
      output.flush();
      NoBitpatternFor(block[encoded]);
    }
    if (bytesRead > inputLength) break;  // a file that grows: no need to read it all
  }
  if (input.bad()) {
    // What was encoded before the error stays in the file.
    writer.finish();
    output.flush();
    CannotReadInputFile();
  }
  input.setstate(std::ios::eofbit | std::ios::failbit);
  writer.put(table.end);
  writer.finish();
  return bytesRead;
}

}  // namespace

bool ReachesTheInputLimit(ibitstream& input) {
  int64_t length = LengthOf(input);
  return length >= 0 && static_cast<uint64_t>(length) >= kInputLimit;
}

void Encoding::compress(ibitstream& input, obitstream& output) {
  if (ReachesTheInputLimit(input)) FatalError(InputTooLargeMessage("Compression failed."));
  const int64_t length = LengthOf(input);
  const int fd = BitStreamAccess::descriptor(input);
  std::unique_ptr<WorkerPool> pool = PoolForCompressing(input, fd, length);

  // The first pass: the counts, the code, and the table.
  uint64_t counts[256] = {};
  const bool nothingWritten = false;
  if (pool != nullptr &&
      RefusedBeforeOutput(nothingWritten, [&] { CountOnThreads(input, fd, length, *pool, counts); })) {
    // No room for the threads' buffers: the whole command runs on this one.
    pool.reset();
    input.clear();
  }
  if (pool != nullptr) {
    for (int v = 0; v < 256; v++) frequencies[v] = static_cast<int>(counts[v]);
    frequencies[END_SYMBOL] = 1;
  } else {
    countFrequencies(input);
    if (input.bad()) CannotReadInputFile();
  }
  buildEncoding();
  writeEncodingTable(output);
  input.rewind();

  // The second pass: the codes of every byte, then the end code.
  const CodeTable table(bitpatterns, frequencies);
  uint64_t inputLength = 0;
  for (int v = 0; v < 256; v++) inputLength += static_cast<uint64_t>(frequencies[v]);
  const bool bulk = std::max(table.longest, table.end.length) <= CodePacker::kLongestCode;
  uint64_t bytesRead = 0;
  if (!bulk || ContinuesAByteInProgress(output)) {
    bytesRead = WriteCodesBitByBit(input, output, bitpatterns, inputLength);
  } else if (std::optional<uint64_t> read;
             pool != nullptr && input.good() &&
             (read = EncodeOnThreads(input, output, table, inputLength, fd, *pool))) {
    bytesRead = *read;
  } else {
    // The threads' stacks go before this thread takes the work (after the
    // table already written), in what memory is left.
    pool.reset();
    bytesRead = EncodeInBlocks(input, output, table, inputLength);
  }

  output.flush();
  if (!output.good()) CannotWriteCompressedFile();
  RequireCountedLength(bytesRead, inputLength);
}
