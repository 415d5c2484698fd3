// The per-bit reference coder: every bit through writebit and readbit, every
// code looked up by its pattern. The bulk paths of compress and decompress
// must match it byte for byte; the tests and the fuzz targets compare them.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"
#include "huffman/encoding.h"

namespace huffman_test {

// The straightforward way: every bit through writebit.
inline void ReferenceCompress(ibitstream& in, obitstream& out) {
  Encoding encoding;
  encoding.buildFromStream(in);
  encoding.writeEncodingTable(out);
  in.rewind();
  int c;
  while ((c = in.get()) != EOF) {
    for (char bit : encoding.bitpatternForChar(c)) out.writebit(bit - '0');
  }
  for (char bit : encoding.bitpatternForChar(END_SYMBOL)) out.writebit(bit - '0');
}

// The straightforward way: readbit and a lookup of the growing pattern
// after every bit. Returns false if the data ends before the end symbol.
inline bool ReferenceDecompress(ibitstream& in, obitstream& out) {
  Encoding encoding;
  encoding.readEncodingTable(in);
  std::string pattern;
  int bit;
  while ((bit = in.readbit()) != -1) {
    pattern += static_cast<char>('0' + bit);
    int symbol = encoding.charForBitpattern(pattern);
    if (symbol == END_SYMBOL) return true;
    if (symbol != -1) {
      out.put(static_cast<char>(symbol));
      pattern.clear();
    }
  }
  return false;
}

// The whole compressed file of `bytes`, the codes packed in memory one bit
// at a time, LSB first.
inline std::string PackedInMemory(const std::string& bytes) {
  std::istringstream in(bytes);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::ostringstream table;
  encoding.writeEncodingTable(table);
  std::string codes[NUM_SYMBOLS];
  for (int s = 0; s < NUM_SYMBOLS; s++) codes[s] = encoding.bitpatternForChar(s);
  std::string data;
  size_t bits = 0;
  auto append = [&](const std::string& code) {
    for (char bit : code) {
      if (bits % 8 == 0) data += '\0';
      if (bit == '1') data.back() = static_cast<char>(data.back() | (1 << (bits % 8)));
      bits++;
    }
  };
  for (char c : bytes) append(codes[static_cast<unsigned char>(c)]);
  append(codes[END_SYMBOL]);
  return table.str() + data;
}

}  // namespace huffman_test
