/*
 * Puts a temporary file in front of an output that is not regular and copies its bytes on at the
 * end. The constructor marks such a spool as pending; finish() hands the bytes over, or
 * HandOverAtExit does if the process exits first. Whichever runs clears the mark, so they go over
 * once.
 */
#include "programs/compactor/output_spool.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "vx/support.h"

namespace {

// The spool whose bytes have not reached the output yet: FatalError ends the
// process with exit(), which runs the hand-over.
std::atomic<OutputSpool*> pending{nullptr};

}  // namespace

OutputSpool::OutputSpool(obitstream& target, bool direct, const char* failure)
    : output(target), cannotWrite(failure) {
  if (direct) return;
  fd = platform::OpenUnnamedTemporaryFile();
  if (fd < 0) FatalError(cannotWrite);
  if (!platform::OpenStreamOnTemporaryFile(*temporary.rdbuf(), fd, std::ios::out)) FatalError(cannotWrite);
  temporary.clear();
  // A static local registers the exit handler once, however many spools are made.
  static const bool registered = std::atexit(HandOverAtExit) == 0;
  (void)registered;
  pending = this;
}

OutputSpool::~OutputSpool() {
  if (pending == this) pending = nullptr;
  if (fd >= 0) platform::CloseTemporaryFile(fd);
}

void OutputSpool::HandOverAtExit() {
  OutputSpool* spool = pending.exchange(nullptr);
  std::int64_t written = 0;
  if (spool == nullptr) return;
  spool->handOver(written);
  platform::CloseTemporaryFile(spool->fd);
  spool->fd = -1;
}

bool OutputSpool::handOver(std::int64_t& written) {
  temporary.close();
  if (temporary.fail()) return false;
  std::vector<char> block(1 << 16);
  for (;;) {
    // `written` is the read offset too: after a full first block the next read starts at 65536.
    std::int64_t got = platform::ReadFileAt(fd, block.data(), block.size(), written);
    if (got < 0) return false;
    if (got == 0) break;
    output.write(block.data(), got);
    if (output.fail()) return false;
    written += got;
  }
  output.flush();
  return !output.fail();
}

std::int64_t OutputSpool::finish() {
  if (fd < 0) {
    output.flush();
    if (output.fail()) FatalError(cannotWrite);
    // Regular and new (cut to 0 at its open): the position is the count.
    std::int64_t written = output.tellp();
    output.clear();
    return written;
  }
  // Cleared first: FatalError below exits the process, and the handler would then copy the bytes
  // again from the start.
  pending = nullptr;
  std::int64_t written = 0;
  if (!handOver(written)) FatalError(cannotWrite);
  return written;
}
