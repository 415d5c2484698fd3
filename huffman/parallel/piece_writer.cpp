/*
 * One list of pieces at a time passes from the caller to a writer thread through `pending`,
 * guarded by `mutex`. submit fills it and sets `busy`; writeLoop clears `busy` only after the
 * write has ended, which frees the pieces' memory for reuse. The stream is written with the mutex
 * released, so failed() need not wait for a slow write.
 */
#include "huffman/parallel/piece_writer.h"

#include "huffman/codec_threads.h"

PieceWriter::PieceWriter(std::streambuf* output) : target(output) {}

PieceWriter::~PieceWriter() { finish(); }

void PieceWriter::submit(std::vector<Piece> pieces, bool thenSync) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!thread.joinable() && !stopping && !alone) {
    thread = StartCodecThread([this] { writeLoop(); });
    alone = !thread.joinable();
  }
  if (alone) {
    // No writer thread: the pieces are written here, before submit returns.
    lock.unlock();
    // write() locks the mutex itself, so holding it here would deadlock.
    bool ok = write(pieces, thenSync);
    lock.lock();
    if (!ok) writeFailed = true;
    return;
  }
  changed.wait(lock, [this] { return !busy; });
  if (pieces.empty() && !thenSync) return;
  pending = std::move(pieces);
  pendingSync = thenSync;
  busy = true;
  changed.notify_all();
}

bool PieceWriter::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !busy; });
    stopping = true;
    changed.notify_all();
  }
  // Not joinable if no thread was started or an earlier finish joined it, so the destructor may
  // call finish again.
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(mutex);
  return !writeFailed;
}

bool PieceWriter::failed() {
  std::lock_guard<std::mutex> lock(mutex);
  return writeFailed;
}

void PieceWriter::writeLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return busy || stopping; });
    // `busy` is tested before `stopping`, so a list already handed over is still written.
    if (!busy) return;
    std::vector<Piece> pieces = std::move(pending);
    bool thenSync = pendingSync;
    lock.unlock();
    bool ok = write(pieces, thenSync);
    lock.lock();
    if (!ok) writeFailed = true;
    busy = false;
    changed.notify_all();
  }
}

bool PieceWriter::write(const std::vector<Piece>& pieces, bool thenSync) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // True does not clear the failure: callers only ever set `writeFailed`.
    if (writeFailed) return true;  // after a failure the rest is skipped
  }
  if (target == nullptr) return false;
  for (const Piece& piece : pieces) {
    std::streamsize length = static_cast<std::streamsize>(piece.length);
    if (target->sputn(reinterpret_cast<const char*>(piece.data), length) != length) return false;
  }
  return !thenSync || target->pubsync() == 0;
}
