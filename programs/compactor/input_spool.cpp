#include "programs/compactor/input_spool.h"

#include <algorithm>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include "bitstream/bit_state.h"
#include "bitstream/read_block.h"
#include "huffman/limits.h"
#include "platform/files.h"
#include "vx/support.h"

bool CanReadTwice(ibitstream& input) {
  return input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in) != std::streampos(-1);
}

void TakeIntoTemporaryFile(ibitstream& input, const char* failure, const char* inputName) {
  const std::string cannotStore =
      std::string(failure) + " Cannot keep a temporary copy of the " + inputName + ".";
  int fd = platform::OpenUnnamedTemporaryFile();
  if (fd < 0) FatalError(cannotStore);

  std::vector<unsigned char> block(kCountBlockSize);
  uint64_t total = 0;
  for (;;) {
    std::streamsize got = ReadBlock(input, block.data(), kCountBlockSize);
    if (got <= 0) break;
    total += static_cast<uint64_t>(got);
    if (total >= kInputLimit) FatalError(InputTooLargeMessage(failure));
    if (!platform::WriteAllToFile(fd, block.data(), static_cast<size_t>(got))) FatalError(cannotStore);
  }
  if (input.bad()) FatalError(std::string(failure) + " Cannot read the " + inputName + ".");

  input.close();
  input.clear();
  const bool opened = platform::OpenStreamOnTemporaryFile(*input.std::ifstream::rdbuf(), fd, std::ios::in);
  // The codec's threads read the spooled copy at their offsets, as a file.
  if (opened) BitStreamAccess::adoptDescriptor(input, platform::DuplicateFile(fd));
  platform::CloseTemporaryFile(fd);
  if (!opened) FatalError(cannotStore);
  input.clear();
}

// Reads through the input's own buffer and counts what it takes; it cannot
// seek, as the pipe beneath it cannot.
class CountingBuffer : public std::streambuf {
 public:
  explicit CountingBuffer(std::streambuf* input) : source(input), area(kCountBlockSize) {}

  std::streambuf* input() const { return source; }

  // Bytes taken from the input and handed out.
  std::int64_t count() const { return pulled - (egptr() - gptr()); }

 protected:
  // Takes what one read of the input gives: a pipe's last bytes come out
  // while it stays open, instead of waiting for a whole block.
  int_type underflow() override {
    std::streamsize got = TakeAvailable(*source, area.data(), static_cast<std::streamsize>(area.size()));
    if (got <= 0) return traits_type::eof();
    pulled += got;
    setg(area.data(), area.data(), area.data() + got);
    return traits_type::to_int_type(*gptr());
  }

  // What the input holds beyond the area, taken without waiting.
  std::streamsize showmanyc() override { return source->in_avail(); }

  std::streamsize xsgetn(char* to, std::streamsize length) override {
    std::streamsize got = std::min<std::streamsize>(length, egptr() - gptr());
    std::copy(gptr(), gptr() + got, to);
    gbump(static_cast<int>(got));
    if (got == length) return got;
    // The rest straight from the input.
    std::streamsize more = source->sgetn(to + got, length - got);
    if (more > 0) pulled += more;
    return got + std::max<std::streamsize>(more, 0);
  }

 private:
  std::streambuf* source;
  std::vector<char> area;
  std::int64_t pulled = 0;
};

CountedInput::CountedInput(ibitstream& stream)
    : input(stream), counting(std::make_unique<CountingBuffer>(stream.rdbuf())) {
  input.std::istream::rdbuf(counting.get());
}

CountedInput::~CountedInput() { input.std::istream::rdbuf(counting->input()); }

std::int64_t CountedInput::total() {
  input.clear();
  std::vector<unsigned char> block(kCountBlockSize);
  while (ReadBlock(input, block.data(), kCountBlockSize) > 0) {
  }
  if (input.bad()) return -1;
  return counting->count();
}
