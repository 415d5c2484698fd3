/*
 * Runs one job of numbered tasks at a time, its counters guarded by one mutex. start() publishes
 * the job, workLoop() takes indexes under the lock but runs tasks outside it, and wait() or
 * drain() sleeps until the last has ended. An exception on a pool thread is kept in failure until
 * the caller collects it.
 */
#include "huffman/parallel/worker_pool.h"

#include <utility>

#include "huffman/codec_threads.h"

WorkerPool::WorkerPool(int count) {
  try {
    // Room for every handle up front, so push_back below never has to reallocate once a thread is
    // running.
    threads.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return;  // no room even for the list: the caller's thread does the work
  }
  // The pool is as large as the threads that started.
  for (int i = 0; i < count; i++) {
    platform::SystemThread thread = StartCodecThread([this] { workLoop(); });
    if (!thread.joinable()) break;
    threads.push_back(std::move(thread));
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  workToDo.notify_all();
  for (platform::SystemThread& thread : threads) thread.join();
}

void WorkerPool::start(int count, std::function<void(int)> task) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    job = std::move(task);
    taskCount = count;
    nextTask = 0;
  }
  if (threads.empty()) {
    // Not one thread started: the job runs here, in order; a task that
    // throws ends it.
    try {
      for (int next = 0; (next = take()) >= 0;) job(next);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      // Counts the untaken tasks as taken, or a later wait() would never return: if task 1 of 5
      // throws, nextTask goes from 2 to 5.
      nextTask = taskCount;
      throw;
    }
    return;
  }
  workToDo.notify_all();
}

int WorkerPool::take() {
  std::lock_guard<std::mutex> lock(mutex);
  return nextTask < taskCount ? nextTask++ : -1;
}

bool WorkerPool::claim(int task) {
  std::lock_guard<std::mutex> lock(mutex);
  // Only the next index in order can be claimed: at nextTask 3, claim(4) fails though task 4 is
  // untaken.
  if (task != nextTask || task >= taskCount) return false;
  nextTask++;
  return true;
}

void WorkerPool::wait() {
  std::exception_ptr thrown = waitForTasks();
  if (thrown) std::rethrow_exception(thrown);
}

void WorkerPool::drain() noexcept { waitForTasks(); }

std::exception_ptr WorkerPool::waitForTasks() noexcept {
  std::unique_lock<std::mutex> lock(mutex);
  jobDone.wait(lock, [this] { return nextTask >= taskCount && running == 0; });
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
      lock.lock();
      if (thrown && !failure) failure = thrown;
      running--;
      // Tasks can end out of order, so the last index being taken is not enough: running must be 0
      // too.
      if (nextTask >= taskCount && running == 0) jobDone.notify_one();
      continue;
    }
    if (stopping) return;
    workToDo.wait(lock, [this] { return stopping || nextTask < taskCount; });
  }
}
