// The encoding table reader on any bytes. A table it accepts must give a
// complete prefix code (every counted symbol and the end symbol has a
// pattern that decodes back to it) and must survive being written out and
// read again unchanged; a table it refuses is refused with the format or
// tree message only.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/refusal.h"
#include "huffman/encoding.h"

namespace {

constexpr const char* kTableRefusals[] = {
    "Decoding failed. Can't read encoding table. File header is not in expected format.",
    "Encoding failed. File contains less than 2 distinct characters.",
};

std::string Patterns(Encoding& encoding) {
  std::string all;
  for (int s = 0; s < NUM_SYMBOLS; ++s) all += encoding.bitpatternForChar(s) + ",";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  Encoding encoding;
  try {
    encoding.readEncodingTable(input);
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {kTableRefusals[0], kTableRefusals[1]});
    return 0;
  }

  fuzz::Require(!encoding.bitpatternForChar(END_SYMBOL).empty(), "the end symbol has a code");
  for (int s = 0; s < NUM_SYMBOLS; ++s) {
    const std::string pattern = encoding.bitpatternForChar(s);
    if (pattern.empty()) continue;
    fuzz::Require(encoding.charForBitpattern(pattern) == s, "a code decodes to its own symbol");
    if (pattern.size() > 1)
      fuzz::Require(encoding.charForBitpattern(pattern.substr(0, pattern.size() - 1)) == -1,
                    "no code is a prefix of another");
  }

  // Written the canonical way and read back, the table gives the same code.
  std::ostringstream written;
  encoding.writeEncodingTable(written);
  std::istringstream again(written.str());
  Encoding reread;
  reread.readEncodingTable(again);
  fuzz::Require(Patterns(reread) == Patterns(encoding), "a written table reads back to the same code");
  fuzz::Require(again.peek() == std::char_traits<char>::eof(), "the reader stops right after -1=");
  return 0;
}
