// The decompressor on any bytes, checked against the per-bit reference
// decoder: the same restored bytes, the same refusal, and the input stream
// left in the same state (the bits that readbit gives next, the error state).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/refusal.h"
#include "fuzz/scratch_folder.h"
#include "huffman/encoding.h"
#include "huffman/reference_coder.h"

namespace {

const char* const kLeftoverBits =
    "Decompression failed. Leftover bits at end of file have no match in encoding table.";

// What a decode ended with: the refusal message ("" when it finished), the
// stream's error state and the next bits readbit gives.
struct Outcome {
  std::string refusal;
  std::string restored;
  std::ios::iostate state = std::ios::goodbit;
  std::string nextBits;

  bool operator==(const Outcome&) const = default;
};

template <typename Decode>
Outcome Run(Decode decode, const std::string& outputName) {
  Outcome outcome;
  ibitstream input;
  input.open(fuzz::Scratch().file("packed").c_str());
  {
    obitstream output;
    output.open(fuzz::Scratch().file(outputName).c_str());
    try {
      if (!decode(input, output)) outcome.refusal = kLeftoverBits;
    } catch (const fuzz::Refusal& refusal) {
      outcome.refusal = refusal.message;
    }
  }
  outcome.restored = fuzz::Scratch().read(outputName);
  outcome.state = input.rdstate();
  for (int i = 0; i < 24; ++i) outcome.nextBits += static_cast<char>('0' + 1 + input.readbit());
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CatchRefusals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Scratch().write("packed", data, size);
  const Outcome bulk = Run(
      [](ibitstream& in, obitstream& out) {
        Encoding().decompress(in, out);
        return true;
      },
      "restored");
  if (!bulk.refusal.empty())
    fuzz::ExpectRefusal({bulk.refusal},
                        {"Decoding failed. Can't read encoding table.",
                         "Encoding failed. File contains less than 2 distinct characters.", kLeftoverBits});
  const Outcome reference = Run(huffman_test::ReferenceDecompress, "reference");
  fuzz::Require(bulk.refusal == reference.refusal, "the decoders refuse alike");
  fuzz::Require(bulk.restored == reference.restored, "the decoders restore the same bytes");
  fuzz::Require(bulk.state == reference.state && bulk.nextBits == reference.nextBits,
                "the decoders leave the input stream alike");
  return 0;
}
