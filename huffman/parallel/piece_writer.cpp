#include "huffman/parallel/piece_writer.h"

PieceWriter::PieceWriter(std::streambuf* output) : target(output) {}

PieceWriter::~PieceWriter() { finish(); }

void PieceWriter::submit(std::vector<Piece> pieces) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!thread.joinable() && !stopping) thread = std::thread(&PieceWriter::writeLoop, this);
  changed.wait(lock, [this] { return !busy; });
  if (pieces.empty()) return;
  pending = std::move(pieces);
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
    if (!busy) return;
    std::vector<Piece> pieces = std::move(pending);
    bool skip = writeFailed;
    lock.unlock();
    bool ok = skip || target != nullptr;
    for (const Piece& piece : pieces) {
      if (!ok) break;
      std::streamsize length = static_cast<std::streamsize>(piece.length);
      ok = target->sputn(reinterpret_cast<const char*>(piece.data), length) == length;
    }
    lock.lock();
    if (!ok) writeFailed = true;
    busy = false;
    changed.notify_all();
  }
}
