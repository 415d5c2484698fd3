/*
 * Hands two alternating blocks from a caller to one background thread, with the pending flag under
 * the mutex as the handover. The first submit starts the thread, and finish waits for the last
 * block and joins it. A failed write stays recorded in writeFailed.
 */
#include "huffman/block_writer.h"

#include "huffman/codec_threads.h"

BlockWriter::BlockWriter(std::streambuf* output, size_t blockSize) : target(output) {
  blocks[0].resize(blockSize);
  blocks[1].resize(blockSize);
}

BlockWriter::~BlockWriter() { finish(); }

void BlockWriter::submit(size_t length) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!thread.joinable() && !stopping && !alone) {
    thread = StartCodecThread([this] { writeLoop(); });
    alone = !thread.joinable();
  }
  if (alone) {
    // No writer thread: the block is written here, before the next is filled.
    lock.unlock();
    bool ok = write(blocks[filling].data(), length);
    lock.lock();
    if (!ok) writeFailed = true;
    filling ^= 1;
    return;
  }
  // Waits out the other block's write, so the flip below yields a free block: with filling 0,
  // block 0 is handed over and block 1 is filled next.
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
  // Joined with the mutex released, because the thread needs it to wake and return.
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
    const unsigned char* data = blocks[pendingIndex].data();
    size_t length = pendingLength;
    // write locks the mutex itself, so holding it here would deadlock; pending stays true until
    // the data is no longer read.
    lock.unlock();
    bool ok = write(data, length);
    lock.lock();
    if (!ok) writeFailed = true;
    pending = false;
    changed.notify_all();
  }
}

bool BlockWriter::write(const unsigned char* data, size_t length) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (writeFailed) return true;  // after a failure the rest is skipped
  }
  std::streamsize size = static_cast<std::streamsize>(length);
  // A null target or a short write counts as failure.
  return target != nullptr && target->sputn(reinterpret_cast<const char*>(data), size) == size;
}
