// Access to the bit fields of the bit streams for the bulk paths of the
// compressor, which move whole blocks through the stream buffers and then
// leave the fields exactly as the per-bit operations would have.
#pragma once

#include <ios>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"

struct BitState {
  int bitIndex;
  int currentByte;
  std::streampos recordedPosition;
};

class BitStreamAccess {
 public:
  static BitState get(const ibitstream& stream) {
    return {stream.bitIndex, stream.currentByte, stream.recordedPosition};
  }
  static BitState get(const obitstream& stream) {
    return {stream.bitIndex, stream.currentByte, stream.recordedPosition};
  }
  static void set(ibitstream& stream, const BitState& state) {
    stream.bitIndex = state.bitIndex;
    stream.currentByte = state.currentByte;
    stream.recordedPosition = state.recordedPosition;
  }
  static void set(obitstream& stream, const BitState& state) {
    stream.bitIndex = state.bitIndex;
    stream.currentByte = state.currentByte;
    stream.recordedPosition = state.recordedPosition;
  }
};
