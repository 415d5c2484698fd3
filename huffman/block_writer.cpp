/*
 * A one-slot hand-over under a mutex: submit() fills the slot, writeLoop() writes that block and
 * empties the slot, and finish() waits for it to empty before stopping and joining the thread.
 */
#include "huffman/block_writer.h"

BlockWriter::BlockWriter(std::streambuf* output, size_t blockSize) : target(output) {
  blocks[0].resize(blockSize);
  blocks[1].resize(blockSize);
}

BlockWriter::~BlockWriter() { finish(); }

void BlockWriter::submit(size_t length) {
  std::unique_lock<std::mutex> lock(mutex);
  // Started by the first submit, so a writer given no block never has a thread.
  if (!thread.joinable() && !stopping) thread = std::thread(&BlockWriter::writeLoop, this);
  changed.wait(lock, [this] { return !pending; });
  pending = true;
  pendingIndex = filling;
  pendingLength = length;
  changed.notify_all();
  filling ^= 1;
}

bool BlockWriter::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !pending; });
    stopping = true;
    changed.notify_all();
  }
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(mutex);
  return !writeFailed;
}

bool BlockWriter::failed() {
  std::lock_guard<std::mutex> lock(mutex);
  return writeFailed;
}

void BlockWriter::writeLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return pending || stopping; });
    if (!pending) return;
    const char* data = reinterpret_cast<const char*>(blocks[pendingIndex].data());
    std::streamsize length = static_cast<std::streamsize>(pendingLength);
    // After a failure later blocks are dropped, yet pending is still cleared, so submit() and
    // finish() do not hang.
    bool skip = writeFailed;
    // Pending stays true while unlocked, which keeps submit() from handing this block back.
    lock.unlock();
    bool ok = skip || (target != nullptr && target->sputn(data, length) == length);
    lock.lock();
    if (!ok) writeFailed = true;
    pending = false;
    changed.notify_all();
  }
}
