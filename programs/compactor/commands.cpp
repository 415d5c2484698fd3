#include "programs/compactor/commands.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "programs/compactor/file_openers.h"
#include "programs/compactor/input_spool.h"
#include "programs/compactor/output_link.h"
#include "programs/compactor/output_spool.h"
#include "vx/support.h"

namespace {

// File lengths are taken in 64 bits rather than through the streams' 32-bit
// size(): a compressed file can pass 2 GB although its input stays below the
// 2^31 - 1 byte limit. The position is restored, as size() does.
// Decompression's input is measured this way: the bytes after the end
// symbol's code are never read, but they are part of the file.
std::int64_t FileLength(std::istream& stream) {
  stream.clear();
  std::streampos here = stream.tellg();
  stream.seekg(0, std::ios::end);
  std::int64_t length = stream.tellg();
  stream.seekg(here);
  return length;
}

// The bytes read from a stream that was read once from its start to its end:
// the read position, which for files whose size is not known beforehand
// (procfs, sysfs) is the true length where seeking to the end is not.
std::int64_t BytesRead(std::istream& stream) {
  stream.clear();
  return stream.tellg();
}

// A failure the coding could not see (the last block still buffered, or the
// close itself) must not end in " done." and the statistics either.
void RequireWritten(std::ostream& output, const char* failure) {
  if (output.fail()) FatalError(failure);
}

// The output's folder (or the output itself) removed while it was written:
// closing the last descriptor has dropped the bytes.
void RequireNamed(const OutputLink& link, const char* failure) {
  if (!link.stillNamed()) FatalError(failure);
}

constexpr const char* kCompressedRemoved =
    "Compression failed. The compressed file was removed while it was written.";
constexpr const char* kUncompressedRemoved =
    "Decompression failed. The uncompressed file was removed while it was written.";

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
  OutputLink outputLink(name);
  std::cout << "Compressing (this may take a while)..." << std::flush;

  if (!CanReadTwice(input)) TakeIntoTemporaryFile(input, "Compression failed.", "input file", true);
  OutputSpool spool(output, outputLink.regularFile(), kCannotWriteCompressedFile);
  encoding.compress(input, spool.stream());
  std::int64_t outputSize = spool.finish();
  // compress read the input to its end exactly once more after counting it,
  // and made sure both passes read the same number of bytes.
  std::int64_t inputSize = BytesRead(input);
  input.close();
  output.close();
  RequireWritten(output, kCannotWriteCompressedFile);
  RequireNamed(outputLink, kCompressedRemoved);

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
  OutputLink outputLink(name);
  std::cout << "Decompressing (this may take a while)...." << std::flush;

  // Only for the statistics: the length of a pipe is known once it has ended.
  if (!CanReadTwice(input)) TakeIntoTemporaryFile(input, "Decompression failed.", "compressed file", false);
  OutputSpool spool(output, outputLink.regularFile(), kCannotWriteUncompressedFile);
  encoding.decompress(input, spool.stream());
  // Both files are closed before " done." so that a failing close is still
  // reported as a failure.
  std::int64_t outputSize = spool.finish();
  std::int64_t inputSize = FileLength(input);
  input.close();
  output.close();
  RequireWritten(output, kCannotWriteUncompressedFile);
  RequireNamed(outputLink, kUncompressedRemoved);

  std::cout << " done." << std::endl;
  std::cout << inputSize << " bytes inflated to " << outputSize << " bytes." << std::endl << std::endl;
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
    // A read error is neither a match nor a difference.
    if (first.bad()) FatalError("Match failed. Cannot read the first file.");
    if (second.bad()) FatalError("Match failed. Cannot read the second file.");
    std::streamsize firstCount = first.gcount(), secondCount = second.gcount();
    std::streamsize common = firstCount < secondCount ? firstCount : secondCount;
    std::streamsize equal = common;
    if (std::memcmp(firstBlock.data(), secondBlock.data(), static_cast<size_t>(common)) != 0) {
      equal = 0;
      while (firstBlock[static_cast<std::size_t>(equal)] == secondBlock[static_cast<std::size_t>(equal)])
        ++equal;
    }
    position += equal;
    if (equal < common || firstCount != secondCount) {
      std::cout << " contents differ starting at position " << position << "." << std::endl << std::endl;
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
