/*
 * Both functions call the stream's buffer directly, so reaching the end of the input sets neither
 * eofbit nor failbit; only a caught exception changes the stream's state.
 */
#include "bitstream/read_block.h"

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

int ReadByteAt(std::istream& stream, std::streamoff position) {
  std::streambuf* buffer = stream.rdbuf();
  if (buffer == nullptr || stream.bad()) return -1;
  try {
    // A refused seek is reported by this return value, not by an exception, so badbit stays clear.
    if (buffer->pubseekpos(position, std::ios::in) == std::streampos(-1)) return -1;
    int byte = buffer->sbumpc();
    return byte == std::streambuf::traits_type::eof() ? -1 : byte;
  } catch (...) {
    stream.setstate(std::ios::badbit);
    return -1;
  }
}
