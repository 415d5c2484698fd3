// The packing loops. They work on local copies of the bit buffer and the
// output pointer: a store through a byte pointer could alias the members,
// which would force them back to memory on every code word.
#include "huffman/code_packer.h"

namespace {

// Two code words of up to this many bits fit in one step.
constexpr unsigned kLongestPairedCode = 28;
// From this input length on, the codes of all byte pairs are worked out
// first (a table of 65536 entries) so that one lookup encodes two bytes.
constexpr uint64_t kPairTableFrom = 1 << 20;
// Up to this mean code length in bits (times 8, from the counts) eight bytes
// nearly always fit the bit buffer together, so four pairs go per store.
constexpr uint64_t kFourPairsUpToMeanLength8 = 5 * 8;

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

}  // namespace

CodeTable::CodeTable(const std::string* bitpatterns, const int* frequencies) {
  for (int v = 0; v < 256; v++) {
    codes[v] = CodeWordFor(bitpatterns[v]);
    longest = std::max(longest, codes[v].length);
  }
  end = CodeWordFor(bitpatterns[256]);
  way = longest <= kLongestPairedCode ? EncodeWay::paired : EncodeWay::single;
  uint64_t inputLength = 0, codedLength = 0;
  for (int v = 0; v < 256; v++) {
    inputLength += static_cast<uint64_t>(frequencies[v]);
    codedLength += static_cast<uint64_t>(frequencies[v]) * codes[v].length;
  }
  if (inputLength >= kPairTableFrom) {
    pairs = BuildPairTable(codes);
    bool shortCodes = codedLength * 8 <= kFourPairsUpToMeanLength8 * inputLength;
    way = shortCodes ? EncodeWay::fourPairsPerFlush : EncodeWay::twoPairsPerFlush;
  }
}

size_t CodePacker::encode(const unsigned char* data, size_t length, const CodeTable& table) {
  switch (table.way) {
    case EncodeWay::single: return encodeSingle(data, length, table.codes);
    case EncodeWay::paired: return encodePaired(data, length, table.codes);
    case EncodeWay::twoPairsPerFlush:
      return encodeByPairs<false>(data, length, table.codes, table.pairs.data());
    case EncodeWay::fourPairsPerFlush:
      return encodeByPairs<true>(data, length, table.codes, table.pairs.data());
  }
  return 0;
}

size_t CodePacker::encodeSingle(const unsigned char* data, size_t length, const CodeWord* codes) {
  uint64_t buffer = bits;
  unsigned used = count;
  unsigned char* at = to;
  size_t i = 0;
  for (; i < length; i++) {
    const CodeWord word = codes[data[i]];
    if (word.length == 0) break;
    buffer |= word.bits << used;
    used += word.length;
    Flush(buffer, used, at);
  }
  bits = buffer;
  count = used;
  to = at;
  return i;
}

// Two code words of at most 28 bits each per step: 7 + 28 + 28 < 64. The
// loop has no branch for bytes without a code: it notes the shortest length
// seen, and if that is 0 the data is done again the careful way from where
// it began (the stores beyond `to` are scratch).
size_t CodePacker::encodePaired(const unsigned char* data, size_t length, const CodeWord* codes) {
  uint64_t buffer = bits;
  unsigned used = count;
  unsigned char* at = to;
  uint32_t shortest = 64;
  size_t i = 0;
  for (; i + 2 <= length; i += 2) {
    const CodeWord first = codes[data[i]];
    const CodeWord second = codes[data[i + 1]];
    shortest = std::min(shortest, std::min(first.length, second.length));
    buffer |= first.bits << used;
    used += first.length;
    buffer |= second.bits << used;
    used += second.length;
    Flush(buffer, used, at);
  }
  if (shortest == 0) return encodeSingle(data, length, codes);
  bits = buffer;
  count = used;
  to = at;
  return i + encodeSingle(data + i, length - i, codes);
}

