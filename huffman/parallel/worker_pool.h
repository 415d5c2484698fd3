// WorkerPool: a fixed set of threads that run the tasks 0 .. count-1 of one
// job at a time. start() returns at once, so the caller can read the next
// input meanwhile; wait() returns when every task of the job has ended.
// The pool holds the threads that could be started, down to none: then
// start() runs the job's tasks itself, one after another, before it returns.
// Tasks are taken in order, each by the first thread that comes free.
// Idle threads, and the caller in wait(), sleep: a job of the coders takes
// milliseconds, against tens of microseconds to wake a thread, and a thread
// that spins takes a core from the others on a shared machine.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/threads.h"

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
  // Takes task `task` of the running job for the calling task to run itself,
  // if no thread has taken it yet; true if it was taken here.
  bool claim(int task);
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
  // The next task of the job, or -1 when all are taken (for the caller's
  // thread when the pool has none).
  int take();
  std::exception_ptr waitForTasks() noexcept;

  std::vector<platform::SystemThread> threads;
  std::mutex mutex;
  std::condition_variable workToDo;  // a job started, or the pool stops
  std::condition_variable jobDone;   // the last task of the job ended
  std::function<void(int)> job;
  int taskCount = 0;
  int nextTask = 0;
  int running = 0;  // tasks taken and not yet ended
  bool stopping = false;
  std::exception_ptr failure;  // the first exception a task of the job threw
};
