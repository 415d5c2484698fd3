// Where a command's coding writes. A regular file takes the bytes directly.
// Any other output (a pipe, a FIFO, a terminal, /dev/null) gets them as they
// are made, through a buffer that counts them (its write position is no
// count) and holds the last byte back until the next one comes, so that a
// byte in progress can still be rewritten as in a file. What was written
// before a failure reaches the output, also when the process ends through
// FatalError.
#pragma once

#include <cstdint>
#include <memory>

#include "bitstream/obitstream.h"

class ForwardingBuffer;

class CodingOutput {
 public:
  // `output` is open; `direct` says it is a regular file.
  CodingOutput(obitstream& output, bool direct, const char* cannotWrite);
  ~CodingOutput();

  CodingOutput(const CodingOutput&) = delete;
  CodingOutput& operator=(const CodingOutput&) = delete;

  // The stream the coding writes to.
  obitstream& stream() { return output; }

  // Flushes everything to the output and returns the number of bytes
  // written. A failed write ends the process through FatalError with the
  // `cannotWrite` message.
  std::int64_t finish();

 private:
  static void FlushAtExit();

  obitstream& output;
  std::unique_ptr<ForwardingBuffer> forwarding;  // null: a regular file
  const char* cannotWrite;
};