// One lookup for two bytes. With kFourPerFlush, four pairs go into the bit
// buffer before the whole bytes are written out when they fit together
// (short codes, as in text: nearly always), else two and two; otherwise two
// pairs go per store, which always fit: 7 + 26 + 26 < 64. A pair not in the
// table goes byte by byte; at a byte without a code the data is done again
// the careful way from where it began (the stores beyond `to` are scratch).
template <bool kFourPerFlush>
size_t CodePacker::encodeByPairs(const unsigned char* data, size_t length, const CodeWord* codes,
                                 const uint32_t* pairs) {
  uint64_t buffer = bits;
  unsigned used = count;
  unsigned char* at = to;
  size_t i = 0;
  // The codes of a step are packed together first, apart from the bit
  // buffer, so that only one shift, one or and the store wait for the step
  // before.
  if constexpr (kFourPerFlush) {
    for (; i + 8 <= length; i += 8) {
      uint32_t a = pairs[Load16(data + i)], b = pairs[Load16(data + i + 2)];
      uint32_t c = pairs[Load16(data + i + 4)], d = pairs[Load16(data + i + 6)];
      unsigned la = PairLength(a), lab = la + PairLength(b), labc = lab + PairLength(c);
      unsigned sum = labc + PairLength(d);
      // A pair not in the table makes the sum too long: kPairAbsent alone
      // is 63, and every pair adds at least 2.
      if (used + sum <= 63) [[likely]] {
        uint64_t packed = PairBits(a) | PairBits(b) << la | PairBits(c) << lab | PairBits(d) << labc;
        buffer |= packed << used;
        used += sum;
        Flush(buffer, used, at);
      } else if (!putTwoPairs(a, b, data + i, codes, buffer, used, at) ||
                 !putTwoPairs(c, d, data + i + 4, codes, buffer, used, at)) {
        return encodeSingle(data, length, codes);
      }
    }
  } else {
    for (; i + 4 <= length; i += 4) {
      uint32_t a = pairs[Load16(data + i)], b = pairs[Load16(data + i + 2)];
      if (!putTwoPairs(a, b, data + i, codes, buffer, used, at)) return encodeSingle(data, length, codes);
    }
  }
  bits = buffer;
  count = used;
  to = at;
  return i + encodeSingle(data + i, length - i, codes);
}

// The pairs first then second, of the four bytes at `bytes`, with one store
// if both are in the table; false at a byte without a code.
inline bool CodePacker::putTwoPairs(uint32_t first, uint32_t second, const unsigned char* bytes,
                                    const CodeWord* codes, uint64_t& buffer, unsigned& used,
                                    unsigned char*& at) {
  if (PairAbsent(first | second)) [[unlikely]] {
    return putPairsOrBytes(first, second, bytes, codes, buffer, used, at);
  }
  unsigned firstLength = PairLength(first);
  buffer |= (PairBits(first) | PairBits(second) << firstLength) << used;
  used += firstLength + PairLength(second);
  Flush(buffer, used, at);
  return true;
}

// putTwoPairs where one of them is not in the table (kept out of the hot
// loops).
[[gnu::noinline]] bool CodePacker::putPairsOrBytes(uint32_t first, uint32_t second,
                                                   const unsigned char* bytes, const CodeWord* codes,
                                                   uint64_t& buffer, unsigned& used, unsigned char*& at) {
  return putPairOrBytes(first, bytes, codes, buffer, used, at) &&
         putPairOrBytes(second, bytes + 2, codes, buffer, used, at);
}

// One pair, or its two bytes one by one when it is not in the table; false
// at a byte without a code.
bool CodePacker::putPairOrBytes(uint32_t entry, const unsigned char* bytes, const CodeWord* codes,
                                uint64_t& buffer, unsigned& used, unsigned char*& at) {
  if (!PairAbsent(entry)) {
    buffer |= PairBits(entry) << used;
    used += PairLength(entry);
    Flush(buffer, used, at);
    return true;
  }
  for (int k = 0; k < 2; k++) {
    const CodeWord word = codes[bytes[k]];
    if (word.length == 0) return false;
    buffer |= word.bits << used;
    used += word.length;
    Flush(buffer, used, at);
  }
  return true;
}
