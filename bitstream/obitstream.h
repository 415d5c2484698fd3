// obitstream: an output file stream (binary mode) that also writes single
// bits. Bits fill each byte from the least significant bit upwards, and a
// byte is in the file as soon as its first bit is written (rewritten for each
// further 1 bit), so nothing is ever held back and nothing needs flushing.
// Byte-level writes and bit writes mix freely: after a byte write or seek the
// next bit starts a fresh byte at the new position.
#pragma once

#include <fstream>

class BitStreamAccess;

class obitstream : public std::ofstream {
 public:
  // Not open; bit index 8, current byte 0, recorded position 0.
  obitstream();

  // Creates or truncates `filename` for binary output. On failure the fail
  // state is set, as the base class's open does; nothing is shown.
  void open(const char* filename);

  // Appends one bit; `bit` must be 0 or 1.
  void writebit(int bit);

  // The length of the file in bytes, the byte in progress included; the
  // error state is cleared and the write position kept.
  int size();

  // The buffer the stream writes through: its file's, unless another was
  // put in its place (std::ostream::rdbuf(buffer)), as for an output that
  // cannot seek. Bulk writers write through it, as the stream does.
  std::streambuf* rdbuf() const { return std::ostream::rdbuf(); }

 private:
  friend class BitStreamAccess;

  int bitIndex;                     // bits already placed in currentByte; 8: full
  int currentByte;                  // the byte being filled, unwritten bits 0
  std::streampos recordedPosition;  // write position right after the last bit
};
