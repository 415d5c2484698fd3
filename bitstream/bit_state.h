// Access to the bit fields of the bit streams for the bulk paths of the
// compressor, which move whole blocks through the stream buffers and then
// leave the fields exactly as the per-bit operations would have.
#pragma once

#include <ios>
#include <utility>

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
  // The descriptor the codec's threads read the input file by (-1: read
  // through the stream); the stream owns it.
  static int descriptor(const ibitstream& stream) {
    return stream.is_open() ? stream.filePiecewise.fd() : -1;
  }
  // For a stream whose buffer was opened on a file without ibitstream::open.
  static void adoptDescriptor(ibitstream& stream, platform::PlainFile file) {
    stream.filePiecewise = std::move(file);
  }
  static void set(obitstream& stream, const BitState& state) {
    stream.bitIndex = state.bitIndex;
    stream.currentByte = state.currentByte;
    stream.recordedPosition = state.recordedPosition;
  }
};
