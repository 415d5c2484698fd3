// BlockWriter: writes filled blocks to a stream buffer on a thread of its
// own, so that writing one block overlaps with filling the next. Two blocks
// alternate: the caller fills one while the thread writes the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <streambuf>
#include <thread>
#include <vector>

class BlockWriter {
 public:
  BlockWriter(std::streambuf* target, size_t blockSize);
  ~BlockWriter();  // waits for the last write

  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // The block to fill next.
  unsigned char* block() { return blocks[filling].data(); }

  // Hands the first `length` bytes of block() to the writer thread; block()
  // then is the other block, once its earlier write has ended.
  void submit(size_t length);

  // Waits for every write; false if any of them failed.
  bool finish();

  // True once a write has failed (the caller may stop early).
  bool failed();

 private:
  void writeLoop();
  // Writes one block; true if it was written or skipped after a failure.
  bool write(const unsigned char* data, size_t length);

  std::streambuf* target;
  std::vector<unsigned char> blocks[2];
  int filling = 0;
  std::thread thread;

  // Shared with the writer thread, under mutex.
  std::mutex mutex;
  std::condition_variable changed;
  bool pending = false;  // blocks[pendingIndex] waits to be written or is being written
  int pendingIndex = 0;
  size_t pendingLength = 0;
  bool stopping = false;
  bool writeFailed = false;
  bool alone = false;  // no thread could be started: submit writes itself
};
