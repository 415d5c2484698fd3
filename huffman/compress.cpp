// Compression. Fast because the bits never go through writebit: a 64-bit bit
// buffer packs the code words LSB-first (one lookup for two bytes on large
// inputs) into memory blocks that a writer thread hands to the file while
// the next block is encoded, and the input is read in whole blocks. The
// bytes written are exactly those of writing each bit with writebit.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitstream/bit_state.h"
#include "bitstream/read_block.h"
#include "huffman/block_writer.h"
#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "huffman/limits.h"
#include "vx/support.h"

namespace {

constexpr std::streamsize kReadBlockSize = 64 * 1024;
constexpr size_t kWriteBlockSize = 256 * 1024;
// Input bytes encoded between two checks of the output block's fill; each
// byte adds at most 8 bytes to the block.
constexpr size_t kEncodeChunkSize = 4096;
// The bit buffer takes a code word of up to this many bits on top of the
// fewer than 8 bits of the byte in progress.
constexpr unsigned kLongestBulkCode = 56;
// Two code words of up to this many bits fit in one step.
constexpr unsigned kLongestPairedCode = 28;
// From this input length on, the codes of all byte pairs are worked out
// first (a table of 65536 entries) so that one lookup encodes two bytes.
constexpr uint64_t kPairTableFrom = 1 << 20;
// Up to this mean code length in bits (times 8, from the counts) eight bytes
// nearly always fit the bit buffer together, so four pairs go per flush.
constexpr uint64_t kFourPairsUpToMeanLength8 = 5 * 8;

// How the code words go into the bit buffer.
enum class EncodeWay {
  single,             // one code word per flush
  paired,             // two code words of up to 28 bits per flush
  twoPairsPerFlush,   // by the pair table, two pairs per flush
  fourPairsPerFlush,  // by the pair table, four pairs per flush where they fit
};

// A code word stored bit-reversed: the code's first bit is bit 0, so that
// `buffer |= bits << bitCount` appends it LSB-first.
struct CodeWord {
  uint64_t bits;
  uint32_t length;  // 0: the symbol has no code
};

CodeWord CodeWordFor(const std::string& pattern) {
  CodeWord word{0, static_cast<uint32_t>(pattern.size())};
  if (pattern.size() > 64) return word;
  for (size_t i = 0; i < pattern.size(); i++) {
    if (pattern[i] == '1') word.bits |= uint64_t{1} << i;
  }
  return word;
}

inline void Store64(unsigned char* at, uint64_t value) { std::memcpy(at, &value, sizeof value); }

inline uint32_t Load16(const unsigned char* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A pair entry (32 bits, so that the table of 65536 stays well inside the
// second-level cache): bits 0-25 the two code words one after the other,
// bits 26-31 the length of both. A pair longer than 26 bits, or with a byte
// that has no code, is not in the table: its length field is kPairAbsent,
// which no true length reaches, so a sum of lengths that takes it in is too
// long for any bit buffer and its top bit (bit 31 of the entry) is set.
constexpr unsigned kLongestTablePair = 26;
constexpr uint32_t kPairBitsMask = (uint32_t{1} << kLongestTablePair) - 1;
constexpr int kPairLengthShift = 26;
constexpr uint32_t kPairAbsent = 63;

inline unsigned PairLength(uint32_t entry) { return entry >> kPairLengthShift; }
inline uint64_t PairBits(uint32_t entry) { return entry & kPairBitsMask; }
// True for entries not in the table.
inline bool PairAbsent(uint32_t entry) { return (entry >> 31) != 0; }

// Entry i is for the bytes i & 0xFF then i >> 8, as a little-endian 16-bit
// load of two input bytes gives them.
std::vector<uint32_t> BuildPairTable(const CodeWord* codes) {
  std::vector<uint32_t> table(65536);
  for (uint32_t second = 0; second < 256; second++) {
    for (uint32_t first = 0; first < 256; first++) {
      const CodeWord& a = codes[first];
      const CodeWord& b = codes[second];
      uint32_t length = a.length + b.length;
      uint32_t entry = kPairAbsent << kPairLengthShift;
      if (a.length != 0 && b.length != 0 && length <= kLongestTablePair) {
        entry = static_cast<uint32_t>(a.bits | (b.bits << a.length)) | (length << kPairLengthShift);
      }
      table[second << 8 | first] = entry;
    }
  }
  return table;
}

[[noreturn]] void CannotWriteCompressedFile() { FatalError(kCannotWriteCompressedFile); }

// The input's own failures: a read error in either pass, and a second pass
// that reads another number of bytes than the first one counted (the file
// changed in between; the table would not describe the data).
[[noreturn]] void CannotReadInputFile() { FatalError(kCannotReadInputFile); }

void RequireCountedLength(uint64_t bytesRead, uint64_t bytesCounted) {
  if (bytesRead != bytesCounted) FatalError("Compression failed. The input file changed while it was read.");
}

// Refuses, before anything is read or written, a file too long for the
// 32-bit counts of the format.
void RefuseOversizedInput(ibitstream& input) {
  if (!input.is_open()) return;
  std::streambuf* buffer = input.rdbuf();
  std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return;
  std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
  buffer->pubseekpos(here, std::ios::in);
  if (end != std::streampos(-1) && static_cast<uint64_t>(std::streamoff(end)) >= kInputLimit) {
    FatalError(InputTooLargeMessage("Compression failed."));
  }
}

// Packs code words into blocks that `writer` takes to the stream buffer,
// starting on a fresh byte, and at the end hands back to writebit (the
// stream's bit fields) as if every bit had gone through it. finish() is
// called once, at the end.
class CodeWriter {
 public:
  // The size of a block that `writer` hands out.
  static constexpr size_t kBlockSize = kWriteBlockSize + 8 * kEncodeChunkSize + 16;

  CodeWriter(obitstream& stream, BlockWriter& blocks) : output(stream), writer(blocks) {
    base = writer.block();
    out = base;
  }

  // Encodes data[0..length) with `codes`; returns the number of bytes
  // encoded, less than length only at a byte that has no code.
  // `pairs` is the pair table for the ways that use it.
  size_t encode(const unsigned char* data, size_t length, const CodeWord* codes, const uint32_t* pairs,
                EncodeWay way) {
    size_t done = 0;
    while (done < length) {
      size_t chunk = std::min(length - done, kEncodeChunkSize);
      size_t encoded = 0;
      switch (way) {
        case EncodeWay::single: encoded = encodeSingle(data + done, chunk, codes); break;
        case EncodeWay::paired: encoded = encodePaired(data + done, chunk, codes); break;
        case EncodeWay::twoPairsPerFlush: encoded = encodeByPairs<false>(data + done, chunk, codes, pairs); break;
        case EncodeWay::fourPairsPerFlush: encoded = encodeByPairs<true>(data + done, chunk, codes, pairs); break;
      }
      done += encoded;
      if (out - base >= static_cast<std::ptrdiff_t>(kWriteBlockSize)) writeBlock();
      if (encoded < chunk) break;
    }
    return done;
  }

  void put(const CodeWord& word) {
    buffer |= word.bits << bitCount;
    bitCount += word.length;
    emitWholeBytes();
  }

  // Writes everything, the byte in progress with its unused high bits 0, and
  // leaves the stream's bit fields as writebit would have.
  void finish() {
    if (out == base && bitCount == 0 && bytesWritten == 0) return;
    bool partial = bitCount > 0;
    if (partial) *out++ = static_cast<unsigned char>(buffer);
    unsigned char lastByte = out > base ? out[-1] : lastWritten;
    writeBlock();
    if (!writer.finish()) CannotWriteCompressedFile();
    BitStreamAccess::set(output, {partial ? static_cast<int>(bitCount) : 8, lastByte, output.tellp()});
  }

 private:
  // Invariant between code words: bitCount < 8, the low bitCount bits of
  // buffer are the byte in progress and every higher bit is 0.
  inline void emitWholeBytes() {
    Store64(out, buffer);
    out += bitCount >> 3;
    buffer >>= bitCount & 56;
    bitCount &= 7;
  }

  // The hot loops work on local copies of the bit buffer and the output
  // pointer: a store through a byte pointer could alias the members, which
  // would force them back to memory on every code word.
  size_t encodeSingle(const unsigned char* data, size_t length, const CodeWord* codes) {
    uint64_t bits = buffer;
    unsigned count = bitCount;
    unsigned char* to = out;
    size_t i = 0;
    for (; i < length; i++) {
      const CodeWord word = codes[data[i]];
      if (word.length == 0) break;
      bits |= word.bits << count;
      count += word.length;
      Store64(to, bits);
      to += count >> 3;
      bits >>= count & 56;
      count &= 7;
    }
    buffer = bits;
    bitCount = count;
    out = to;
    return i;
  }

  // Two code words of at most 28 bits each per step: 7 + 28 + 28 < 64. The
  // loop has no branch for bytes without a code: it notes the shortest
  // length seen, and if that is 0 the chunk is done again the careful way
  // from where it began (the stores beyond `to` are scratch).
  size_t encodePaired(const unsigned char* data, size_t length, const CodeWord* codes) {
    uint64_t bits = buffer;
    unsigned count = bitCount;
    unsigned char* to = out;
    uint32_t shortest = 64;
    size_t i = 0;
    for (; i + 2 <= length; i += 2) {
      const CodeWord first = codes[data[i]];
      const CodeWord second = codes[data[i + 1]];
      shortest = std::min(shortest, std::min(first.length, second.length));
      bits |= first.bits << count;
      count += first.length;
      bits |= second.bits << count;
      count += second.length;
      Store64(to, bits);
      to += count >> 3;
      bits >>= count & 56;
      count &= 7;
    }
    if (shortest == 0) return encodeSingle(data, length, codes);
    buffer = bits;
    bitCount = count;
    out = to;
    return i + encodeSingle(data + i, length - i, codes);
  }

  // One lookup for two bytes. With kFourPerFlush, four pairs go into the
  // bit buffer before the whole bytes are written out when they fit together
  // (short codes, as in text: nearly always), else two and two; otherwise
  // two pairs go per flush, which always fit: 7 + 26 + 26 < 64. A pair not in
  // the table goes byte by byte; at a byte without a code the chunk is done
  // again the careful way from where it began (the stores beyond `to` are
  // scratch).
  template <bool kFourPerFlush>
  size_t encodeByPairs(const unsigned char* data, size_t length, const CodeWord* codes, const uint32_t* pairs) {
    uint64_t bits = buffer;
    unsigned count = bitCount;
    unsigned char* to = out;
    size_t i = 0;
    // The codes of a step are packed together first, apart from the bit
    // buffer, so that only one shift, one or and the flush wait for the
    // step before.
    if constexpr (kFourPerFlush) {
      for (; i + 8 <= length; i += 8) {
        uint32_t a = pairs[Load16(data + i)], b = pairs[Load16(data + i + 2)];
        uint32_t c = pairs[Load16(data + i + 4)], d = pairs[Load16(data + i + 6)];
        unsigned la = PairLength(a), lab = la + PairLength(b), labc = lab + PairLength(c);
        unsigned sum = labc + PairLength(d);
        // A pair not in the table makes the sum too long: kPairAbsent alone
        // is 63, and every pair adds at least 2.
        if (count + sum <= 63) [[likely]] {
          uint64_t packed = PairBits(a) | PairBits(b) << la | PairBits(c) << lab | PairBits(d) << labc;
          bits |= packed << count;
          count += sum;
          WriteWholeBytes(bits, count, to);
        } else if (!putTwoPairs(a, b, data + i, codes, bits, count, to) ||
                   !putTwoPairs(c, d, data + i + 4, codes, bits, count, to)) {
          return encodeSingle(data, length, codes);
        }
      }
    } else {
      for (; i + 4 <= length; i += 4) {
        uint32_t a = pairs[Load16(data + i)], b = pairs[Load16(data + i + 2)];
        if (!putTwoPairs(a, b, data + i, codes, bits, count, to)) return encodeSingle(data, length, codes);
      }
    }
    buffer = bits;
    bitCount = count;
    out = to;
    return i + encodeSingle(data + i, length - i, codes);
  }

  // Invariant on entry and exit, as between code words: count < 8, the low
  // count bits of `bits` are the byte in progress, every higher bit is 0.
  // Writes the whole bytes (8 bytes stored, `to` moved by the whole ones).
  static inline void WriteWholeBytes(uint64_t& bits, unsigned& count, unsigned char*& to) {
    Store64(to, bits);
    to += count >> 3;
    bits >>= count & 56;
    count &= 7;
  }

  // The pairs first then second, of the four bytes at `bytes`, with one flush
  // if both are in the table; false at a byte without a code.
  static inline bool putTwoPairs(uint32_t first, uint32_t second, const unsigned char* bytes,
                                 const CodeWord* codes, uint64_t& bits, unsigned& count, unsigned char*& to) {
    if (PairAbsent(first | second)) [[unlikely]] {
      return putPairsOrBytes(first, second, bytes, codes, bits, count, to);
    }
    unsigned firstLength = PairLength(first);
    bits |= (PairBits(first) | PairBits(second) << firstLength) << count;
    count += firstLength + PairLength(second);
    WriteWholeBytes(bits, count, to);
    return true;
  }

  // putTwoPairs where one of them is not in the table (kept out of the hot
  // loops).
  [[gnu::noinline]] static bool putPairsOrBytes(uint32_t first, uint32_t second, const unsigned char* bytes,
                                                const CodeWord* codes, uint64_t& bits, unsigned& count,
                                                unsigned char*& to) {
    return putPairOrBytes(first, bytes, codes, bits, count, to) &&
           putPairOrBytes(second, bytes + 2, codes, bits, count, to);
  }

  // One pair, or its two bytes one by one when it is not in the table;
  // false at a byte without a code.
  static bool putPairOrBytes(uint32_t entry, const unsigned char* bytes, const CodeWord* codes, uint64_t& bits,
                             unsigned& count, unsigned char*& to) {
    if (!PairAbsent(entry)) {
      bits |= PairBits(entry) << count;
      count += PairLength(entry);
      WriteWholeBytes(bits, count, to);
      return true;
    }
    for (int k = 0; k < 2; k++) {
      const CodeWord word = codes[bytes[k]];
      if (word.length == 0) return false;
      bits |= word.bits << count;
      count += word.length;
      WriteWholeBytes(bits, count, to);
    }
    return true;
  }

  void writeBlock() {
    std::streamsize length = out - base;
    if (length == 0) return;
    lastWritten = out[-1];
    writer.submit(static_cast<size_t>(length));
    if (writer.failed()) {
      writer.finish();
      CannotWriteCompressedFile();
    }
    bytesWritten += static_cast<uint64_t>(length);
    base = writer.block();
    out = base;  // the byte in progress is still whole in buffer
  }

  obitstream& output;
  BlockWriter& writer;
  unsigned char* base;
  unsigned char* out;
  uint64_t buffer = 0;
  unsigned bitCount = 0;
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
    if (pattern.empty()) {
      FatalError(std::string("Compression failed. Char ") + static_cast<char>(c) +
                 " from input stream doesn't have bitpattern in the encoding!");
    }
    for (char bit : pattern) output.writebit(bit == '1' ? 1 : 0);
  }
  if (input.bad()) {
    output.flush();
    CannotReadInputFile();
  }
  for (char bit : bitpatterns[END_SYMBOL]) output.writebit(bit == '1' ? 1 : 0);
  return bytesRead;
}

}  // namespace

void Encoding::compress(ibitstream& input, obitstream& output) {
  RefuseOversizedInput(input);
  countFrequencies(input);
  if (input.bad()) CannotReadInputFile();
  buildEncoding();
  writeEncodingTable(output);
  input.rewind();

  CodeWord codes[256];
  unsigned longest = 0;
  for (int v = 0; v < 256; v++) {
    codes[v] = CodeWordFor(bitpatterns[v]);
    longest = std::max(longest, codes[v].length);
  }
  CodeWord endCode = CodeWordFor(bitpatterns[END_SYMBOL]);
  uint64_t inputLength = 0, codedLength = 0, bytesRead = 0;
  for (int v = 0; v < 256; v++) {
    inputLength += static_cast<uint64_t>(frequencies[v]);
    codedLength += static_cast<uint64_t>(frequencies[v]) * codes[v].length;
  }

  if (std::max(longest, endCode.length) > kLongestBulkCode || ContinuesAByteInProgress(output)) {
    bytesRead = WriteCodesBitByBit(input, output, bitpatterns, inputLength);
  } else {
    BlockWriter blocks(output.rdbuf(), CodeWriter::kBlockSize);
    CodeWriter writer(output, blocks);
    std::vector<unsigned char> block(kReadBlockSize);
    bool readable = input.good();
    EncodeWay way = longest <= kLongestPairedCode ? EncodeWay::paired : EncodeWay::single;
    std::vector<uint32_t> pairTable;
    if (inputLength >= kPairTableFrom) {
      pairTable = BuildPairTable(codes);
      bool shortCodes = codedLength * 8 <= kFourPairsUpToMeanLength8 * inputLength;
      way = shortCodes ? EncodeWay::fourPairsPerFlush : EncodeWay::twoPairsPerFlush;
    }
    while (readable) {
      std::streamsize got = ReadBlock(input, block.data(), kReadBlockSize);
      if (got <= 0) break;
      size_t length = static_cast<size_t>(got);
      bytesRead += length;
      size_t encoded = writer.encode(block.data(), length, codes, pairTable.data(), way);
      if (encoded < length) {
        // The file changed since it was counted: what is encoded stays in
        // the file, as with writebit.
        writer.finish();
        output.flush();
        FatalError(std::string("Compression failed. Char ") + static_cast<char>(block[encoded]) +
                   " from input stream doesn't have bitpattern in the encoding!");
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
    writer.put(endCode);
    writer.finish();
  }

  output.flush();
  if (!output.good()) CannotWriteCompressedFile();
  RequireCountedLength(bytesRead, inputLength);
}
