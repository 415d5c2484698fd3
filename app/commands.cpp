#include "app/commands.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/file_openers.h"
#include "huffman/encoding.h"
#include "vx/support.h"

namespace {

// File lengths are taken in 64 bits rather than through the streams' 32-bit
// size(): a compressed file can pass 2 GB although its input stays below the
// 2^31 - 1 byte limit. The position is restored, as size() does.
std::int64_t FileLength(std::istream& stream) {
  stream.clear();
  std::streampos here = stream.tellg();
  stream.seekg(0, std::ios::end);
  std::int64_t length = stream.tellg();
  stream.seekg(here);
  return length;
}

// Called once the output is flushed and found sound, so a failure here is
// only a file that cannot seek (a pipe, say); it must not look like a
// failed write when the output is closed.
std::int64_t FileLength(std::ostream& stream) {
  std::streampos here = stream.tellp();
  stream.seekp(0, std::ios::end);
  std::int64_t length = stream.tellp();
  stream.seekp(here);
  stream.clear();
  return length;
}

// A failure the coding could not see (the last block still buffered, or the
// close itself) must not end in " done." and the statistics either.
void RequireWritten(std::ostream& output, const char* failure) {
  if (output.fail()) FatalError(failure);
}

constexpr const char* kCannotWriteCompressed = "Compression failed. Cannot write the compressed file.";
constexpr const char* kCannotWriteUncompressed =
    "Decompression failed. Cannot write the uncompressed file.";

// Output size as a whole percentage of the input size, rounded down.
std::int64_t Percentage(std::int64_t outputSize, std::int64_t inputSize) {
  return outputSize * 100 / inputSize;
}

}  // namespace

void CompressFile() {
  ibitstream input;
  obitstream output;
  std::string name;
  Encoding encoding;

  OpenInputFile("Please enter the filename to compress: ", input, name);
  OpenOutputFile("Please enter the filename to write the compressed results: ", output, name);
  std::cout << "Compressing (this may take a while)..." << std::flush;

  encoding.compress(input, output);
  output.flush();
  RequireWritten(output, kCannotWriteCompressed);
  std::int64_t inputSize = FileLength(input);
  std::int64_t outputSize = FileLength(output);
  input.close();
  output.close();
  RequireWritten(output, kCannotWriteCompressed);

  std::cout << " done." << std::endl;
  std::cout << inputSize << " bytes compressed to " << outputSize << " bytes ("
            << Percentage(outputSize, inputSize) << "% of original size)." << std::endl
            << std::endl;
}

void DecompressFile() {
  ibitstream input;
  obitstream output;
  std::string name;
  Encoding encoding;

  OpenInputFile("Please enter the filename of the compressed file: ", input, name);
  OpenOutputFile("Please enter the filename to write the uncompressed results: ", output, name);
  std::cout << "Decompressing (this may take a while)...." << std::flush;

  encoding.decompress(input, output);
  // Both files are closed before " done." so that a failing close is still
  // reported as a failure.
  output.flush();
  RequireWritten(output, kCannotWriteUncompressed);
  std::int64_t outputSize = FileLength(output);
  std::int64_t inputSize = FileLength(input);
  input.close();
  output.close();
  RequireWritten(output, kCannotWriteUncompressed);

  std::cout << " done." << std::endl;
  std::cout << inputSize << " bytes inflated to " << outputSize << " bytes." << std::endl
            << std::endl;
}

void MatchFiles() {
  ibitstream first, second;
  std::string name;

  OpenInputFile("Please enter the first filename: ", first, name);
  OpenInputFile("Please enter the second filename: ", second, name);
  std::cout << "Comparing the two files..." << std::flush;

  // Block by block, with the same result as comparing byte by byte: the
  // position is the number of equal bytes before the first difference, and
  // the end of the shorter file differs from the other's next byte. 64 bits,
  // so files past 2 GB report true positions.
  constexpr std::streamsize kBlockSize = 1 << 20;
  std::vector<char> firstBlock(kBlockSize), secondBlock(kBlockSize);
  std::int64_t position = 0;
  for (;;) {
    first.read(firstBlock.data(), kBlockSize);
    second.read(secondBlock.data(), kBlockSize);
    std::streamsize firstCount = first.gcount(), secondCount = second.gcount();
    std::streamsize common = firstCount < secondCount ? firstCount : secondCount;
    std::streamsize equal = common;
    if (std::memcmp(firstBlock.data(), secondBlock.data(), static_cast<size_t>(common)) != 0) {
      equal = 0;
      while (firstBlock[equal] == secondBlock[equal]) ++equal;
    }
    position += equal;
    if (equal < common || firstCount != secondCount) {
      std::cout << " contents differ starting at position " << position << "." << std::endl
                << std::endl;
      break;
    }
    if (firstCount == 0) {
      std::cout << " contents match in all positions!" << std::endl << std::endl;
      break;
    }
  }
  first.close();
  second.close();
}
