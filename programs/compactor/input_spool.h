// Compression reads its input twice: once to count the bytes, once to encode
// them. An input that cannot be read twice (a pipe, a FIFO, a terminal, a
// socket) is first taken once into an unnamed temporary file, which then
// stands in for it. Decompression reads its input once, as it comes.
#pragma once

#include <cstdint>
#include <memory>

#include "bitstream/ibitstream.h"

// True if the open `input` can go back to its start (a seek works on it).
bool CanReadTwice(ibitstream& input);

// Copies the rest of `input` into an unnamed temporary file (in $TMPDIR, else
// the system's folder for them) and reopens `input` on that file, at its start. Ends the process
// through FatalError, with `failure` ("Compression failed.") first and the
// input called `inputName` ("input file"), when the input cannot be read,
// reaches the input size limit, or the copy cannot be written.
void TakeIntoTemporaryFile(ibitstream& input, const char* failure, const char* inputName);

class CountingBuffer;

// An input read once, as it comes (decompression from a pipe): the bytes
// read through `input` while this lives are counted, and total() reads the
// rest to its end, which belongs to the file too.
class CountedInput {
 public:
  explicit CountedInput(ibitstream& input);
  ~CountedInput();

  CountedInput(const CountedInput&) = delete;
  CountedInput& operator=(const CountedInput&) = delete;

  // Every byte of the input, the unread rest included; -1 if reading it fails.
  std::int64_t total();

 private:
  ibitstream& input;
  std::unique_ptr<CountingBuffer> counting;
};
