// ibitstream: an input file stream (binary mode) that also reads single
// bits. Bits come out of each byte from the least significant bit upwards.
// Byte-level reads and bit reads mix freely: the bit buffer is trusted only
// while the stream sits exactly at the position recorded after its byte was
// fetched, so any byte read or seek in between starts the next bit read on a
// fresh byte.
#pragma once

#include <fstream>

#include "platform/files.h"

class BitStreamAccess;

class ibitstream : public std::ifstream {
 public:
  // Not open; bit index 8, current byte 0, recorded position 0.
  ibitstream();

  // Opens `filename` for binary input. On failure (a directory included) the
  // fail state is set, as the base class's open does; nothing is shown.
  void open(const char* filename);

  // The next bit (0 or 1), or -1 once no byte is left.
  int readbit();

  // Back to the first byte; clears the error state. The bit fields are left
  // as they are: the next readbit starts a fresh byte.
  void rewind();

  // The length of the file in bytes; the error state is cleared and the read
  // position kept.
  int size();

  // The buffer the stream reads through: its file's, unless another was put
  // in its place (std::istream::rdbuf(buffer)), as for an input read once
  // from a pipe. Bulk readers read through it, as the stream does.
  std::streambuf* rdbuf() const { return std::istream::rdbuf(); }

 private:
  friend class BitStreamAccess;

  int bitIndex;                     // next bit of currentByte to take; 8: used up
  int currentByte;                  // last byte fetched (0-255), or -1 at end of file
  std::streampos recordedPosition;  // read position right after currentByte was fetched
  // The file once more, on a descriptor of the stream's own, for the codec's
  // threads to read at their offsets (empty when it is no plain file).
  platform::PlainFile filePiecewise;
};
