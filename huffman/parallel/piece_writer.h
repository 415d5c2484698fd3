// PieceWriter: writes lists of memory pieces to a stream buffer, in the order
// they are handed over, on a thread of its own. The parallel coders hand it
// each round's output and go on with the next round meanwhile; one writer
// keeps the file's writes in order and free of lock contention.
// BlockWriter: the single-threaded coders' form of it, two blocks that the
// coder fills in turn, one written while the other is filled.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <streambuf>
#include <vector>

#include "platform/threads.h"

struct Piece {
  const unsigned char* data;
  size_t length;
};

// Reads up to `length` bytes into `to`; fewer only at the end.
using ByteSource = std::function<size_t(unsigned char* to, size_t length)>;
// Takes the output of a round, in order. The pieces' memory is reused two
// rounds later, so a writer may keep them until the next call returns; the
// last call, with no pieces, comes before that memory is released.
using PieceSink = std::function<void(std::vector<Piece>)>;

// Declared after the memory of the pieces a coder hands to `sink`: when the
// coder leaves by an exception (no memory, say), the sink is done with them
// before that memory goes.
class PiecesInUse {
 public:
  explicit PiecesInUse(const PieceSink& target) : sink(target), exceptions(std::uncaught_exceptions()) {}
  ~PiecesInUse() {
    if (std::uncaught_exceptions() <= exceptions) return;
    try {
      sink({});
    } catch (...) {  // the exception on its way is the one to report
    }
  }
  PiecesInUse(const PiecesInUse&) = delete;
  PiecesInUse& operator=(const PiecesInUse&) = delete;

 private:
  const PieceSink& sink;
  int exceptions;
};

class PieceWriter {
 public:
  explicit PieceWriter(std::streambuf* target);
  ~PieceWriter();  // waits for the last write

  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Waits until the pieces handed over before are written, then hands over
  // these; their memory must stay as it is until the next submit or finish
  // returns. An empty list only waits. With `thenSync`, the target is
  // synced once they are written, so that a reader sees them now.
  void submit(std::vector<Piece> pieces, bool thenSync = false);

  // Waits for every write and stops the thread; false if a write failed.
  bool finish();

  // True once a write has failed.
  bool failed();

 private:
  void writeLoop();
  // Writes the pieces; true if they were written or skipped after a failure.
  bool write(const std::vector<Piece>& pieces, bool thenSync);

  std::streambuf* target;
  platform::SystemThread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Piece> pending;
  bool pendingSync = false;  // the target is synced after pending
  bool busy = false;         // pending waits or is being written
  bool stopping = false;
  bool writeFailed = false;
  bool alone = false;  // no thread could be started: submit writes itself
};

class BlockWriter {
 public:
  BlockWriter(std::streambuf* target, size_t blockSize) : writer(target) {
    for (auto& memory : blocks) memory.resize(blockSize);
  }

  // The block to fill next.
  unsigned char* block() { return blocks[filling].data(); }

  // Hands the first `length` bytes of block() to the writer; block() then is
  // the other block, whose earlier write has ended once the next submit
  // returns.
  void submit(size_t length, bool thenSync = false) {
    writer.submit({{blocks[filling].data(), length}}, thenSync);
    filling ^= 1;
  }

  // Waits for every write; false if any of them failed.
  bool finish() { return writer.finish(); }

  // True once a write has failed (the caller may stop early).
  bool failed() { return writer.failed(); }

 private:
  std::vector<unsigned char> blocks[2];  // before the writer, which may still write one when it goes
  int filling = 0;
  PieceWriter writer;
};
