/*
 * Reads a file as single bits, lowest bit of each byte first, fetching a new byte when eight bits
 * are used or the stream has moved.
 */
#include "bitstream/ibitstream.h"

#include "platform/files.h"
#include "vx/support.h"

ibitstream::ibitstream() : bitIndex(8), currentByte(0), recordedPosition(0) {}

void ibitstream::open(const char* filename) {
  filePiecewise.Close();
  std::ifstream::open(filename, std::ios::in | std::ios::binary);
  // A directory opens for reading on this platform but holds no bytes to
  // read: refuse it like any file that cannot be opened.
  if (is_open() && platform::IsFolder(filename)) {
    std::ifstream::close();
    setstate(std::ios::failbit);
  }
  std::uint64_t size = 0;
  if (is_open()) platform::OpenPlainFile(filename, filePiecewise, size);
}

int ibitstream::readbit() {
  if (!is_open()) FatalError("Cannot readbit from stream which is not open.");
  // A position other than the one recorded after the last fetch means something else moved the
  // stream, so the held byte's remaining bits are dropped.
  if (tellg() != recordedPosition || bitIndex == 8) {
    currentByte = get();
    if (currentByte == EOF) return EOF;
    bitIndex = 0;
    recordedPosition = tellg();
  }
  // Byte 6 gives 0, 1, 1, then five zeros.
  int bit = (currentByte >> bitIndex) & 1;
  bitIndex++;
  return bit;
}

void ibitstream::rewind() {
  if (!is_open()) FatalError("Cannot rewind stream which is not open.");
  // After a read past the end, failbit would make seekg do nothing.
  clear();
  seekg(0, std::ios::beg);
}

int ibitstream::size() {
  if (!is_open()) FatalError("Cannot get size of stream which is not open.");
  clear();
  std::streampos here = tellg();
  seekg(0, std::ios::end);
  std::streampos last = tellg();
  seekg(here);
  return static_cast<int>(std::streamoff(last));
}
