#include "programs/compactor/output_stream.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <vector>

#include "vx/support.h"

// A put area in front of the output's own buffer. Bytes go on once the
// area is full or flushed, all but the last one, which a seek one byte
// back may still rewrite (obitstream's writebit does so for a byte in
// progress). Positions are counted from the first byte put.
class ForwardingBuffer : public std::streambuf {
 public:
  explicit ForwardingBuffer(std::streambuf* output) : target(output), area(kAreaSize) {
    setp(area.data(), area.data() + area.size());
  }

  std::streambuf* output() const { return target; }

  // Every byte put, the last one included, handed on; false if a write failed.
  bool forwardAll() {
    noteHigh();
    bool forwarded = forward(pbase(), static_cast<size_t>(high - pbase()));
    setp(area.data(), area.data() + area.size());
    high = pbase();
    return forwarded && target->pubsync() == 0;
  }

  // Bytes put so far.
  std::int64_t length() {
    noteHigh();
    return handedOn + (high - pbase());
  }

 protected:
  int_type overflow(int_type c) override {
    noteHigh();
    if (!keepLastOnly()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    noteHigh();
    size_t length = static_cast<size_t>(count);
    if (count <= 0 || pptr() < high) return std::streambuf::xsputn(bytes, count);  // after a seek back
    if (length <= static_cast<size_t>(epptr() - pptr())) {
      std::memcpy(pptr(), bytes, length);
      pbump(static_cast<int>(length));
      return count;
    }
    // A large block: what is held, then the block but its last byte, go on
    // at once.
    if (!forward(pbase(), static_cast<size_t>(high - pbase())) || !forward(bytes, length - 1)) return 0;
    target->pubsync();  // the reader sees them now
    setp(area.data(), area.data() + area.size());
    area[0] = bytes[length - 1];
    pbump(1);
    high = pptr();
    return count;
  }

  int sync() override { return forwardAll() ? 0 : -1; }

  pos_type seekoff(off_type offset, std::ios::seekdir direction, std::ios::openmode which) override {
    if ((which & std::ios::out) == 0) return pos_type(off_type(-1));
    noteHigh();
    off_type base = direction == std::ios::beg   ? 0
                    : direction == std::ios::cur ? handedOn + (pptr() - pbase())
                                                 : handedOn + (high - pbase());
    return seekpos(pos_type(base + offset), which);
  }

  pos_type seekpos(pos_type position, std::ios::openmode which) override {
    noteHigh();
    off_type at = off_type(position) - handedOn;
    // Only within what is still held: the rest has gone on.
    if ((which & std::ios::out) == 0 || at < 0 || at > high - pbase()) return pos_type(off_type(-1));
    setp(pbase(), epptr());
    pbump(static_cast<int>(at));
    return position;
  }

 private:
  static constexpr size_t kAreaSize = 1 << 16;

  // The furthest byte put: writes move pptr without a call here.
  void noteHigh() { high = std::max(high, pptr()); }

  bool forward(const char* bytes, size_t length) {
    if (failed) return false;
    std::streamsize count = static_cast<std::streamsize>(length);
    if (length > 0 && target->sputn(bytes, count) != count) failed = true;
    handedOn += count;
    return !failed;
  }

  // The full area goes on but its last byte, which moves to the front.
  bool keepLastOnly() {
    if (high == pbase()) return true;
    if (!forward(pbase(), static_cast<size_t>(high - pbase() - 1))) return false;
    target->pubsync();
    char last = high[-1];
    setp(area.data(), area.data() + area.size());
    area[0] = last;
    pbump(1);
    high = pptr();
    return true;
  }

  std::streambuf* target;
  std::vector<char> area;
  char* high = nullptr;   // one past the furthest byte put into the area
  off_type handedOn = 0;  // bytes gone on to the target
  bool failed = false;
};

namespace {

// The output whose held bytes have not gone on yet: FatalError ends the
// process with exit(), which hands them on.
std::atomic<ForwardingBuffer*> pending{nullptr};

}  // namespace

CodingOutput::CodingOutput(obitstream& target, bool direct, const char* failure)
    : output(target), cannotWrite(failure) {
  if (direct) return;
  forwarding = std::make_unique<ForwardingBuffer>(output.rdbuf());
  output.std::ostream::rdbuf(forwarding.get());
  static const bool registered = std::atexit(FlushAtExit) == 0;
  (void)registered;
  pending = forwarding.get();
}

CodingOutput::~CodingOutput() {
  if (!forwarding) return;
  if (pending == forwarding.get()) pending = nullptr;
  output.std::ostream::rdbuf(forwarding->output());
}

void CodingOutput::FlushAtExit() {
  if (ForwardingBuffer* buffer = pending.exchange(nullptr)) buffer->forwardAll();
}

std::int64_t CodingOutput::finish() {
  output.flush();
  if (output.fail()) FatalError(cannotWrite);
  if (!forwarding) {
    // Regular and new (cut to 0 at its open): the position is the count.
    std::int64_t written = output.tellp();
    output.clear();
    return written;
  }
  pending = nullptr;
  if (!forwarding->forwardAll()) FatalError(cannotWrite);
  return forwarding->length();
}
