// Where a command's coding writes. A regular file takes the bytes directly.
// Any other output (a pipe, a FIFO, a terminal, /dev/null) cannot seek, so
// the bits of a byte in progress could not be rewritten and its write
// position is no count of the bytes written: there the coding writes into an
// unnamed temporary file whose bytes go to the output at the end, also when
// the process ends through FatalError: what was written before a failure is
// in the output then, as it is in a regular file.
#pragma once

#include <cstdint>

#include "bitstream/obitstream.h"

class OutputSpool {
 public:
  // `output` is open; `direct` says it is a regular file.
  OutputSpool(obitstream& output, bool direct, const char* cannotWrite);
  ~OutputSpool();

  OutputSpool(const OutputSpool&) = delete;
  OutputSpool& operator=(const OutputSpool&) = delete;

  // The stream the coding writes to.
  obitstream& stream() { return fd < 0 ? output : temporary; }

  // Flushes, hands a temporary file's bytes to the output, and returns the
  // number of bytes written. A failed write ends the process through
  // FatalError with the `cannotWrite` message.
  std::int64_t finish();

 private:
  static void HandOverAtExit();
  // Copies the temporary file to the output; false if a write fails.
  bool handOver(std::int64_t& written);

  obitstream& output;
  obitstream temporary;
  int fd = -1;  // the temporary file, read back at the end; -1: direct
  const char* cannotWrite;
};
