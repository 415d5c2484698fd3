#include "programs/compactor/commands.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "huffman/encoding.h"
#include "huffman/failure_messages.h"
#include "huffman/limits.h"
#include "platform/interrupted_file.h"
#include "programs/compactor/file_openers.h"
#include "programs/compactor/input_spool.h"
#include "programs/compactor/output_link.h"
#include "programs/compactor/output_stream.h"
#include "programs/compactor/refused_resources.h"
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

// What differs between the two directions of the work.
struct Direction {
  const char* inputPrompt;
  const char* outputPrompt;
  const char* status;     // written before the work, completed by " done."
  const char* failure;    // the first sentence of its failure messages
  const char* inputName;  // the input as its failure messages call it
  bool readsTwice;        // so an input that cannot go back is spooled (and limited)
  const char* cannotWrite;
  const char* removed;  // the output lost its name while it was written
  void (Encoding::*code)(ibitstream&, obitstream&);
  // The input's size: compression read all of it (the read position is the
  // true length, also for procfs files); decompression stops at the end
  // symbol's code, and the bytes after it belong to the file too.
  std::int64_t (*inputSize)(std::istream&);
};

const Direction kCompress{"Please enter the filename to compress: ",
                          "Please enter the filename to write the compressed results: ",
                          "Compressing (this may take a while)...",
                          "Compression failed.",
                          "input file",
                          true,
                          kCannotWriteCompressedFile,
                          "Compression failed. The compressed file was removed while it was written.",
                          &Encoding::compress,
                          BytesRead};

const Direction kDecompress{"Please enter the filename of the compressed file: ",
                            "Please enter the filename to write the uncompressed results: ",
                            "Decompressing (this may take a while)....",
                            "Decompression failed.",
                            "compressed file",
                            false,
                            kCannotWriteUncompressedFile,
                            "Decompression failed. The uncompressed file was removed while it was written.",
                            &Encoding::decompress,
                            FileLength};

const Direction& DirectionOf(Coding coding) { return coding == Coding::Compress ? kCompress : kDecompress; }

// Output size as a whole percentage of the input size, rounded down.
std::int64_t Percentage(std::int64_t outputSize, std::int64_t inputSize) {
  return outputSize * 100 / inputSize;
}

// A command of the menu: two prompted names, the status text, the work,
// " done." and the statistics.
void RunCodingCommand(Coding coding) {
  const Direction& direction = DirectionOf(coding);
  ibitstream input;
  obitstream output;
  std::string name;

  OpenInputFile(direction.inputPrompt, input, name);
  OpenOutputFile(direction.outputPrompt, output, name, [&] {
    if (std::optional<std::string> refusal = InputRefusal(coding, input)) {
      std::cout << direction.status << std::flush;
      FatalError(*refusal);
    }
  });
  std::cout << direction.status << std::flush;
  CodedSizes sizes = CodeFile(coding, input, output, name);
  std::cout << " done." << std::endl;
  std::cout << Statistics(coding, sizes) << std::endl << std::endl;
}

}  // namespace

CodedSizes CodeFile(Coding coding, ibitstream& input, obitstream& output, const std::string& outputName,
                    bool removable) {
  const Direction& direction = DirectionOf(coding);
  Encoding encoding;
  OutputLink outputLink(outputName);
  platform::RemovedIfInterrupted interrupted(outputName, removable && outputLink.regularFile());
  CodedSizes sizes;
  EndOnRefusedResources(direction.failure, output, [&] {
    // An input that cannot go back (a pipe) is spooled only to be read
    // twice; decompression reads it as it comes, and counts it.
    std::optional<CountedInput> counted;
    if (!CanReadTwice(input)) {
      if (direction.readsTwice) {
        TakeIntoTemporaryFile(input, direction.failure, direction.inputName);
      } else {
        counted.emplace(input);
      }
    }
    CodingOutput coded(output, outputLink.regularFile(), direction.cannotWrite);
    (encoding.*direction.code)(input, coded.stream());
    sizes.output = coded.finish();
    sizes.input = counted ? counted->total() : direction.inputSize(input);
  });
  if (sizes.input < 0)
    FatalError(std::string(direction.failure) + " Cannot read the " + direction.inputName + ".");
  // Both files are closed before success is reported, so that a failing
  // close is still a failure.
  input.close();
  output.close();
  RequireWritten(output, direction.cannotWrite);
  RequireNamed(outputLink, direction.removed);
  return sizes;
}

std::optional<std::string> InputRefusal(Coding coding, ibitstream& input) {
  if (coding == Coding::Compress && ReachesTheInputLimit(input))
    return InputTooLargeMessage("Compression failed.");
  return std::nullopt;
}

std::string Statistics(Coding coding, const CodedSizes& sizes) {
  if (coding == Coding::Decompress)
    return std::to_string(sizes.input) + " bytes inflated to " + std::to_string(sizes.output) + " bytes.";
  return std::to_string(sizes.input) + " bytes compressed to " + std::to_string(sizes.output) + " bytes (" +
         std::to_string(Percentage(sizes.output, sizes.input)) + "% of original size).";
}

void CompressFile() { RunCodingCommand(Coding::Compress); }

void DecompressFile() { RunCodingCommand(Coding::Decompress); }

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
