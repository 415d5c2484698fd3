// WorkerPool: a fixed set of threads that run the tasks 0 .. count-1 of one
// job at a time. start() returns at once, so the caller can read the next
// input meanwhile; wait() returns when every task of the job has ended.
// The pool holds the threads that could be started, down to none: then
// start() runs the job's tasks itself, one after another, before it returns.
// Jobs follow each other within a millisecond or so, so an idle thread, and
// the waiting caller, first spin a few tens of microseconds on an atomic
// before they sleep: a sleeping thread takes far longer to wake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // Starts up to `threads` threads.
  explicit WorkerPool(int threads);
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Starts a job: task(i) for every i below count, in any order, on the
  // pool's threads. The previous job must have been waited for.
  void start(int count, std::function<void(int)> task);
  // Waits for the job started last. A task that threw (the others still
  // ran) makes it throw that exception here, on the caller's thread.
  void wait();
  // Waits for the job started last and forgets what its tasks threw: for a
  // caller that is leaving by an exception of its own.
  void drain() noexcept;
  // start, then wait.
  void run(int count, std::function<void(int)> task) {
    start(count, std::move(task));
    wait();
  }

  int size() const { return static_cast<int>(threads.size()); }

 private:
  void workLoop();
  std::exception_ptr waitForTasks() noexcept;

  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void(int)> job;
  int taskCount = 0;
  int nextTask = 0;
  int running = 0;  // tasks taken and not yet ended
  bool stopping = false;
  std::exception_ptr failure;      // the first exception a task of the job threw
  std::atomic<uint64_t> jobs{0};   // jobs started so far
  std::atomic<int> unfinished{0};  // tasks of the current job not yet ended
};
