/*
 * Threads in workLoop() take task indexes in order under the mutex and run them unlocked, from
 * start() until wait() finds none left or running.
 */
#include "huffman/worker_pool.h"

WorkerPool::WorkerPool(int count) {
  threads.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; i++) threads.emplace_back(&WorkerPool::workLoop, this);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  // Tasks not yet taken still run before the joins return, since workLoop() leaves only when none
  // remain.
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::start(int count, std::function<void(int)> task) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    job = std::move(task);
    taskCount = count;
    nextTask = 0;
  }
  changed.notify_all();
}

void WorkerPool::wait() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return nextTask >= taskCount && running == 0; });
}

void WorkerPool::workLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return stopping || nextTask < taskCount; });
    if (nextTask >= taskCount) return;  // stopping, nothing left
    int task = nextTask++;
    running++;
    lock.unlock();
    job(task);
    lock.lock();
    running--;
    // Idle threads and wait() sleep on the same condition variable, so notify_one could wake an
    // idle thread and leave the caller asleep.
    if (nextTask >= taskCount && running == 0) changed.notify_all();
  }
}
