/*
 * Reads bypass the stream's formatted layer and go to its buffer, so end of input sets neither
 * eofbit nor failbit and shows only in the result. An exception from the buffer becomes badbit,
 * which makes later calls return at once.
 */
#include "bitstream/read_block.h"

#include <algorithm>
#include <streambuf>

std::streamsize ReadBlock(std::istream& stream, void* to, std::streamsize count) {
  std::streambuf* buffer = stream.rdbuf();
  if (buffer == nullptr || stream.bad()) return 0;
  try {
    std::streamsize got = buffer->sgetn(static_cast<char*>(to), count);
    return got > 0 ? got : 0;
  } catch (...) {
    stream.setstate(std::ios::badbit);
    return 0;
  }
}

std::streamsize TakeAvailable(std::streambuf& buffer, char* to, std::streamsize count) {
  if (count <= 0) return 0;
  // An empty buffer is peeked with sgetc, which may wait for input but consumes nothing. With 30
  // bytes then held and a count of 100, sgetn is asked for 30; the minimum of 1 still takes the
  // peeked byte when in_avail reports none.
  if (buffer.in_avail() <= 0 &&
      std::streambuf::traits_type::eq_int_type(buffer.sgetc(), std::streambuf::traits_type::eof()))
    return 0;
  // No more than it holds now, so that sgetn does not wait to fill `to`.
  std::streamsize got = buffer.sgetn(to, std::min(count, std::max<std::streamsize>(buffer.in_avail(), 1)));
  return got > 0 ? got : 0;
}

std::streamsize ReadAvailable(std::istream& stream, void* to, std::streamsize count) {
  std::streambuf* buffer = stream.rdbuf();
  if (buffer == nullptr || stream.bad()) return 0;
  try {
    return TakeAvailable(*buffer, static_cast<char*>(to), count);
  } catch (...) {
    stream.setstate(std::ios::badbit);
    return 0;
  }
}

int ReadByteAt(std::istream& stream, std::streamoff position) {
  std::streambuf* buffer = stream.rdbuf();
  if (buffer == nullptr || stream.bad()) return -1;
  try {
    if (buffer->pubseekpos(position, std::ios::in) == std::streampos(-1)) return -1;
    int byte = buffer->sbumpc();
    // sbumpc gives bytes as unsigned values, so 0xFF comes back as 255, distinct from end of
    // input.
    return byte == std::streambuf::traits_type::eof() ? -1 : byte;
  } catch (...) {
    stream.setstate(std::ios::badbit);
    return -1;
  }
}
