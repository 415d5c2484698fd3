// The encoding table at the head of a compressed file: "SE", one entry
// "value=count|" per byte value that occurs, and the terminator "-1=".
#include <cstdint>

#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "vx/support.h"

namespace {

// A read error (badbit) is not a table in another format.
[[noreturn]] void TableNotInFormat(const std::istream& input) {
  if (input.bad()) FatalError(kCannotReadCompressedFile);
  FatalError("Decoding failed. Can't read encoding table. File header is not in expected format.");
}

}  // namespace

void Encoding::writeEncodingTable(std::ostream& output) {
  if (!built) FatalError("Encoding failed. Can't write encoding table. Encoding is empty!");
  output << "SE";
  for (int v = 0; v < 256; v++) {
    if (frequencies[v] != 0) output << v << "=" << frequencies[v] << "|";
  }
  output << "-1=";
}

void Encoding::readEncodingTable(std::istream& input) {
  for (int s = 0; s < NUM_SYMBOLS; s++) {
    frequencies[s] = 0;
    bitpatterns[s].clear();
  }
  if (input.get() != 'S' || input.get() != 'E') TableNotInFormat(input);
  for (;;) {
    int symbol;
    input >> symbol;
    if (input.fail() || symbol < -1 || symbol > END_SYMBOL || input.get() != '=') TableNotInFormat(input);
    if (symbol == -1) break;
    input >> frequencies[symbol];
    if (input.fail() || frequencies[symbol] < 0 || input.get() != '|') TableNotInFormat(input);
  }
  frequencies[END_SYMBOL] = 1;

  // Every weight of the tree, the root's included, must fit a 32-bit signed
  // integer; a table whose counts add up to more is not one we wrote.
  uint64_t total = 0;
  for (int s = 0; s < NUM_SYMBOLS; s++) total += static_cast<uint64_t>(frequencies[s]);
  if (total > INT32_MAX) TableNotInFormat(input);

  buildEncoding();
}
