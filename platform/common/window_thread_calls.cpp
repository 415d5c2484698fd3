/*
 * Hand either runs a call at once or queues it and wakes the window thread, whose Run pops calls
 * in order and reports each through Finish. Call sleeps on callFinished_ until its own entry is
 * marked finished, while Post does not wait. Callbacks run with the mutex released, so they can
 * use this object again.
 */
#include "platform/common/window_thread_calls.h"

#include <utility>

namespace platform {

void WindowThreadCalls::Start() {
  std::lock_guard<std::mutex> hold(lock_);
  windowThread_ = std::this_thread::get_id();
  running_ = true;
}

void WindowThreadCalls::End() {
  Run();
  std::deque<std::shared_ptr<QueuedCall>> abandoned;
  {
    // Calls queued after Run's last look are caught here. Clearing running_ under the same lock
    // makes Hand refuse later ones, so none is stranded.
    std::lock_guard<std::mutex> hold(lock_);
    running_ = false;
    windowThread_ = std::thread::id();
    abandoned.swap(calls_);
  }
  for (auto& call : abandoned) {
    if (call->abandoned) call->abandoned();
    Finish(*call, false);
  }
}

bool WindowThreadCalls::IsWindowThread() {
  std::lock_guard<std::mutex> hold(lock_);
  return running_ && windowThread_ == std::this_thread::get_id();
}

// Runs the call at once on the window thread itself, else queues it and
// wakes the window thread.
WindowThreadCalls::Handed WindowThreadCalls::Hand(const std::shared_ptr<QueuedCall>& call) {
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (!running_) return Handed::NotRunning;
    if (windowThread_ == std::this_thread::get_id()) {
      // The mutex is not recursive: work that calls Call or Post would deadlock if it were still
      // held.
      hold.unlock();
      call->work();
      return Handed::RanInline;
    }
    calls_.push_back(call);
  }
  wake_();
  return Handed::Queued;
}

void WindowThreadCalls::Finish(QueuedCall& call, bool ran) {
  std::lock_guard<std::mutex> hold(lock_);
  call.ran = ran;
  call.finished = true;
  callFinished_.notify_all();
}

bool WindowThreadCalls::Call(std::function<void()> work, std::chrono::milliseconds limit) {
  auto call = std::make_shared<QueuedCall>();
  call->work = std::move(work);
  Handed handed = Hand(call);
  if (handed != Handed::Queued) return handed == Handed::RanInline;
  std::unique_lock<std::mutex> hold(lock_);
  auto finished = [&] { return call->finished; };
  // Waited for separately, since adding the largest duration to the current time would overflow.
  if (limit == std::chrono::milliseconds::max()) {
    callFinished_.wait(hold, finished);
  } else if (!callFinished_.wait_for(hold, limit, finished)) {
    if (!call->started) {
      // Run pops a call and sets started under one lock, so an unstarted call can still be
      // withdrawn. If End has already taken it, nothing is erased and false still holds.
      std::erase(calls_, call);
      return false;
    }
    // Work in progress may use the caller's locals, so returning now could leave it with dangling
    // references.
    callFinished_.wait(hold, finished);
  }
  return call->ran;
}

bool WindowThreadCalls::Post(std::function<void()> work, std::function<void()> abandoned) {
  auto call = std::make_shared<QueuedCall>();
  call->work = std::move(work);
  call->abandoned = std::move(abandoned);
  return Hand(call) != Handed::NotRunning;
}

void WindowThreadCalls::Run() {
  for (;;) {
    std::shared_ptr<QueuedCall> call;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!running_ || windowThread_ != std::this_thread::get_id()) return;
      if (calls_.empty()) return;
      call = calls_.front();
      calls_.pop_front();
      call->started = true;
    }
    call->work();
    Finish(*call, true);
  }
}

}  // namespace platform
