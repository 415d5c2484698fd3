// Compress, then decompress, any bytes: they must come back unchanged, and
// the compressed file must be exactly what packing every code bit by bit
// gives. Only the empty input is refused.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/refusal.h"
#include "fuzz/scratch_folder.h"
#include "huffman/encoding.h"

namespace {

// The table, then every code's bits packed from each byte's least
// significant bit upwards, the end symbol's code last.
std::string PackedBitByBit(const std::string& plain) {
  std::istringstream in(plain);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::ostringstream table;
  encoding.writeEncodingTable(table);
  std::string packed = table.str();
  std::string patterns[NUM_SYMBOLS];
  for (int s = 0; s < NUM_SYMBOLS; ++s) patterns[s] = encoding.bitpatternForChar(s);
  int used = 8;
  auto put = [&](const std::string& pattern) {
    for (char bit : pattern) {
      if (used == 8) {
        packed += '\0';
        used = 0;
      }
      if (bit == '1') packed.back() = static_cast<char>(packed.back() | (1 << used));
      ++used;
    }
  };
  for (char c : plain) put(patterns[static_cast<unsigned char>(c)]);
  put(patterns[END_SYMBOL]);
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ScratchFolder& scratch = fuzz::Scratch();
  const std::string plain(reinterpret_cast<const char*>(data), size);
  scratch.write("plain", data, size);
  try {
    ibitstream input;
    obitstream output;
    input.open(scratch.file("plain").c_str());
    output.open(scratch.file("packed").c_str());
    Encoding().compress(input, output);
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {"Encoding failed. File contains less than 2 distinct characters."});
    fuzz::Require(size == 0, "only the empty input is refused");
    return 0;
  }
  const std::string packed = scratch.read("packed");
  fuzz::Require(packed == PackedBitByBit(plain), "compress packs the same bits as the per-bit way");
#if __has_include("huffman/parallel/parallel_limits.h")
  // The in-memory codec, on one thread and on several (which stays on one
  // below its size threshold), gives the same file.
  fuzz::Require(Encoding::compressBytes(plain, 1) == packed && Encoding::compressBytes(plain, 4) == packed,
                "the in-memory compressor gives the file compress writes");
#endif

  {
    ibitstream input;
    obitstream output;
    input.open(scratch.file("packed").c_str());
    output.open(scratch.file("restored").c_str());
    Encoding().decompress(input, output);
  }
  fuzz::Require(scratch.read("restored") == plain, "decompress gives back what was compressed");
  return 0;
}
