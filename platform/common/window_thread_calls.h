// Work that other threads hand to a window thread, and the waits for it:
// the one queue of both on-screen backends (FLTK and Win32). The window
// thread runs the queue between its events; a call made on the window
// thread itself runs at once. What differs per backend is only how the
// window thread is woken for the queue (`wake`).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class WindowThreadCalls {
 public:
  // `wake` makes the window thread call Run soon; any thread calls it.
  explicit WindowThreadCalls(std::function<void()> wake) : wake_(std::move(wake)) {}

  // On the window thread, when it starts: calls are taken from now on.
  void Start();
  // On the window thread, when its loop has ended: runs what is queued, then
  // gives back what never ran (a posted call's `abandoned` runs, here), so
  // that no caller waits for a loop that is gone; later calls are refused.
  void End();

  bool IsWindowThread();

  // Runs `work` on the window thread and returns when it has run (true).
  // False when no window thread runs or it ended before taking the work;
  // the work then did not run. With a `limit`, work that has not started
  // when it passes is taken back (false); work already running is waited
  // for.
  bool Call(std::function<void()> work, std::chrono::milliseconds limit = std::chrono::milliseconds::max());

  // Queues `work` and returns at once: true when it was queued (or, on the
  // window thread, run). When the loop ends before taking it, `abandoned`
  // runs instead, on the thread that ends the loop.
  bool Post(std::function<void()> work, std::function<void()> abandoned);

  // On the window thread: runs the queued work now. On any other thread
  // (a wake-up that reached another loop) it leaves the queue alone.
  void Run();

 private:
  struct QueuedCall {
    std::function<void()> work;
    std::function<void()> abandoned;  // posted work: run when the loop ends first
    bool started = false;
    bool finished = false;
    bool ran = false;
  };
  enum class Handed { NotRunning, RanInline, Queued };

  Handed Hand(const std::shared_ptr<QueuedCall>& call);
  void Finish(QueuedCall& call, bool ran);

  const std::function<void()> wake_;
  std::mutex lock_;  // guards everything below
  std::condition_variable callFinished_;
  std::deque<std::shared_ptr<QueuedCall>> calls_;
  std::thread::id windowThread_;
  bool running_ = false;
};

}  // namespace platform
