#include "huffman/parallel/worker_pool.h"

#include <utility>

#include "huffman/codec_threads.h"

namespace {

// Spins of an idle thread (or the waiting caller) before it sleeps.
constexpr int kSpins = 4000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

WorkerPool::WorkerPool(int count) {
  try {
    threads.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return;  // no room even for the list: the caller's thread does the work
  }
  // The pool is as large as the threads that started.
  for (int i = 0; i < count; i++) {
    std::thread thread = StartCodecThread([this] { workLoop(); });
    if (!thread.joinable()) break;
    threads.push_back(std::move(thread));
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    jobs.fetch_add(1, std::memory_order_release);
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::start(int count, std::function<void(int)> task) {
  if (threads.empty()) {
    // Not one thread started: the job runs here, in order.
    for (int i = 0; i < count; i++) task(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    job = std::move(task);
    taskCount = count;
    nextTask = 0;
    unfinished.store(count, std::memory_order_relaxed);
    jobs.fetch_add(1, std::memory_order_release);
  }
  changed.notify_all();
}

void WorkerPool::wait() {
  std::exception_ptr thrown = waitForTasks();
  if (thrown) std::rethrow_exception(thrown);
}

void WorkerPool::drain() noexcept { waitForTasks(); }

std::exception_ptr WorkerPool::waitForTasks() noexcept {
  for (int i = 0; i < kSpins && unfinished.load(std::memory_order_acquire) > 0; i++) Pause();
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return nextTask >= taskCount && running == 0; });
  return std::exchange(failure, nullptr);
}

void WorkerPool::workLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    if (nextTask < taskCount) {
      int task = nextTask++;
      running++;
      lock.unlock();
      std::exception_ptr thrown;
      try {
        job(task);
      } catch (...) {  // no memory, say: the caller's wait() throws it
        thrown = std::current_exception();
      }
      unfinished.fetch_sub(1, std::memory_order_release);
      lock.lock();
      if (thrown && !failure) failure = thrown;
      running--;
      if (nextTask >= taskCount && running == 0) changed.notify_all();
      continue;
    }
    if (stopping) return;
    // Nothing to do: spin a little for the next job, then sleep.
    uint64_t seen = jobs.load(std::memory_order_relaxed);
    lock.unlock();
    for (int i = 0; i < kSpins && jobs.load(std::memory_order_acquire) == seen; i++) Pause();
    lock.lock();
    changed.wait(lock, [this] { return stopping || nextTask < taskCount; });
  }
}
