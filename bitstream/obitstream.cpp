#include "bitstream/obitstream.h"

#include "vx/support.h"

obitstream::obitstream() : bitIndex(8), currentByte(0), recordedPosition(0) {}

void obitstream::open(const char* filename) {
  std::ofstream::open(filename, std::ios::out | std::ios::trunc | std::ios::binary);
}

void obitstream::writebit(int bit) {
  if (bit != 0 && bit != 1) FatalError("writebit expects argument which can be only 0 or 1.");
  if (!is_open()) FatalError("Cannot writebit to stream which is not open.");
  if (tellp() != recordedPosition || bitIndex == 8) {
    currentByte = 0;
    bitIndex = 0;
  }
  if (bit == 1) currentByte |= 1 << bitIndex;
  // The byte is in the file from its first bit on; a 1 bit rewrites it in
  // place, a later 0 bit finds its 0 already there.
  if (bitIndex == 0 || bit == 1) {
    if (bitIndex != 0) seekp(-1, std::ios::cur);
    put(static_cast<char>(currentByte));
  }
  bitIndex++;
  recordedPosition = tellp();
}

int obitstream::size() {
  if (!is_open()) FatalError("Cannot get size of stream which is not open.");
  clear();
  std::streampos here = tellp();
  seekp(0, std::ios::end);
  std::streampos last = tellp();
  seekp(here);
  return static_cast<int>(std::streamoff(last));
}
