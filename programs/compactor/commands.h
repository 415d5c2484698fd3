// The three commands of the menu. Each asks for two file names, does its
// work, prints its result and returns; a failure inside the coding or the
// streams ends the process through FatalError.
//
// Compression and decompression are one piece of work in two directions,
// which the command line runs on files it was given (CodeFile).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"

void CompressFile();
void DecompressFile();
void MatchFiles();

enum class Coding { Compress, Decompress };

struct CodedSizes {
  std::int64_t input = 0;   // the bytes of the input (all of it, also past the end symbol)
  std::int64_t output = 0;  // the bytes written
};

// Compresses or decompresses the open `input` into the open `output`, named
// `outputName`, and closes both. An input that cannot be read twice, or an
// output that is not a regular file, goes through a temporary file where the
// coding needs one. Failures end in FatalError, as in the menu.
// A control signal (Ctrl+C and the like) during the work removes the output
// when `removable` (the command opened it by its name).
CodedSizes CodeFile(Coding coding, ibitstream& input, obitstream& output, const std::string& outputName,
                    bool removable = true);

// Why the open `input` cannot be coded, when that is known before it is read
// (a file to compress at or over the size limit); nothing otherwise. Checked
// before an existing output is cut.
std::optional<std::string> InputRefusal(Coding coding, ibitstream& input);

// The statistics line after " done." ("3 bytes compressed to 21 bytes (700%
// of original size)."), without its line end.
std::string Statistics(Coding coding, const CodedSizes& sizes);
