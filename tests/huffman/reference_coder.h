// The per-bit reference coder: every bit through writebit and readbit, every
// code looked up by its pattern. The bulk paths of compress and decompress
// must match it byte for byte; the tests and the fuzz targets compare them.
#pragma once

#include <cstdio>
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

}  // namespace huffman_test
